#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/output/output_sink.hpp"

namespace engine {

// An output sink that keeps every record, for tests to read back.
class CaptureSink : public OutputSink {
public:
    void write(const OutputRecord& record) override;

    std::vector<OutputRecord> records() const;
    // The messages of one level, in order.
    std::vector<std::string> messages(OutputLevel level) const;
    std::vector<std::string> prints() const { return messages(OutputLevel::Print); }
    std::vector<std::string> warnings() const { return messages(OutputLevel::Warning); }
    std::vector<std::string> errors() const { return messages(OutputLevel::Error); }
    // Whether any record of the level contains `text`.
    bool contains(OutputLevel level, std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<OutputRecord> records_;
};

}  // namespace engine
