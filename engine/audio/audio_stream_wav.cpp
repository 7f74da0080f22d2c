/*
 * Registers the WAVE stream's description; its methods are bound by AudioStream.
 */
#include "engine/audio/audio_stream_wav.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void AudioStreamWAV::_bind_methods(ClassBuilder<AudioStreamWAV>& c) {
    c.doc("Sound data read from a WAVE file.");
}

}  // namespace engine
