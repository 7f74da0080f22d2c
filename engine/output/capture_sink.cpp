/*
 * Appends records to a list under a mutex, so threads may write while a test reads. The readers
 * return copies or a plain yes or no, so a result stays valid after later writes or a clear.
 */
#include "engine/output/capture_sink.hpp"

namespace engine {

void CaptureSink::write(const OutputRecord& record) {
    std::lock_guard lock(mutex_);
    records_.push_back(record);
}

std::vector<OutputRecord> CaptureSink::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::vector<std::string> CaptureSink::messages(OutputLevel level) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const OutputRecord& r : records_) {
        if (r.level == level) out.push_back(r.message);
    }
    return out;
}

// Matches a case-sensitive substring of the message only, not of the file or function; an empty
// text matches any record of the level.
bool CaptureSink::contains(OutputLevel level, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (const OutputRecord& r : records_) {
        if (r.level == level && r.message.find(text) != std::string::npos) return true;
    }
    return false;
}

void CaptureSink::clear() {
    std::lock_guard lock(mutex_);
    records_.clear();
}

}  // namespace engine
