// The animated sprite and its frame sets: frames over time at the
// animation's speed, the end of a non-looping animation, looping, stop and
// play again, autoplay on ready, and the frame sets' own rules.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/project/project_settings.hpp"
#include "engine/resource/packed_scene.hpp"
#include "engine/resource/resource_loader.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "tests/engine/scene/scene_test_support.hpp"

namespace enginetest {
namespace {

using engine::AnimatedSprite2D;
using engine::Array;
using engine::Callable;
using engine::Dictionary;
using engine::Ref;
using engine::SpriteFrames;
using engine::Texture2D;
using engine::Variant;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Puts one sprite with a non-looping animation under the root and records the signals it sends.
// The tests step whole frames of 1/60 s and compare the visible frame numbers, the recorded events
// or both.
class AnimatedSprite2DTest : public SceneTest {
  protected:
    // "walk": 3 frames at 10 frames per second, each 0.1 s.
    void SetUp() override {
        SceneTest::SetUp();
        frames = engine::make_ref<SpriteFrames>();
        frames->add_animation("walk");
        frames->set_animation_speed("walk", 10.0);
        frames->set_animation_loop("walk", false);
        for (int i = 0; i < 3; ++i) frames->add_frame("walk", Ref<Texture2D>());
        sprite = make<AnimatedSprite2D>("Sprite");
        sprite->set_sprite_frames(frames);
        for (const char* signal : {"animation_finished", "animation_looped"}) {
            sprite->connect(signal, Callable::from_function(signal, [this, signal](auto) -> Variant {
                                events.emplace_back(signal);
                                return {};
                            }));
        }
        // The handler reads the frame number back from the sprite, so the recorded text shows that
        // the new frame is already set when the signal is sent.
        sprite->connect("frame_changed", Callable::from_function("frame", [this](auto) -> Variant {
                            events.push_back("frame " + std::to_string(sprite->get_frame()));
                            return {};
                        }));
        root()->add_child(sprite);
    }
    // The frame after each of `count` frames of 1/60 s.
    std::vector<std::int64_t> frames_over(int count) {
        std::vector<std::int64_t> seen;
        // Steps first and reads afterwards, so element 0 is the frame shown after one step, not
        // the starting frame.
        for (int i = 0; i < count; ++i) {
            frame();
            seen.push_back(sprite->get_frame());
        }
        return seen;
    }

    Ref<SpriteFrames> frames;
    AnimatedSprite2D* sprite = nullptr;
    std::vector<std::string> events;
};

TEST_F(AnimatedSprite2DTest, NonLoopingAnimationFinishesOnceOnItsLastFrame) {
    sprite->play("walk");
    // The animation is over after 18 steps, 3 frames of 6 each. The other 6 steps show that it
    // stays on frame 2 and sends nothing more. Starting on frame 0 records no event, as the frame
    // was 0 already.
    const std::vector<std::int64_t> seen = frames_over(24);
    // Six steps of 1/60 s show each 0.1 s frame in full.
    const std::vector<std::int64_t> expected = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2,
                                                2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(seen, expected);
    EXPECT_THAT(events, ElementsAre("frame 1", "frame 2", "animation_finished"));
    EXPECT_FALSE(sprite->is_playing());
    EXPECT_EQ(sprite->get_frame(), 2);

    // Playing again after the end starts over from the first frame.
    events.clear();
    // play() without a name takes the current animation. It stands at its end here, so it rewinds
    // to frame 0; after pause() the same call goes on from where it stopped.
    sprite->play();
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_TRUE(sprite->is_playing());
}

TEST_F(AnimatedSprite2DTest, LoopingAnimationWrapsAndNeverFinishes) {
    frames->set_animation_loop("walk", true);
    sprite->play("walk");
    // One second at 10 frames per second makes 10 frame changes, and 10 modulo 3 leaves frame 1.
    // Changes 3, 6 and 9 go from frame 2 back to frame 0, which gives the three loop signals.
    frames_over(60);  // one second: three and a third rounds
    EXPECT_EQ(std::count(events.begin(), events.end(), "animation_looped"), 3);
    EXPECT_EQ(std::count(events.begin(), events.end(), "animation_finished"), 0);
    EXPECT_TRUE(sprite->is_playing());
    EXPECT_EQ(sprite->get_frame(), 1);
}

TEST_F(AnimatedSprite2DTest, SpeedScalePauseAndStop) {
    sprite->set_speed_scale(2.0);
    sprite->play("walk");
    // Scale 2 doubles the time per step to 1/30 s, so three steps make 0.1 s and the third one
    // shows frame 1.
    EXPECT_THAT(frames_over(3), ElementsAre(0, 0, 1));
    sprite->pause();
    EXPECT_THAT(frames_over(6), ElementsAre(1, 1, 1, 1, 1, 1));
    sprite->play();
    EXPECT_THAT(frames_over(3), ElementsAre(1, 1, 2)) << "play() after pause resumes";
    sprite->stop();
    EXPECT_EQ(sprite->get_frame(), 0);
    EXPECT_FALSE(sprite->is_playing());
    EXPECT_THAT(frames_over(6), ElementsAre(0, 0, 0, 0, 0, 0));
}

TEST_F(AnimatedSprite2DTest, AutoplayStartsWhenReady) {
    auto* autoplayed = make<AnimatedSprite2D>("Auto");
    autoplayed->set_sprite_frames(frames);
    autoplayed->set_autoplay("walk");
    EXPECT_FALSE(autoplayed->is_playing());
    // The sprite becomes ready inside add_child() and plays before any frame has run. Setting the
    // autoplay name alone starts nothing, as the check above shows.
    root()->add_child(autoplayed);
    EXPECT_TRUE(autoplayed->is_playing());
    EXPECT_EQ(autoplayed->get_animation(), engine::StringName("walk"));
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(autoplayed->get_frame(), 1);
}

TEST_F(AnimatedSprite2DTest, AutoplayFromASceneFile) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vx_sprite_scene_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the loader opens the file. The process id in the folder name keeps test processes
    // running side by side apart.
    std::ofstream(folder / "spinner.tscn") << R"([gd_scene format=3]

[sub_resource type="SpriteFrames" id="frames"]
animations = [{
"frames": [{
"duration": 1.0,
"texture": null
}, {
"duration": 2.0,
"texture": null
}],
"loop": true,
"name": &"spin",
"speed": 10.0
}]

[node name="Spinner" type="AnimatedSprite2D"]
sprite_frames = SubResource("frames")
animation = &"spin"
autoplay = "spin"
)";
    engine::ProjectSettings::get_singleton()->set_resource_path(folder.string());
    Ref<engine::PackedScene> scene =
        engine::ResourceLoader::load("res://spinner.tscn").cast<engine::PackedScene>();
    engine::ProjectSettings::get_singleton()->set_resource_path("");
    std::filesystem::remove_all(folder);
    ASSERT_TRUE(scene.is_valid()) << ::testing::PrintToString(out->errors());
    auto* spinner = engine::cast_to<AnimatedSprite2D>(scene->instantiate());
    ASSERT_NE(spinner, nullptr);
    EXPECT_FALSE(spinner->is_playing());
    root()->add_child(spinner);
    EXPECT_TRUE(spinner->is_playing());
    // The second frame lasts twice as long: 6 steps of 1/60 s, then 12.
    std::vector<std::int64_t> seen;
    // seen[i] is taken after i + 1 steps, so the change after 6 steps is at index 5 and the one
    // after 6 + 12 = 18 steps at index 17. A frame's duration multiplies the 0.1 s given by the
    // speed, so 2.0 means 0.2 s.
    for (int i = 0; i < 19; ++i) {
        frame();
        seen.push_back(spinner->get_frame());
    }
    EXPECT_EQ(seen[4], 0);
    EXPECT_EQ(seen[5], 1);
    EXPECT_EQ(seen[16], 1);
    EXPECT_EQ(seen[17], 0) << "looped back after 0.1 s + 0.2 s";
    EXPECT_THAT(out->errors(), IsEmpty());
}

TEST_F(AnimatedSprite2DTest, UnknownAnimationsAreRefusedOrEmpty) {
    sprite->play("run");
    EXPECT_FALSE(sprite->is_playing());
    EXPECT_THAT(out->errors(), ElementsAre(HasSubstr("no animation with name 'run'")));
    EXPECT_EQ(frames->get_frame_count("run"), 0);
    // The set-up adds only "walk", so "default" comes with every new SpriteFrames: no frames,
    // speed 5 and looping on.
    EXPECT_EQ(frames->get_frame_count("default"), 0);
    EXPECT_EQ(frames->get_animation_speed("default"), 5.0);
    EXPECT_TRUE(frames->get_animation_loop("default"));
    EXPECT_TRUE(frames->get_frame_texture("walk", 3).is_null());
    EXPECT_THAT(out->errors().back(), HasSubstr("out of range"));
}

TEST_F(AnimatedSprite2DTest, AnimationsPropertyReadsTheFileForm) {
    Ref<SpriteFrames> loaded = engine::make_ref<SpriteFrames>();
    const auto frame_entry = [](double duration) {
        Dictionary f;
        f.set("texture", Variant());
        f.set("duration", duration);
        return Variant(f);
    };
    Dictionary boom;
    boom.set("name", engine::StringName("boom"));
    boom.set("speed", 12.0);
    boom.set("loop", false);
    Array boom_frames;
    boom_frames.push_back(frame_entry(1.0));
    boom_frames.push_back(frame_entry(2.0));
    boom.set("frames", boom_frames);
    Array list;
    list.push_back(Variant(boom));
    EXPECT_TRUE(loaded->set("animations", list));
    EXPECT_FALSE(loaded->has_animation("default")) << "the file's list replaces every animation";
    EXPECT_EQ(loaded->get_frame_count("boom"), 2);
    EXPECT_EQ(loaded->get_frame_duration("boom", 1), 2.0);
    EXPECT_EQ(loaded->get_animation_speed("boom"), 12.0);
    EXPECT_FALSE(loaded->get_animation_loop("boom"));
    EXPECT_EQ(loaded->get("animations"), Variant(list)) << "the getter gives the same form back";

    // A malformed entry changes nothing.
    Dictionary bad = boom.duplicate();
    bad.set("speed", "fast");
    Array bad_list;
    bad_list.push_back(Variant(bad));
    loaded->set("animations", bad_list);
    EXPECT_THAT(out->errors().back(), HasSubstr("\"speed\""));
    EXPECT_EQ(loaded->get_animation_speed("boom"), 12.0);
}

}  // namespace
}  // namespace enginetest
