// One frame of the engine's scene tree with the game's typical load: 200
// ships of six nodes each (the ship, its hull sprite, a shield and two
// thruster animations under a thruster node), each ship turning in its own
// _process and fading its shield with a tween, rendering off. The frame
// should stay under 0.5 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "engine/main/engine.hpp"
#include "engine/object/class_db.hpp"
#include "engine/os/time.hpp"
#include "engine/output/output_capture.hpp"
#include "engine/resource/sprite_frames.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/sprite_2d.hpp"
#include "engine/scene/tween.hpp"
#include "engine/scene/window.hpp"

namespace {

// A ship visual's frame work: turns a little each frame.
class BenchShip : public engine::Node2D {
    VX_CLASS(BenchShip, engine::Node2D)

  public:
    void _process(double delta) override { rotate(static_cast<float>(delta) * 0.5f); }
};

engine::AnimatedSprite2D* animation(const engine::Ref<engine::SpriteFrames>& frames,
                                    const char* name) {
    auto* sprite = engine::make_object<engine::AnimatedSprite2D>();
    sprite->set_name(name);
    sprite->set_sprite_frames(frames);
    sprite->play("default");
    return sprite;
}

void build_ship(engine::Node& parent, const engine::Ref<engine::SpriteFrames>& frames, int index) {
    auto* ship = engine::make_object<BenchShip>();
    ship->set_name(engine::StringName("Ship" + std::to_string(index)));
    ship->set_position({static_cast<float>(index % 20) * 50.0f, static_cast<float>(index / 20) * 50.0f});
    auto* hull = engine::make_object<engine::Sprite2D>();
    hull->set_name("Sprite");
    ship->add_child(hull);
    engine::AnimatedSprite2D* shield = animation(frames, "Shield");
    hull->add_child(shield);
    auto* thrusters = engine::make_object<engine::Node2D>();
    thrusters->set_name("Thrusters");
    hull->add_child(thrusters);
    thrusters->add_child(animation(frames, "Left"));
    thrusters->add_child(animation(frames, "Right"));
    parent.add_child(ship);
    engine::Ref<engine::Tween> fade = ship->create_tween()->set_loops(0);
    fade->tween_property(shield, "modulate:a", 0.2, 0.5);
    fade->tween_property(shield, "modulate:a", 1.0, 0.5);
}

void BM_EngineFrame200Ships(benchmark::State& state) {
    static const bool registered = [] {
        engine::ClassDB::register_class<BenchShip>();
        return true;
    }();
    benchmark::DoNotOptimize(registered);
    engine::OutputCapture quiet;
    engine::Time::get_singleton()->use_manual_clock(0);
    auto frames = engine::make_ref<engine::SpriteFrames>();
    frames->set_animation_speed("default", 12.0);
    for (int i = 0; i < 4; ++i) frames->add_frame("default", engine::Ref<engine::Texture2D>());
    {
        auto tree = std::make_unique<engine::SceneTree>();
        tree->initialize();
        for (int i = 0; i < 200; ++i) build_ship(*tree->get_root(), frames, i);
        for (auto _ : state) tree->step(1.0 / 60.0);
        state.counters["nodes"] = 200 * 6;
        tree.reset();
    }
    engine::Time::get_singleton()->use_system_clock();
}
BENCHMARK(BM_EngineFrame200Ships)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
