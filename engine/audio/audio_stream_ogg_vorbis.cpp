/*
 * Registers the Ogg stream's description; its methods are bound by AudioStream.
 */
#include "engine/audio/audio_stream_ogg_vorbis.hpp"

#include "engine/object/class_db.hpp"

namespace engine {

void AudioStreamOggVorbis::_bind_methods(ClassBuilder<AudioStreamOggVorbis>& c) {
    c.doc("Sound data read from an Ogg file.");
}

}  // namespace engine
