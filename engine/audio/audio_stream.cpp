/*
 * Publishes a stream's length, channels and mix rate through ClassDB as getters only, so they are
 * read-only there.
 */
#include "engine/audio/audio_stream.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void AudioStream::_bind_methods(ClassBuilder<AudioStream>& c) {
    c.doc("Sound data that an AudioStreamPlayer plays.");
    c.method("get_length", &AudioStream::get_length);
    c.method("get_channels", &AudioStream::get_channels);
    c.method("get_mix_rate", &AudioStream::get_mix_rate);
}

}  // namespace engine
