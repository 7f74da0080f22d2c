/*
 * Routes prints, warnings and errors to one process-wide sink. The public functions build a
 * record, and push_output hands it to the installed sink or, with none, to standard error. The
 * mutex guards only the sink pointer, so writes run unlocked and a sink used from several threads
 * must do its own locking.
 */
#include "engine/output/output_sink.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <mutex>
#include <utility>

namespace engine {

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<OutputSink> sink;
};

// Never destroyed, so output during process exit still has somewhere to go.
Installed& installed_state() {
    static Installed* s = new Installed();
    return *s;
}

// Prints go to standard error here too, and the record's location is left out.
void write_fallback(const OutputRecord& record) {
    std::string line;
    switch (record.level) {
        case OutputLevel::Print: line = fmt::format("{}\n", record.message); break;
        case OutputLevel::Warning: line = fmt::format("[print_warning] {}\n", record.message); break;
        case OutputLevel::Error: line = fmt::format("[print_error] {}\n", record.message); break;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::shared_ptr<OutputSink> OutputSink::install(std::shared_ptr<OutputSink> sink) {
    Installed& s = installed_state();
    std::lock_guard lock(s.mutex);
    // The old sink is handed back rather than dropped here, so if this was its last reference its
    // destructor runs after the lock is released.
    return std::exchange(s.sink, std::move(sink));
}

// Returns a shared copy, which keeps the sink alive through a write even when another thread
// replaces it meanwhile.
std::shared_ptr<OutputSink> OutputSink::installed() {
    Installed& s = installed_state();
    std::lock_guard lock(s.mutex);
    return s.sink;
}

void push_output(OutputRecord record) {
    // The sink is taken out of the lock so a sink may itself print.
    std::shared_ptr<OutputSink> sink = OutputSink::installed();
    if (sink) {
        sink->write(record);
    } else {
        write_fallback(record);
    }
}

void print(std::string_view message) {
    OutputRecord record;
    record.level = OutputLevel::Print;
    record.message = std::string(message);
    push_output(std::move(record));
}

namespace {

// The location has to come from the public function's default argument, which is evaluated at the
// call site; taking it here would name this file instead of the caller.
OutputRecord located(OutputLevel level, std::string_view message, const SourceLocation& loc) {
    OutputRecord record;
    record.level = level;
    record.message = std::string(message);
    record.file = loc.file_name();
    record.line = static_cast<int>(loc.line());
    record.function = loc.function_name();
    return record;
}

}  // namespace

void push_warning(std::string_view message, SourceLocation location) {
    push_output(located(OutputLevel::Warning, message, location));
}

void push_error(std::string_view message, SourceLocation location) {
    push_output(located(OutputLevel::Error, message, location));
}

}  // namespace engine
