/*
 * Wraps the C environment functions and the link to the running program behind one process-wide
 * object. Environment calls check the name first: the readers treat a bad name as an unset
 * variable, while the writers report it and change nothing. Names and values are copied into a
 * std::string because the C functions need a terminating NUL, which a string_view does not
 * promise.
 */
#include "engine/os/os.hpp"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

void push_environment_error(std::string_view name) {
    push_error("OS: invalid environment variable name \"" + std::string(name) + "\"");
}

// A NUL would cut the C string short, so "A\0B" would act on the variable "A".
bool valid_name(std::string_view name) {
    return !name.empty() && name.find('=') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

}  // namespace

OS* OS::get_singleton() {
    static OS instance;
    return &instance;
}

std::string OS::get_environment(std::string_view name) const {
    if (!valid_name(name)) return {};
    const char* value = std::getenv(std::string(name).c_str());
    return value ? std::string(value) : std::string();
}

bool OS::has_environment(std::string_view name) const {
    return valid_name(name) && std::getenv(std::string(name).c_str()) != nullptr;
}

void OS::set_environment(std::string_view name, std::string_view value) const {
    if (!valid_name(name) || value.find('\0') != std::string_view::npos) {
        push_environment_error(name);
        return;
    }
    ::setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
}

void OS::unset_environment(std::string_view name) const {
    if (!valid_name(name)) {
        push_environment_error(name);
        return;
    }
    ::unsetenv(std::string(name).c_str());
}

std::string OS::get_executable_path() const {
    std::error_code error;
    // The error_code overload reports a failed read through `error` instead of throwing.
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace engine
