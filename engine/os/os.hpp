#pragma once

#include <string>
#include <string_view>

namespace engine {

// The operating system services the game reaches through the engine: the
// process environment (the scenario runner finds its configuration file
// through it) and the path of the running executable. Main thread only: the
// C environment functions are not safe against concurrent writers.
class OS {
  public:
    static OS* get_singleton();

    // The variable's value, or an empty text when it is unset.
    std::string get_environment(std::string_view name) const;
    bool has_environment(std::string_view name) const;
    // Refuses (with an error) a name that is empty or holds '=' or a NUL,
    // which the environment cannot store.
    void set_environment(std::string_view name, std::string_view value) const;
    void unset_environment(std::string_view name) const;

    // Absolute path of the running program, or empty when it cannot be read.
    std::string get_executable_path() const;

  private:
    OS() = default;
};

}  // namespace engine
