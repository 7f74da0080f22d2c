/*
 * Formats a record into one string and writes it with a single call, so a message and its location
 * line go out together.
 */
#include "engine/output/console_sink.hpp"

#include <fmt/format.h>

#include <cstdio>

namespace engine {

void ConsoleSink::write(const OutputRecord& record) {
    if (record.level == OutputLevel::Print) {
        std::string line = fmt::format("{}\n", record.message);
        std::fwrite(line.data(), 1, line.size(), stdout);
        // Standard output is usually buffered when redirected, so without the flush prints could
        // appear long after they were made.
        std::fflush(stdout);
        return;
    }
    std::string text = fmt::format("{}: {}\n", record.level == OutputLevel::Warning ? "WARNING" : "ERROR",
                                   record.message);
    if (!record.file.empty()) {
        text += fmt::format("   at: {} ({}:{})\n", record.function, record.file, record.line);
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace engine
