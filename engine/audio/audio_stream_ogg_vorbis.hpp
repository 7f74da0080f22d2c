#pragma once

#include "engine/audio/audio_stream.hpp"

namespace engine {

// A stream read from an Ogg file (Vorbis or Opus); its length is the last
// page's granule position over the rate of the identification header.
class AudioStreamOggVorbis : public AudioStream {
    VX_CLASS(AudioStreamOggVorbis, AudioStream)

  public:
    static void _bind_methods(ClassBuilder<AudioStreamOggVorbis>& c);
};

}  // namespace engine
