#include "engine/gui/rich_text_label.hpp"

#include "engine/object/class_db.hpp"
#include "engine/output/output_sink.hpp"

namespace engine {

namespace {

std::string escape_brackets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '[') {
            out += "[lb]";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

void RichTextLabel::set_text(const String& text) {
    text_ = text;
    rebuild();
}

void RichTextLabel::set_use_bbcode(bool enable) {
    if (bbcode_enabled_ == enable) return;
    bbcode_enabled_ = enable;
    rebuild();
}

void RichTextLabel::rebuild() {
    content_.clear();
    source_.clear();
    if (bbcode_enabled_) {
        content_.append_bbcode(text_);
        source_ = text_;
    } else {
        content_.append_plain(text_);
        source_ = escape_brackets(text_);
    }
    content_changed();
}

void RichTextLabel::append_text(const String& bbcode) {
    content_.append_bbcode(bbcode);
    source_ += bbcode;
    content_changed();
}

void RichTextLabel::add_text(const String& text) {
    content_.append_plain(text);
    source_ += escape_brackets(text);
    content_changed();
}

void RichTextLabel::newline() {
    content_.append_plain("\n");
    source_ += "\n";
    content_changed();
}

void RichTextLabel::clear() {
    content_.clear();
    source_.clear();
    content_changed();
}

String RichTextLabel::get_parsed_text() const { return content_.parsed_text(); }

void RichTextLabel::set_fit_content(bool enable) {
    if (fit_content_ == enable) return;
    fit_content_ = enable;
    content_changed();
}

void RichTextLabel::set_autowrap_mode(std::int64_t mode) {
    if (mode < AUTOWRAP_OFF || mode > AUTOWRAP_WORD_SMART) {
        push_error("RichTextLabel::set_autowrap_mode: mode " + std::to_string(mode) + " is out of range");
        return;
    }
    autowrap_mode_ = mode;
    content_changed();
}

void RichTextLabel::content_changed() { queue_redraw(); }

void RichTextLabel::_bind_methods(ClassBuilder<RichTextLabel>& c) {
    c.doc("A label of styled text, with BBCode for colours, emphasis, sizes, alignment and tables.");
    c.method("get_text", &RichTextLabel::get_text);
    c.method("set_text", &RichTextLabel::set_text, {"text"});
    c.property("text", "get_text", "set_text").exported();
    c.method("is_using_bbcode", &RichTextLabel::is_using_bbcode);
    c.method("set_use_bbcode", &RichTextLabel::set_use_bbcode, {"enable"});
    c.property("bbcode_enabled", "is_using_bbcode", "set_use_bbcode").exported();
    c.method("append_text", &RichTextLabel::append_text, {"bbcode"});
    c.method("add_text", &RichTextLabel::add_text, {"text"});
    c.method("newline", &RichTextLabel::newline);
    c.method("clear", &RichTextLabel::clear);
    c.method("get_parsed_text", &RichTextLabel::get_parsed_text);
    c.method("is_fit_content_enabled", &RichTextLabel::is_fit_content_enabled);
    c.method("set_fit_content", &RichTextLabel::set_fit_content, {"enabled"});
    c.property("fit_content", "is_fit_content_enabled", "set_fit_content").exported();
    c.method("is_scroll_active", &RichTextLabel::is_scroll_active);
    c.method("set_scroll_active", &RichTextLabel::set_scroll_active, {"active"});
    c.property("scroll_active", "is_scroll_active", "set_scroll_active").exported();
    c.method("get_autowrap_mode", &RichTextLabel::get_autowrap_mode);
    c.method("set_autowrap_mode", &RichTextLabel::set_autowrap_mode, {"autowrap_mode"});
    c.property("autowrap_mode", "get_autowrap_mode", "set_autowrap_mode").exported();
}

}  // namespace engine
