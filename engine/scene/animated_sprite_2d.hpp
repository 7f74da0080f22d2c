#pragma once

#include "engine/object/ref.hpp"
#include "engine/resource/sprite_frames.hpp"
#include "engine/scene/node_2d.hpp"
#include "engine/variant/rect2.hpp"
#include "engine/variant/string.hpp"

namespace engine {

// A 2D node that plays the animations of a SpriteFrames: it shows the
// current frame's texture (centred by default, moved by `offset`, mirrored
// by the flips; drawn before the node's own _draw) and, while playing,
// advances through the frames in the process pass at its place in the tree.
// A frame lasts its relative duration / (animation speed x speed_scale)
// seconds; a negative speed_scale plays backwards.
//
// Signals: `frame_changed` whenever the frame changes; `animation_looped`
// each time a looping animation wraps round; `animation_finished` once the
// last frame of a non-looping animation has been shown for its full
// duration, after which the sprite pauses on that frame (play() then starts
// it again from the first frame); `animation_changed` and
// `sprite_frames_changed`. `autoplay` names an animation played when the
// node becomes ready.
class AnimatedSprite2D : public Node2D {
    VX_CLASS(AnimatedSprite2D, Node2D)

  public:
    AnimatedSprite2D();

    const Ref<SpriteFrames>& get_sprite_frames() const { return frames_; }
    // Stops the sprite; an animation the new frames lack is replaced by
    // their first one.
    void set_sprite_frames(const Ref<SpriteFrames>& frames);
    const StringName& get_animation() const { return animation_; }
    // Selects an animation from frame 0. One the frames lack is refused with
    // an error (without frames any name is kept for later).
    void set_animation(const StringName& animation);
    const String& get_autoplay() const { return autoplay_; }
    void set_autoplay(const String& name) { autoplay_ = name; }
    std::int64_t get_frame() const { return frame_; }
    // Shows frame `frame` (clamped to the animation) from its start.
    void set_frame(std::int64_t frame);
    // How far through the current frame, 0 to 1.
    double get_frame_progress() const { return frame_progress_; }
    void set_frame_progress(double progress);
    void set_frame_and_progress(std::int64_t frame, double progress);
    double get_speed_scale() const { return speed_scale_; }
    void set_speed_scale(double speed_scale);
    bool is_centered() const { return centered_; }
    void set_centered(bool centered);
    Vector2 get_offset() const { return offset_; }
    void set_offset(Vector2 offset);
    bool is_flipped_h() const { return flip_h_; }
    void set_flip_h(bool flip);
    bool is_flipped_v() const { return flip_v_; }
    void set_flip_v(bool flip);

    // Plays `name` (the current animation when empty) at `custom_speed`
    // times the speed, from the last frame when `from_end`. An animation the
    // frames lack is refused with an error; one without frames does nothing.
    void play(const StringName& name = {}, double custom_speed = 1.0, bool from_end = false);
    void play_backwards(const StringName& name = {});
    // Halts on the current frame.
    void pause();
    // Halts and goes back to frame 0.
    void stop();
    bool is_playing() const { return playing_; }

    // The area the current frame covers in the node's coordinates.
    Rect2 get_rect() const;

    static void _bind_methods(ClassBuilder<AnimatedSprite2D>& c);

  protected:
    void enter_tree_internal() override;
    void process_internal(double delta) override;
    void draw_internal() override;

  private:
    // Frames per second of the current frame, signed by the direction.
    double playing_speed() const;
    double frame_duration() const;
    // Moves past a completed frame; false when the animation has ended.
    bool advance_frame(bool forward);

    Ref<SpriteFrames> frames_;
    StringName animation_;
    String autoplay_;
    std::int64_t frame_ = 0;
    double frame_progress_ = 0.0;
    double speed_scale_ = 1.0;
    double custom_speed_ = 1.0;
    bool playing_ = false;
    bool autoplay_done_ = false;
    bool centered_ = true;
    Vector2 offset_;
    bool flip_h_ = false;
    bool flip_v_ = false;
};

}  // namespace engine
