#pragma once

#include <memory>
#include <source_location>
#include <string>
#include <string_view>

namespace engine {

enum class OutputLevel { Print, Warning, Error };

// One line of engine output with where it was raised (file and line may be
// empty and 0 when there is no location).
struct OutputRecord {
    OutputLevel level = OutputLevel::Print;
    std::string message;
    std::string file;
    int line = 0;
    std::string function;
};

// Where the engine's print, warning and error output goes. The host
// installs a console sink, tests a capture sink; with none installed the
// output goes to standard error as "{}" for prints, "[print_warning] {}" for
// warnings and "[print_error] {}" for errors, each with a line break.
class OutputSink {
public:
    virtual ~OutputSink() = default;
    virtual void write(const OutputRecord& record) = 0;

    // Installs a sink (nullptr removes it) and returns the previous one.
    // Writing and installing are serialised, so any thread may print.
    static std::shared_ptr<OutputSink> install(std::shared_ptr<OutputSink> sink);
    static std::shared_ptr<OutputSink> installed();
};

// The engine's output functions.
void print(std::string_view message);
void push_warning(std::string_view message,
                  std::source_location location = std::source_location::current());
void push_error(std::string_view message,
                std::source_location location = std::source_location::current());
// A record with an explicit location, for reports on behalf of others.
void push_output(OutputRecord record);

}  // namespace engine
