#pragma once

#include <cstdint>

#include "engine/resource/resource.hpp"

namespace engine {

// Sound data a player plays. The stand-in plays nothing aloud: a stream is
// opaque and keeps only what its file's header says (its length where the
// format tells it, channels and rate), so that players can end on time.
class AudioStream : public Resource {
    VX_CLASS(AudioStream, Resource)

  public:
    // In seconds; 0 when the format does not say.
    double get_length() const { return length_; }
    void set_length(double seconds) { length_ = seconds >= 0.0 ? seconds : 0.0; }
    std::int64_t get_channels() const { return channels_; }
    void set_channels(std::int64_t channels) { channels_ = channels; }
    std::int64_t get_mix_rate() const { return mix_rate_; }
    void set_mix_rate(std::int64_t rate) { mix_rate_ = rate; }

    static void _bind_methods(ClassBuilder<AudioStream>& c);

  private:
    double length_ = 0.0;
    std::int64_t channels_ = 0;
    std::int64_t mix_rate_ = 0;
};

}  // namespace engine
