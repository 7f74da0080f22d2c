/*
 * Turns the INI-like text of a project file into a ProjectConfig, line by line. The parser
 * remembers the current section: a header changes it, and a "key = value" line goes to that
 * section's handler. Bad input does not stop the parse; the faulty part is skipped with a warning
 * that carries the source and line. Loading from a folder reads the whole file first, returns
 * nothing only when the file cannot be opened, and pushes the collected warnings at the end.
 */
#include "engine/project/project_config.hpp"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/output/output_sink.hpp"

namespace engine {

using namespace std::string_view_literals;

namespace {

// None holds before the first header, where a key gets a warning. Unknown follows a bad header,
// whose keys are dropped without further warnings.
enum class Section { None, Application, Autoload, Input, Physics, Display, Unknown };

// Carriage returns are stripped as well, so files with Windows line ends parse the same. The
// result is a view into the given text.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Removes one outer pair of quotes and interprets no escapes. The size check keeps a lone quote
// from counting as both the opening and the closing one.
std::string_view unquote(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

Section section_named(std::string_view name) {
    if (name == "application"sv) return Section::Application;
    if (name == "autoload"sv) return Section::Autoload;
    if (name == "input"sv) return Section::Input;
    if (name == "physics"sv) return Section::Physics;
    if (name == "display"sv) return Section::Display;
    return Section::Unknown;
}

// Node names cannot hold the characters that node paths give a meaning to.
bool valid_node_name(std::string_view name) {
    return !name.empty() && name.find_first_of(".:@/\"%") == std::string_view::npos;
}

// Accepts ASCII only, whatever the locale. A digit may not come first: "Level2" passes and
// "2Level" does not.
bool valid_identifier(std::string_view name) {
    if (name.empty()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !(digit && i > 0)) return false;
    }
    return true;
}

bool valid_action_name(std::string_view name) {
    return !name.empty() && name.find_first_of(" \t,=\"") == std::string_view::npos;
}

// The number must fill the whole text. from_chars stops at the first character that does not fit,
// so "60fps" and "60.0" leave `end` short and are refused. Empty text, a leading plus sign and a
// value too large for int are refused too.
std::optional<int> parse_int_in(std::string_view text, int lo, int hi) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// Serves one text per instance, since run moves the config out. It holds a reference to the
// caller's warnings and a view of the source name, so both must outlive it.
class Parser {
  public:
    Parser(std::vector<String>& warnings, std::string_view source)
        : warnings_(warnings), source_(source) {}

    ProjectConfig run(std::string_view text) {
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            // The last line may lack a line break. A final line break adds no extra line, because
            // start then equals the size and the loop ends.
            if (end == std::string_view::npos) end = text.size();
            // Counted before the line is handled, blank and comment lines included, so warnings
            // give one-based line numbers.
            ++line_;
            handle(trim(text.substr(start, end - start)));
            start = end + 1;
        }
        // A member is not moved implicitly on return, so without std::move the config would be
        // copied.
        return std::move(config_);
    }

  private:
    void warn(const String& message) {
        warnings_.push_back(String(source_) + ":" + std::to_string(line_) + ": " + message);
    }

    void handle(std::string_view line) {
        // Comments are recognised only at the start of a line; a ';' or '#' after a value stays
        // part of the value.
        if (line.empty() || line.front() == ';' || line.front() == '#') return;
        if (line.front() == '[') {
            // A lone "[" fails this test as well, so the substr below has at least two characters
            // and its length cannot wrap.
            if (line.back() != ']') {
                warn("section header without a closing \"]\"");
                // Without this, the keys below the broken header would land in the previous
                // section.
                section_ = Section::Unknown;
                return;
            }
            const std::string_view name = trim(line.substr(1, line.size() - 2));
            section_ = section_named(name);
            if (section_ == Section::Unknown)
                warn("unknown section [" + String(name) + "], ignored");
            return;
        }
        // Splits at the first '=', so the value may hold more of them: "a = b=c" gives key "a" and
        // value "b=c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            warn("expected \"key = value\"");
            return;
        }
        const std::string_view key = trim(line.substr(0, equals));
        // Trimmed before the quotes come off, so spaces inside the quotes survive.
        const std::string_view value = unquote(trim(line.substr(equals + 1)));
        if (key.empty()) {
            warn("missing key before \"=\"");
            return;
        }
        switch (section_) {
            case Section::None:
                warn("\"" + String(key) + "\" is outside any section");
                return;
            case Section::Unknown:
                return;  // already warned at the header
            case Section::Application:
                application(key, value);
                return;
            case Section::Autoload:
                autoload(key, value);
                return;
            case Section::Input:
                input(key, value);
                return;
            case Section::Physics:
                physics(key, value);
                return;
            case Section::Display:
                display(key, value);
                return;
        }
    }

    // A repeated key overwrites the earlier value, unlike autoloads and input actions, where the
    // first entry wins.
    void application(std::string_view key, std::string_view value) {
        if (key == "name"sv) {
            config_.name = String(value);
        } else if (key == "main_scene"sv) {
            if (!value.empty() && !valid_identifier(value) && !value.starts_with("res://")) {
                warn("main_scene \"" + String(value) + "\" is neither a class name nor a res:// scene");
                return;
            }
            config_.main_scene = String(value);
        } else {
            warn("unknown key \"" + String(key) + "\" in [application]");
        }
    }

    void autoload(std::string_view name, std::string_view class_name) {
        if (!valid_node_name(name)) {
            warn("autoload name \"" + String(name) + "\" is not a valid node name");
            return;
        }
        if (!valid_identifier(class_name)) {
            warn("autoload \"" + String(name) + "\" needs a class name, got \"" +
                 String(class_name) + "\"");
            return;
        }
        // Only the names are compared, so two autoloads may use the same class. The vector keeps
        // the entries in file order.
        for (const ProjectAutoload& existing : config_.autoloads) {
            if (std::string_view(existing.name) == name) {
                warn("autoload \"" + String(name) + "\" is listed twice; the first entry is kept");
                return;
            }
        }
        config_.autoloads.push_back({String(name), String(class_name)});
    }

    // An action whose value is empty, or names only unknown keys, is still registered, with no
    // bindings. A duplicate is refused before its bindings are read, so they produce no warnings
    // of their own.
    void input(std::string_view action, std::string_view value) {
        if (!valid_action_name(action)) {
            warn("input action name \"" + String(action) + "\" is not valid");
            return;
        }
        for (const ProjectInputAction& existing : config_.input_actions) {
            if (std::string_view(existing.name) == action) {
                warn("input action \"" + String(action) +
                     "\" is listed twice; the first entry is kept");
                return;
            }
        }
        ProjectInputAction entry{String(action), {}};
        std::string_view rest = value;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string_view item = trim(rest.substr(0, comma));
            // Without a comma, the item above took everything left and an empty rest ends the
            // loop. Empty items are skipped silently, so "a,,b" yields two items.
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            if (item.empty()) continue;
            if (const auto binding = parse_input_binding(item)) {
                entry.bindings.push_back(*binding);
            } else {
                // Only this item is lost; the other bindings of the action are kept.
                warn("input action \"" + String(action) + "\": unknown key or button \"" +
                     String(item) + "\"");
            }
        }
        config_.input_actions.push_back(std::move(entry));
    }

    void physics(std::string_view key, std::string_view value) {
        if (key != "ticks_per_second"sv) {
            warn("unknown key \"" + String(key) + "\" in [physics]");
            return;
        }
        // A refused value leaves the current rate, either the default or an earlier valid line's,
        // and the warning reports which rate that is.
        if (const auto ticks = parse_int_in(value, 1, 1000)) {
            config_.physics_ticks_per_second = *ticks;
        } else {
            warn("ticks_per_second must be a whole number from 1 to 1000, got \"" + String(value) +
                 "\"; keeping " + std::to_string(config_.physics_ticks_per_second));
        }
    }

    void display(std::string_view key, std::string_view value) {
        // Other keys must be turned away here, because the assignment at the end treats whatever
        // is not "width" as the height.
        if (key != "width"sv && key != "height"sv) {
            warn("unknown key \"" + String(key) + "\" in [display]");
            return;
        }
        // Width and height are set independently, so a bad width leaves the height alone. Whole
        // numbers up to 16384 convert to float exactly.
        const auto size = parse_int_in(value, 1, 16384);
        if (!size) {
            warn(String(key) + " must be a whole number from 1 to 16384, got \"" + String(value) +
                 "\"");
            return;
        }
        (key == "width"sv ? config_.window_size.x : config_.window_size.y) =
            static_cast<float>(*size);
    }

    std::vector<String>& warnings_;
    std::string_view source_;
    std::size_t line_ = 0;
    Section section_ = Section::None;
    ProjectConfig config_;
};

}  // namespace

ProjectConfig parse_project_config(std::string_view text, std::vector<String>& warnings,
                                   std::string_view source) {
    return Parser(warnings, source).run(text);
}

std::optional<ProjectConfig> load_project_config(std::string_view folder) {
    const std::filesystem::path path = std::filesystem::path(folder) / kProjectFileName;
    // Binary mode passes line ends through unchanged; trim removes the carriage returns later.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        push_error("cannot read the project file " + path.string());
        return std::nullopt;
    }
    std::ostringstream text;
    // For an empty file this inserts nothing and sets the stream's failbit, but str() still
    // returns an empty text, so the result is a default config.
    text << in.rdbuf();
    std::vector<String> warnings;
    ProjectConfig config = parse_project_config(text.str(), warnings, path.string());
    // Pushed only after parsing, so parse_project_config can be called on its own without
    // producing output for bad lines.
    for (const String& warning : warnings) push_warning(warning);
    return config;
}

}  // namespace engine
