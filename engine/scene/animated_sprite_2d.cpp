/*
 * Plays sprite animations by keeping an animation name, a frame index and a progress from 0 to 1
 * through that frame. The frame setters, stop() and play() place the sprite through
 * set_frame_and_progress, which clamps to the current animation. While playing, process_internal
 * spends the elapsed time on the progress and hands completed frames to advance_frame, which wraps
 * round or ends the animation. The drawing side reads the same animation and frame to pick a
 * texture. Signal handlers can change this state in the middle of a step, so the loop reads it
 * afresh on each pass.
 */
#include "engine/scene/animated_sprite_2d.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/object/class_builder.hpp"
#include "engine/object/object_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

// Accumulated frame times are sums of rounded steps: a frame within this
// share of its end counts as complete, so 6 steps of 1/60 s show a 0.1 s
// frame in full.
constexpr double kProgressTolerance = 1e-9;

}  // namespace

AnimatedSprite2D::AnimatedSprite2D() : animation_("default") {}

void AnimatedSprite2D::set_sprite_frames(const Ref<SpriteFrames>& frames) {
    if (frames == frames_) return;
    // Halts and rewinds while the old frames are still in place, so a frame_changed sent from here
    // still refers to them.
    stop();
    frames_ = frames;
    // Null frames leave the animation name as it was. A set that lacks the name switches to its
    // first one, or to an empty name when it holds no animations.
    if (frames_.is_valid() && !frames_->has_animation(animation_)) {
        const PackedStringArray names = frames_->get_animation_names();
        animation_ = names.empty() ? StringName() : StringName(names.front());
    }
    queue_redraw();
    emit_signal("sprite_frames_changed");
}

void AnimatedSprite2D::set_animation(const StringName& animation) {
    // Selecting the current animation again neither rewinds it nor emits anything.
    if (animation == animation_) return;
    if (frames_.is_valid() && !frames_->has_animation(animation)) {
        push_error(fmt::format("AnimatedSprite2D::set_animation: there is no animation with name "
                               "'{}'",
                               animation.str()));
        return;
    }
    animation_ = animation;
    // Has to follow the assignment above, because the clamp inside counts the frames of
    // animation_. The playing state is left alone, so a playing sprite carries on with the new
    // animation.
    set_frame_and_progress(0, 0.0);
    queue_redraw();
    emit_signal("animation_changed");
}

void AnimatedSprite2D::set_frame(std::int64_t frame) {
    set_frame_and_progress(frame, 0.0);
}

void AnimatedSprite2D::set_frame_progress(double progress) {
    // NaN and infinities leave the old progress in place, since std::clamp would let a NaN
    // through. Finite values are clamped, so 1.7 is stored as 1.0.
    if (std::isfinite(progress)) frame_progress_ = std::clamp(progress, 0.0, 1.0);
}

void AnimatedSprite2D::set_frame_and_progress(std::int64_t frame, double progress) {
    const std::int64_t count = frames_.is_valid() ? frames_->get_frame_count(animation_) : 0;
    // With 4 frames, 9 becomes 3 and -2 becomes 0. The inner max keeps the upper bound at 0 when
    // there are no frames, as std::clamp needs a range that is not reversed.
    frame = std::clamp<std::int64_t>(frame, 0, std::max<std::int64_t>(count - 1, 0));
    const bool changed = frame != frame_;
    frame_ = frame;
    // Stored before the signal, so a frame_changed handler sees the new frame together with its
    // progress. A change of progress alone emits nothing.
    set_frame_progress(progress);
    if (!changed) return;
    queue_redraw();
    emit_signal("frame_changed");
}

// Zero and negative scales are accepted: zero holds the sprite in place while it still counts as
// playing, and a negative one reverses the direction.
void AnimatedSprite2D::set_speed_scale(double speed_scale) {
    if (!std::isfinite(speed_scale)) {
        push_error(fmt::format("AnimatedSprite2D::set_speed_scale: the speed scale must be finite, "
                               "got {}",
                               speed_scale));
        return;
    }
    speed_scale_ = speed_scale;
}

void AnimatedSprite2D::set_centered(bool centered) {
    centered_ = centered;
    queue_redraw();
}

void AnimatedSprite2D::set_offset(Vector2 offset) {
    offset_ = offset;
    queue_redraw();
}

void AnimatedSprite2D::set_flip_h(bool flip) {
    flip_h_ = flip;
    queue_redraw();
}

void AnimatedSprite2D::set_flip_v(bool flip) {
    flip_v_ = flip;
    queue_redraw();
}

void AnimatedSprite2D::play(const StringName& name, double custom_speed, bool from_end) {
    const StringName wanted = name.empty() ? animation_ : name;
    if (frames_.is_null()) {
        push_error("AnimatedSprite2D::play: there are no sprite frames to play");
        return;
    }
    if (!frames_->has_animation(wanted)) {
        push_error(fmt::format("AnimatedSprite2D::play: there is no animation with name '{}'",
                               wanted.str()));
        return;
    }
    const std::int64_t count = frames_->get_frame_count(wanted);
    // An animation without frames returns before any state changes, so whatever was playing goes
    // on.
    if (count == 0) return;
    if (!std::isfinite(custom_speed)) custom_speed = 1.0;
    playing_ = true;
    custom_speed_ = custom_speed;
    const std::int64_t last = count - 1;
    // A different animation is placed at one of its ends. With from_end that is the last frame at
    // progress 1.0, from where backward play counts down to 0.
    if (wanted != animation_) {
        animation_ = wanted;
        if (from_end) {
            set_frame_and_progress(last, 1.0);
        } else {
            set_frame_and_progress(0, 0.0);
        }
        emit_signal("animation_changed");
    } else {
        // Playing again after the end starts over.
        const bool backward = std::signbit(speed_scale_ * custom_speed_);
        // Both restarts need the sprite to stand exactly at the end it is heading for. Anywhere
        // else the same call resumes from the current frame and progress, which is how play()
        // continues after pause().
        if (from_end && backward && frame_ == 0 && frame_progress_ <= 0.0) {
            set_frame_and_progress(last, 1.0);
        } else if (!from_end && !backward && frame_ >= last && frame_progress_ >= 1.0) {
            set_frame_and_progress(0, 0.0);
        }
    }
    // pause() switches internal processing off, so each successful play() has to switch it on
    // again.
    set_process_internal(true);
    queue_redraw();
}

void AnimatedSprite2D::play_backwards(const StringName& name) {
    // The -1.0 is multiplied by speed_scale_, so with a negative scale the two signs cancel and
    // the animation runs forwards.
    play(name, -1.0, true);
}

// Keeps the frame, the progress and custom_speed_. A later play() with default arguments still
// sets the custom speed to 1.0, so a paused backward run then resumes forwards.
void AnimatedSprite2D::pause() {
    playing_ = false;
    set_process_internal(false);
}

void AnimatedSprite2D::stop() {
    pause();
    custom_speed_ = 1.0;
    set_frame_and_progress(0, 0.0);
}

// The 1.0 stands in when there are no frames or frame_ lies past the end of the animation, so no
// duration is asked for an index that does not exist.
double AnimatedSprite2D::frame_duration() const {
    if (frames_.is_null() || frame_ >= frames_->get_frame_count(animation_)) return 1.0;
    return frames_->get_frame_duration(animation_, frame_);
}

// The sign gives the direction: a speed of 5 with a scale of -2 and a custom speed of 1 gives -10,
// ten frames per second backwards.
double AnimatedSprite2D::playing_speed() const {
    if (frames_.is_null()) return 0.0;
    return frames_->get_animation_speed(animation_) * speed_scale_ * custom_speed_;
}

// Needs valid frames_, which process_internal checks. In a looping animation of 4 frames, forward
// play goes from frame 3 to frame 0 at progress 0.0, and backward play from frame 0 to frame 3 at
// progress 1.0.
bool AnimatedSprite2D::advance_frame(bool forward) {
    const std::int64_t last = frames_->get_frame_count(animation_) - 1;
    const bool at_end = forward ? frame_ >= last : frame_ <= 0;
    if (at_end) {
        if (!frames_->get_animation_loop(animation_)) {
            // Completion is judged with a tolerance, so the progress is set to the exact end value
            // here. The restart test in play() compares with exactly 1.0 or 0.0 and depends on it.
            frame_progress_ = forward ? 1.0 : 0.0;
            // Pausing comes before the signal, so a handler of animation_finished that calls
            // play() is not undone by it.
            pause();
            emit_signal("animation_finished");
            return false;
        }
        frame_ = forward ? 0 : last;
        emit_signal("animation_looped");
    } else {
        frame_ += forward ? 1 : -1;
    }
    frame_progress_ = forward ? 0.0 : 1.0;
    queue_redraw();
    emit_signal("frame_changed");
    return true;
}

void AnimatedSprite2D::process_internal(double delta) {
    if (!playing_ || frames_.is_null() || !frames_->has_animation(animation_)) return;
    // Kept in a local because a signal handler may free this node, and the check after
    // advance_frame must not read a member.
    const ObjectId self = get_instance_id();
    double remaining = std::isfinite(delta) && delta > 0.0 ? delta : 0.0;
    // Each pass shows at least part of a frame or moves past one; the bound
    // keeps frames of no duration from spinning within one process frame.
    const std::int64_t passes = 2 * frames_->get_frame_count(animation_) + 2;
    for (std::int64_t pass = 0; pass < passes && playing_; ++pass) {
        // Handlers of the signals below may change any of these.
        const std::int64_t count = frames_.is_valid() ? frames_->get_frame_count(animation_) : 0;
        const double speed = playing_speed();
        if (count == 0 || speed == 0.0) return;
        const bool forward = !std::signbit(speed);
        const bool complete = forward ? frame_progress_ >= 1.0 - kProgressTolerance
                                      : frame_progress_ <= kProgressTolerance;
        if (complete) {
            if (!advance_frame(forward) || !ObjectDB::is_alive(self)) return;
            continue;
        }
        // Tested after completion, so a frame that ends exactly with this step is moved past in
        // the same call.
        if (remaining <= 0.0) return;
        const double duration = frame_duration();
        // Marks the frame as complete so that the next pass moves on, and keeps a zero duration
        // out of the division below.
        if (duration <= 0.0) {
            frame_progress_ = forward ? 1.0 : 0.0;
            continue;
        }
        // Progress per second through the current frame.
        const double rate = std::fabs(speed) / duration;
        const double left = forward ? 1.0 - frame_progress_ : frame_progress_;
        // At speed 5 and duration 2 the rate is 2.5 per second. From progress 0.75 the frame needs
        // 0.25 / 2.5 = 0.1 s, so with 0.25 s remaining, 0.15 s carries over to the next frame.
        const double used = std::min(left / rate, remaining);
        frame_progress_ += (forward ? used : -used) * rate;
        frame_progress_ = std::clamp(frame_progress_, 0.0, 1.0);
        remaining -= used;
    }
}

void AnimatedSprite2D::enter_tree_internal() {
    Node2D::enter_tree_internal();
    if (autoplay_done_) return;
    // Set on the first entry even when nothing is played, so entering the tree again does not
    // start the autoplay animation.
    autoplay_done_ = true;
    // The same conditions would make play() report an error. Here an autoplay name the frames lack
    // is passed over quietly.
    if (!autoplay_.empty() && frames_.is_valid() && frames_->has_animation(StringName(autoplay_)))
        play(StringName(autoplay_));
}

// Ignores the flips, which mirror within this area. A centred 33x20 texture without offset gets
// the position (-16, -10), as 16.5 is floored to 16. Without a texture the result is a default
// Rect2.
Rect2 AnimatedSprite2D::get_rect() const {
    if (frames_.is_null() || frame_ >= frames_->get_frame_count(animation_)) return {};
    const Ref<Texture2D> texture = frames_->get_frame_texture(animation_, frame_);
    if (texture.is_null()) return {};
    const Vector2 size = texture->get_size();
    Vector2 position = offset_;
    if (centered_) {
        // Whole pixels keep an odd-sized texture on the pixel grid.
        position.x -= std::floor(size.x / 2.0f);
        position.y -= std::floor(size.y / 2.0f);
    }
    return {position, size};
}

void AnimatedSprite2D::draw_internal() {
    if (frames_.is_null() || frame_ >= frames_->get_frame_count(animation_)) return;
    const Ref<Texture2D> texture = frames_->get_frame_texture(animation_, frame_);
    Rect2 rect = get_rect();
    // draw_texture_rect reports a null texture as an error, so a frame without one is skipped here
    // first.
    if (texture.is_null() || rect.size.x <= 0.0f || rect.size.y <= 0.0f) return;
    // A negative size mirrors the texture within the same area.
    if (flip_h_) rect.size.x = -rect.size.x;
    if (flip_v_) rect.size.y = -rect.size.y;
    draw_texture_rect(texture, rect, false);
}

// Properties refer to their getter and setter by the registered names, and the signal names must
// match the strings passed to emit_signal above.
void AnimatedSprite2D::_bind_methods(ClassBuilder<AnimatedSprite2D>& c) {
    c.doc("A 2D node playing the texture animations of a SpriteFrames.");
    c.method("get_sprite_frames", &AnimatedSprite2D::get_sprite_frames);
    c.method("set_sprite_frames", &AnimatedSprite2D::set_sprite_frames, {"sprite_frames"});
    c.property("sprite_frames", "get_sprite_frames", "set_sprite_frames").exported();
    c.method("get_animation", &AnimatedSprite2D::get_animation);
    c.method("set_animation", &AnimatedSprite2D::set_animation, {"name"});
    c.property("animation", "get_animation", "set_animation").exported();
    c.method("get_autoplay", &AnimatedSprite2D::get_autoplay);
    c.method("set_autoplay", &AnimatedSprite2D::set_autoplay, {"name"});
    c.property("autoplay", "get_autoplay", "set_autoplay").exported();
    c.method("get_frame", &AnimatedSprite2D::get_frame);
    c.method("set_frame", &AnimatedSprite2D::set_frame, {"frame"});
    c.property("frame", "get_frame", "set_frame").exported();
    c.method("get_frame_progress", &AnimatedSprite2D::get_frame_progress);
    c.method("set_frame_progress", &AnimatedSprite2D::set_frame_progress, {"progress"});
    c.property("frame_progress", "get_frame_progress", "set_frame_progress").exported();
    c.method("set_frame_and_progress", &AnimatedSprite2D::set_frame_and_progress,
             {"frame", "progress"});
    c.method("get_speed_scale", &AnimatedSprite2D::get_speed_scale);
    c.method("set_speed_scale", &AnimatedSprite2D::set_speed_scale, {"speed_scale"});
    c.property("speed_scale", "get_speed_scale", "set_speed_scale").exported();
    c.method("is_centered", &AnimatedSprite2D::is_centered);
    c.method("set_centered", &AnimatedSprite2D::set_centered, {"centered"});
    c.property("centered", "is_centered", "set_centered").exported();
    c.method("get_offset", &AnimatedSprite2D::get_offset);
    c.method("set_offset", &AnimatedSprite2D::set_offset, {"offset"});
    c.property("offset", "get_offset", "set_offset").exported();
    c.method("is_flipped_h", &AnimatedSprite2D::is_flipped_h);
    c.method("set_flip_h", &AnimatedSprite2D::set_flip_h, {"flip_h"});
    c.property("flip_h", "is_flipped_h", "set_flip_h").exported();
    c.method("is_flipped_v", &AnimatedSprite2D::is_flipped_v);
    c.method("set_flip_v", &AnimatedSprite2D::set_flip_v, {"flip_v"});
    c.property("flip_v", "is_flipped_v", "set_flip_v").exported();
    // These defaults repeat those in the header declaration, and the two have to be kept in step.
    c.method("play", &AnimatedSprite2D::play, {"name", "custom_speed", "from_end"})
        .defaults({StringName(), 1.0, false});
    c.method("play_backwards", &AnimatedSprite2D::play_backwards, {"name"}).defaults({StringName()});
    c.method("pause", &AnimatedSprite2D::pause);
    c.method("stop", &AnimatedSprite2D::stop);
    c.method("is_playing", &AnimatedSprite2D::is_playing);
    c.method("get_rect", &AnimatedSprite2D::get_rect);
    c.signal("animation_changed");
    c.signal("animation_finished");
    c.signal("animation_looped");
    c.signal("frame_changed");
    c.signal("sprite_frames_changed");
}

}  // namespace engine
