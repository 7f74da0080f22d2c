#pragma once

#include <memory>

#include "engine/output/capture_sink.hpp"

namespace engine {

// Captures the engine output for the life of the object and restores the
// previous sink afterwards:
//   engine::OutputCapture out;
//   ...;
//   EXPECT_THAT(out->errors(), ...);
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    CaptureSink* operator->() const { return sink_.get(); }
    CaptureSink& sink() const { return *sink_; }

private:
    std::shared_ptr<CaptureSink> sink_;
    std::shared_ptr<OutputSink> previous_;
};

}  // namespace engine
