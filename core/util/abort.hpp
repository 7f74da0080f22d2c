#pragma once

#include <stdexcept>
#include <string>

namespace vx {

// The core's abort: raised when the game data is inconsistent in a way the
// current call cannot continue from (a definition id the registry lacks, a
// default loadout that cannot be built). It carries the message and the
// place it was raised. Nothing in the core catches it; the engine boundary
// reports it and abandons the current engine call.
class CoreAbort : public std::runtime_error {
public:
    CoreAbort(std::string message, std::string file, int line);

    const std::string& message() const { return message_; }
    const std::string& file() const { return file_; }
    int line() const { return line_; }

private:
    std::string message_;
    std::string file_;
    int line_;
};

[[noreturn]] void core_abort(std::string message, std::string file, int line);

}  // namespace vx
