#pragma once

#include <cstdint>
#include <vector>

#include "engine/audio/audio_stream.hpp"
#include "engine/object/ref.hpp"
#include "engine/scene/node.hpp"

namespace engine {

// One play() as the stand-in recorded it: which player, in which process
// frame, from where, and which stream (null for a play without one).
struct AudioPlayRecord {
    ObjectId player;
    std::uint64_t frame = 0;
    double from_position = 0.0;
    Ref<AudioStream> stream;
};

// Plays a stream (not positioned in the world). play() starts it, and
// restarts it when it is already playing; stop() ends it without
// `finished`. It is playing from a play() with a stream until stop() or the
// stream's end (then `finished`); a stream of unknown length plays until
// stopped; without a stream nothing plays. With autoplay it starts when it
// enters the tree. Headless, nothing is heard: the position advances with
// the process frames.
class AudioStreamPlayer : public Node {
    VX_CLASS(AudioStreamPlayer, Node)

  public:
    const Ref<AudioStream>& get_stream() const { return stream_; }
    // A new stream stops the one playing.
    void set_stream(const Ref<AudioStream>& stream);
    float get_volume_db() const { return volume_db_; }
    void set_volume_db(float volume_db) { volume_db_ = volume_db; }
    float get_pitch_scale() const { return pitch_scale_; }
    // Must be above 0 (others are refused with an error).
    void set_pitch_scale(float pitch_scale);
    bool is_autoplay_enabled() const { return autoplay_; }
    void set_autoplay(bool enabled) { autoplay_ = enabled; }

    // Negative or NaN positions start from 0.
    void play(double from_position = 0.0);
    void stop();
    bool is_playing() const { return playing_; }
    void set_playing(bool playing);
    // Seconds into the stream; 0 when not playing.
    double get_playback_position() const { return playing_ ? position_ : 0.0; }

    // The stand-in's record of every play() of every player since the last
    // clear, for tests; production code never reads it.
    static const std::vector<AudioPlayRecord>& recorded_plays();
    static void clear_recorded_plays();

    void _process(double delta) override;

    static void _bind_methods(ClassBuilder<AudioStreamPlayer>& c);

  protected:
    void enter_tree_internal() override;
    void exit_tree_internal() override;

  private:
    Ref<AudioStream> stream_;
    float volume_db_ = 0.0f;
    float pitch_scale_ = 1.0f;
    bool autoplay_ = false;
    bool playing_ = false;
    double position_ = 0.0;
};

}  // namespace engine
