#pragma once

#include "engine/output/output_sink.hpp"

namespace engine {

// The host's output: prints on standard output; warnings and errors on
// standard error as "WARNING: message" / "ERROR: message" followed, when the
// record has a location, by "   at: function (file:line)".
class ConsoleSink : public OutputSink {
public:
    void write(const OutputRecord& record) override;
};

}  // namespace engine
