#pragma once

#include "engine/audio/audio_stream.hpp"

namespace engine {

// A stream read from a RIFF/WAVE file (PCM or any other coding the header
// names); its length is the data chunk's size over the byte rate.
class AudioStreamWAV : public AudioStream {
    VX_CLASS(AudioStreamWAV, AudioStream)

  public:
    static void _bind_methods(ClassBuilder<AudioStreamWAV>& c);
};

}  // namespace engine
