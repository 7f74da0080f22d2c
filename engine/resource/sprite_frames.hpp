#pragma once

#include <cstdint>
#include <vector>

#include "engine/image/texture_2d.hpp"
#include "engine/object/ref.hpp"
#include "engine/resource/resource.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/string_name.hpp"

namespace engine {

// The frame sets of an AnimatedSprite2D: named animations, each a list of
// textures with a relative duration (a frame lasts duration / speed
// seconds), a speed in frames per second and whether it loops. A new one
// holds the animation "default" (5 FPS, looping, no frames).
//
// Queries about an animation that does not exist are quiet (0 frames, no
// texture, default speed and loop), so a sprite can ask before it knows;
// changing one that does not exist, a frame index out of range, a negative
// speed or a negative or non-finite duration is an error that changes
// nothing. The `animations` property is the file form: an array of
// dictionaries {name, speed, loop, frames: [{texture, duration}]}; setting it
// replaces every animation, or changes nothing (with an error) when any
// entry is malformed.
class SpriteFrames : public Resource {
    VX_CLASS(SpriteFrames, Resource)

  public:
    static constexpr double kDefaultSpeed = 5.0;

    SpriteFrames();

    void add_animation(const StringName& anim);
    bool has_animation(const StringName& anim) const;
    void remove_animation(const StringName& anim);
    void rename_animation(const StringName& anim, const StringName& new_name);
    // In the order they were added.
    PackedStringArray get_animation_names() const;

    void set_animation_speed(const StringName& anim, double fps);
    double get_animation_speed(const StringName& anim) const;
    void set_animation_loop(const StringName& anim, bool loop);
    bool get_animation_loop(const StringName& anim) const;

    // Adds a frame at `at_position` (-1 or past the end: at the end).
    void add_frame(const StringName& anim, const Ref<Texture2D>& texture, double duration = 1.0,
                   std::int64_t at_position = -1);
    void set_frame(const StringName& anim, std::int64_t idx, const Ref<Texture2D>& texture,
                   double duration = 1.0);
    void remove_frame(const StringName& anim, std::int64_t idx);
    std::int64_t get_frame_count(const StringName& anim) const;
    Ref<Texture2D> get_frame_texture(const StringName& anim, std::int64_t idx) const;
    double get_frame_duration(const StringName& anim, std::int64_t idx) const;
    // Removes the frames of one animation, or every animation.
    void clear(const StringName& anim);
    void clear_all();

    Array get_animations() const;
    void set_animations(const Array& animations);

    static void _bind_methods(ClassBuilder<SpriteFrames>& c);

  private:
    struct Frame {
        Ref<Texture2D> texture;
        double duration = 1.0;
    };
    struct Animation {
        StringName name;
        double speed = kDefaultSpeed;
        bool loop = true;
        std::vector<Frame> frames;
    };

    Animation* find(const StringName& anim);
    const Animation* find(const StringName& anim) const;
    // The animation for a change, or nullptr after reporting that it is missing.
    Animation* find_for_change(const StringName& anim, const char* method);
    const Frame* frame_at(const StringName& anim, std::int64_t idx, const char* method) const;

    std::vector<Animation> animations_;
};

}  // namespace engine
