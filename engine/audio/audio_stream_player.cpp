/*
 * Simulates playback by advancing a position each process frame until the stream's length is
 * reached. play() records the request and switches processing on, _process() moves the position,
 * and stop() resets it and switches processing off. playing_ is true only while there is a stream,
 * because play() refuses a null one and set_stream() stops before swapping. The play records are
 * shared by all players.
 */
#include "engine/audio/audio_stream_player.hpp"

#include <cmath>
#include <string>

#include "engine/main/engine.hpp"
#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

std::vector<AudioPlayRecord>& play_records() {
    static std::vector<AudioPlayRecord> records;
    return records;
}

}  // namespace

const std::vector<AudioPlayRecord>& AudioStreamPlayer::recorded_plays() {
    return play_records();
}

void AudioStreamPlayer::clear_recorded_plays() {
    play_records().clear();
}

// Setting the stream already in use leaves its playback running; a different one, or null, stops
// it first.
void AudioStreamPlayer::set_stream(const Ref<AudioStream>& stream) {
    if (stream_ == stream) return;
    stop();
    stream_ = stream;
}

void AudioStreamPlayer::set_pitch_scale(float pitch_scale) {
    // Written as a negated comparison so that NaN is refused too. The old scale stays in force
    // after a refusal.
    if (!(pitch_scale > 0.0f) || !std::isfinite(pitch_scale)) {
        push_error("AudioStreamPlayer::set_pitch_scale: the pitch scale must be above 0, got " +
                   std::to_string(pitch_scale));
        return;
    }
    pitch_scale_ = pitch_scale;
}

void AudioStreamPlayer::play(double from_position) {
    if (!(from_position >= 0.0) || !std::isfinite(from_position)) from_position = 0.0;
    // Recorded before the null check, so a play without a stream is logged too, with the corrected
    // start position.
    play_records().push_back(AudioPlayRecord{get_instance_id(),
                                             Engine::get_singleton()->get_process_frames(),
                                             from_position, stream_});
    if (stream_.is_null()) return;
    playing_ = true;
    position_ = from_position;
    set_process(true);
}

void AudioStreamPlayer::stop() {
    playing_ = false;
    position_ = 0.0;
    set_process(false);
}

// Setting true while already playing restarts from 0, since it goes through play().
void AudioStreamPlayer::set_playing(bool playing) {
    if (playing) {
        play();
    } else {
        stop();
    }
}

void AudioStreamPlayer::_process(double delta) {
    if (!playing_ || stream_.is_null()) return;
    // At a pitch scale of 2, a delta of 0.5 moves the position by 1.0 second.
    position_ += delta * static_cast<double>(pitch_scale_);
    const double length = stream_->get_length();
    // Frame times are sums of rounded steps: a position a hair short of the
    // end counts as there.
    if (length > 0.0 && position_ >= length - 1e-9) {
        // stop() comes before the signal so that a handler may call play() again without having
        // its new playback cancelled here.
        stop();
        emit_signal("finished");
    }
}

void AudioStreamPlayer::enter_tree_internal() {
    Node::enter_tree_internal();
    // A player started before it entered the tree keeps its position instead of being restarted by
    // autoplay.
    if (autoplay_ && !playing_) play();
}

void AudioStreamPlayer::exit_tree_internal() {
    // A player outside the tree is silent, as in the engine.
    stop();
    Node::exit_tree_internal();
}

void AudioStreamPlayer::_bind_methods(ClassBuilder<AudioStreamPlayer>& c) {
    c.doc("Plays an audio stream, not positioned in the world.");
    c.method("get_stream", &AudioStreamPlayer::get_stream);
    c.method("set_stream", &AudioStreamPlayer::set_stream, {"stream"});
    c.property("stream", "get_stream", "set_stream");
    c.method("get_volume_db", &AudioStreamPlayer::get_volume_db);
    c.method("set_volume_db", &AudioStreamPlayer::set_volume_db, {"volume_db"});
    c.property("volume_db", "get_volume_db", "set_volume_db");
    c.method("get_pitch_scale", &AudioStreamPlayer::get_pitch_scale);
    c.method("set_pitch_scale", &AudioStreamPlayer::set_pitch_scale, {"pitch_scale"});
    c.property("pitch_scale", "get_pitch_scale", "set_pitch_scale");
    c.method("is_autoplay_enabled", &AudioStreamPlayer::is_autoplay_enabled);
    c.method("set_autoplay", &AudioStreamPlayer::set_autoplay, {"enable"});
    c.property("autoplay", "is_autoplay_enabled", "set_autoplay");
    // The default of 0.0 repeats the one in the C++ declaration; the two must be changed together.
    c.method("play", &AudioStreamPlayer::play, {"from_position"}).defaults({0.0});
    c.method("stop", &AudioStreamPlayer::stop);
    c.method("is_playing", &AudioStreamPlayer::is_playing);
    c.method("set_playing", &AudioStreamPlayer::set_playing, {"enable"});
    c.property("playing", "is_playing", "set_playing");
    c.method("get_playback_position", &AudioStreamPlayer::get_playback_position);
    c.signal("finished");
}

}  // namespace engine
