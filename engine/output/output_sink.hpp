#pragma once

#include <cstdint>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>

namespace engine {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Where a call was written, for compilers whose standard library lacks
// std::source_location (clang 14 over libstdc++ 12, the fuzz build): the
// same accessors over the compiler's location builtins, which name the
// caller when used as default arguments.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            std::uint_least32_t line = __builtin_LINE(),
                                            const char* function = __builtin_FUNCTION()) noexcept {
        SourceLocation here;
        here.file_ = file;
        here.line_ = line;
        here.function_ = function;
        return here;
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr std::uint_least32_t line() const noexcept { return line_; }
    constexpr std::uint_least32_t column() const noexcept { return 0; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    const char* file_ = "";
    std::uint_least32_t line_ = 0;
    const char* function_ = "";
};
#endif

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
void push_warning(std::string_view message, SourceLocation location = SourceLocation::current());
void push_error(std::string_view message, SourceLocation location = SourceLocation::current());
// A record with an explicit location, for reports on behalf of others.
void push_output(OutputRecord record);

}  // namespace engine
