/*
 * Breaks text into measured lines for a given width. wrap_text cuts the text at newlines and gives
 * each paragraph to a fresh Wrapper, which appends to the one shared result list. Inside it, words
 * or pieces feed put, which decides whether the current line can take the next part, and flush
 * closes a line. Line widths are sums of separately measured parts.
 */
#include "engine/gui/text_wrap.hpp"

namespace engine {

namespace {

// The length of the UTF-8 sequence starting at `lead`; a byte that cannot
// start one counts alone (the font shows it as the replacement character).
std::size_t sequence_length(unsigned char lead) {
    // ASCII and continuation bytes (0x80 to 0xBF) both land here and count as one.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    return 1;
}

class Wrapper {
  public:
    Wrapper(const Font& font, std::int64_t size, float width, std::int64_t mode,
            std::vector<WrappedLine>& out)
        : font_(font), size_(size), width_(width), mode_(mode), out_(out) {
        space_ = measure(" ");
    }

    void paragraph(std::string_view text) {
        if (mode_ == AUTOWRAP_ARBITRARY) {
            pieces(text);
        } else {
            words(text);
        }
        // Closes the last line even when it is empty, so a blank paragraph still yields a line.
        flush();
    }

  private:
    float measure(std::string_view text) const { return font_.layout_line(text, size_).advance; }

    void flush() {
        out_.push_back({std::move(line_), line_width_});
        // A moved-from string has an unspecified value, so it is cleared before the next line uses
        // it.
        line_.clear();
        line_width_ = 0.0f;
    }

    // Adds `piece` to the line, starting a new line first when it would
    // not fit (an empty line always takes it).
    void put(std::string_view piece, float piece_width, bool space_before) {
        const float gap = space_before && !line_.empty() ? space_ : 0.0f;
        // With width 100, a line of 60, a gap of 5 and a piece of 40, the sum 105 starts a new
        // line. The nested put then finds an empty line, so it goes no deeper.
        if (!line_.empty() && line_width_ + gap + piece_width > width_) {
            flush();
            put(piece, piece_width, false);
            return;
        }
        if (gap > 0.0f) line_ += ' ';
        line_ += piece;
        line_width_ += gap + piece_width;
    }

    void words(std::string_view text) {
        std::size_t pos = 0;
        bool space_before = false;
        while (pos < text.size()) {
            if (text[pos] == ' ') {
                // A run of spaces only sets this flag, so "a   b" comes out as "a b", and leading
                // or trailing spaces vanish.
                space_before = true;
                ++pos;
                continue;
            }
            std::size_t end = text.find(' ', pos);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view word = text.substr(pos, end - pos);
            const float word_width = measure(word);
            if (word_width > width_ && mode_ == AUTOWRAP_WORD_SMART) {
                // The long word starts on its own line, and its last part stays open so that the
                // next word can follow it.
                if (!line_.empty()) flush();
                pieces(word);
            } else {
                put(word, word_width, space_before);
            }
            space_before = false;
            pos = end;
        }
    }

    void pieces(std::string_view text) {
        std::size_t pos = 0;
        while (pos < text.size()) {
            // The length is capped at what remains, so a sequence cut off at the end of the text
            // does not read past it.
            const std::size_t n =
                std::min(sequence_length(static_cast<unsigned char>(text[pos])), text.size() - pos);
            const std::string_view piece = text.substr(pos, n);
            // Spaces at the start of a wrapped line are dropped.
            if (!(piece == " " && line_.empty() && !out_.empty())) put(piece, measure(piece), false);
            pos += n;
        }
    }

    const Font& font_;
    std::int64_t size_;
    float width_;
    std::int64_t mode_;
    std::vector<WrappedLine>& out_;
    float space_ = 0.0f;
    std::string line_;
    float line_width_ = 0.0f;
};

}  // namespace

std::vector<WrappedLine> wrap_text(const Font& font, std::int64_t font_size, std::string_view text,
                                   std::int64_t mode, float width) {
    std::vector<WrappedLine> lines;
    const bool wrap = mode != AUTOWRAP_OFF && width > 0.0f;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (wrap) {
            Wrapper(font, font_size, width, mode, lines).paragraph(paragraph);
        } else {
            lines.push_back({std::string(paragraph), font.layout_line(paragraph, font_size).advance});
        }
        // The check comes after the paragraph is added, so empty text gives one empty line and
        // "a\n" gives "a" and an empty line.
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace engine
