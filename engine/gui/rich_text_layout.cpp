/*
 * Turns a block of styled runs, breaks and tables into positioned text runs, a total size and a
 * line count. layout_rich_text drives one Layouter, whose lay_out walks the items in order: words
 * gather in the current line, and finish_line places that line and moves y down. Tables call
 * lay_out again for each cell, writing into the same result at a shifted origin. Before that,
 * their columns are measured by laying the cells out unwrapped into a scratch result, and these
 * limits are kept per table for the Layouter's lifetime.
 */
#include "engine/gui/rich_text_layout.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

#include "engine/gui/text_wrap.hpp"
#include "engine/theme/theme.hpp"

namespace engine {

namespace {

// Only blanks and tabs separate words; a non-breaking space stays inside its word.
bool is_space(char c) { return c == ' ' || c == '\t'; }

// The byte length of the UTF-8 sequence starting with `lead` (1 for a stray byte).
std::size_t utf8_length(unsigned char lead) {
    // 0xF8 and above fail this test and fall to the next line, which gives them 1. Continuation
    // bytes (0x80 to 0xBF) reach the last return, so the scan moves on by at least one byte.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Splits text into words and runs of spaces; in arbitrary wrapping every
// character is a word of its own.
template <class F>
void for_each_token(std::string_view text, bool per_character, F&& f) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t j = i;
        const bool space = is_space(text[i]);
        if (space) {
            while (j < text.size() && is_space(text[j])) ++j;
        } else if (per_character) {
            // The min matters for a sequence cut off by the end of the text: the token is then the
            // bytes that are left.
            j = std::min(text.size(), i + utf8_length(static_cast<unsigned char>(text[i])));
        } else {
            while (j < text.size() && !is_space(text[j])) ++j;
        }
        // "ab  cd" yields "ab", "  " and "cd". A run of spaces stays one token in per-character
        // mode too. The token is a view into the caller's text, so a callback that keeps it must
        // copy it.
        f(text.substr(i, j - i), space);
        i = j;
    }
}

// Serves one layout. It holds the fonts by reference and remembers tables by address, so the fonts
// and the content must outlive it and stay unchanged meanwhile.
class Layouter {
  public:
    explicit Layouter(const RichTextFonts& fonts) : fonts_(fonts) {}

    // Lays `block` out with its top-left at `origin`, wrapping at `width`
    // (negative: no wrapping); appends its runs and returns the size taken.
    Vector2 lay_out(const RichTextBlock& block, Vector2 origin, float width, RichTextLayout& out) {
        // Each call has its own line state, so a cell cannot disturb the line or paragraph of the
        // block around its table; only `out` is shared.
        Block b{out, origin, width, {}};
        for (const RichTextItem& item : block.items) {
            if (const auto* run = std::get_if<RichTextRun>(&item)) {
                add_run(b, *run);
            } else if (const auto* br = std::get_if<RichTextBreak>(&item)) {
                if (b.line.empty()) b.alignment = br->style.alignment;
                // Runs even when the line is empty, which is how blank lines get their height.
                finish_line(b, true);
            } else {
                // A table starts below any text before it. An empty line is not finished here, so
                // a table right after a break gets no blank line above it.
                if (!b.line.empty()) finish_line(b, false);
                add_table(b, *std::get<std::unique_ptr<RichTextTable>>(item));
            }
        }
        // Text without a closing break still needs placing. A break at the very end leaves the
        // line empty, so it adds no further line.
        if (!b.line.empty()) finish_line(b, false);
        // Each line adds the separation below itself, so the last one is taken off: two lines of
        // 20 with a separation of 4 leave y at 48 and give a height of 44.
        const float height = b.lines > 0 ? b.y - fonts_.line_separation : b.y;
        return {b.widest, std::max(0.0f, height)};
    }

    // The longest word (or, in arbitrary wrapping, character) of the block:
    // what a column cannot be narrower than.
    float min_width(const RichTextBlock& block) {
        float widest = 0.0f;
        for (const RichTextItem& item : block.items) {
            if (const auto* run = std::get_if<RichTextRun>(&item)) {
                const Ref<Font>& font = font_of(run->style);
                // Matches add_run, which places nothing for a run without a font.
                if (font.is_null()) continue;
                const std::int64_t size = size_of(run->style);
                for_each_token(run->text, per_character(), [&](std::string_view token, bool space) {
                    if (!space) widest = std::max(widest, measure(*font, size, token));
                });
            } else if (const auto* table = std::get_if<std::unique_ptr<RichTextTable>>(&item)) {
                // A nested table cannot be narrower than its columns' minimums plus the gaps
                // between them.
                const Columns columns = column_limits(**table);
                float sum = 0.0f;
                for (float w : columns.min) sum += w;
                widest = std::max(widest, sum + separations(columns.min.size()));
            }
        }
        return widest;
    }

  private:
    // `style` points into the run being laid out, so the content must not move until finish_line
    // has used it.
    struct Fragment {
        const RichTextStyle* style;
        std::string text;
    };
    struct Block {
        RichTextLayout& out;
        Vector2 origin;
        float width;
        std::vector<Fragment> line;
        float line_width = 0.0f;  // the words' sum, for wrapping decisions
        HorizontalAlignment alignment = HORIZONTAL_ALIGNMENT_LEFT;
        // Set by a paragraph's first text, whose style fixes the alignment of all the paragraph's
        // lines.
        bool paragraph_started = false;
        float y = 0.0f;
        float widest = 0.0f;
        // Counts this block's lines and table rows only, while out.line_count runs on over the
        // whole layout.
        std::int64_t lines = 0;
    };
    // Per column, the longest word (min) and the widest unwrapped line (max). Both vectors have
    // the same length, at least 1, and max is never below min.
    struct Columns {
        std::vector<float> min;
        std::vector<float> max;
    };

    bool per_character() const { return fonts_.autowrap_mode == AUTOWRAP_ARBITRARY; }
    // Zero, negative, infinite and NaN widths all mean no wrapping; measure_columns relies on this
    // when it passes -1.
    bool wraps(const Block& b) const {
        return fonts_.autowrap_mode != AUTOWRAP_OFF && b.width > 0.0f && std::isfinite(b.width);
    }

    const Ref<Font>& font_of(const RichTextStyle& style) const {
        const Ref<Font>* chosen = &fonts_.regular;
        if (style.bold && style.italic) {
            chosen = &fonts_.bold_italic;
        } else if (style.bold) {
            chosen = &fonts_.bold;
        } else if (style.italic) {
            chosen = &fonts_.italic;
        }
        // An emphasis without a font falls back to the regular one, which may be null itself, so
        // callers that start from a run check the result.
        return chosen->is_valid() ? *chosen : fonts_.regular;
    }
    std::int64_t size_of(const RichTextStyle& style) const {
        return clamp_font_size(style.font_size > 0 ? style.font_size : fonts_.font_size);
    }
    static float measure(const Font& font, std::int64_t size, std::string_view text) {
        return font.get_string_size(String(text), HORIZONTAL_ALIGNMENT_LEFT, -1.0f, size).x;
    }
    float separations(std::size_t columns) const {
        return columns > 1 ? static_cast<float>(columns - 1) * fonts_.table_h_separation : 0.0f;
    }

    void append(Block& b, const RichTextStyle& style, std::string_view text, float width) {
        if (!b.paragraph_started) {
            b.paragraph_started = true;
            b.alignment = style.alignment;
        }
        // Neighbouring tokens of equal style join into one fragment, so words and the spaces
        // between them are measured and placed as one run.
        if (!b.line.empty() && *b.line.back().style == style) {
            b.line.back().text += text;
        } else {
            b.line.push_back({&style, std::string(text)});
        }
        // A sum of separately measured tokens, good enough to decide on wrapping; finish_line
        // measures the joined text again for placing.
        b.line_width += width;
    }

    void add_run(Block& b, const RichTextRun& run) {
        const Ref<Font>& font = font_of(run.style);
        if (font.is_null()) return;
        const std::int64_t size = size_of(run.style);
        const bool wrap = wraps(b);
        for_each_token(run.text, per_character(), [&](std::string_view token, bool space) {
            const float w = measure(*font, size, token);
            // A paragraph's own leading spaces are kept, because paragraph_started is still false
            // there. Spaces are not tested against the width: they may run past the edge until
            // finish_line trims them.
            if (space) {
                // Spaces at the start of a wrapped line are dropped.
                if (b.line.empty() && b.lines > 0 && b.paragraph_started) return;
                append(b, run.style, token, w);
                return;
            }
            // The sum includes the space before the word. At width 100, a line of 60 plus a space
            // of 5 and a word of 40 makes 105, so the word moves to the next line.
            if (wrap && !b.line.empty() && b.line_width + w > b.width) finish_line(b, false);
            // The line is empty by now, since a word this wide would have ended it above. In plain
            // word wrapping the word is left whole and sticks out.
            if (wrap && w > b.width && fonts_.autowrap_mode == AUTOWRAP_WORD_SMART) {
                // A word longer than a line is cut between characters.
                const std::vector<WrappedLine> pieces =
                    wrap_text(*font, size, token, AUTOWRAP_ARBITRARY, b.width);
                for (std::size_t i = 0; i < pieces.size(); ++i) {
                    append(b, run.style, pieces[i].text, pieces[i].width);
                    // The last piece stays on an open line so that the following words continue
                    // after it.
                    if (i + 1 < pieces.size()) finish_line(b, false);
                }
                return;
            }
            append(b, run.style, token, w);
        });
    }

    // Ends the line under way; a paragraph end (a break) also resets the
    // paragraph's alignment.
    void finish_line(Block& b, bool paragraph_end) {
        // Trailing spaces take no room.
        while (!b.line.empty()) {
            // Trimming goes back through fragments: one made only of spaces is removed and the one
            // before it is trimmed in turn.
            std::string& text = b.line.back().text;
            while (!text.empty() && is_space(text.back())) text.pop_back();
            if (!text.empty()) break;
            b.line.pop_back();
        }
        // All runs of a line share a baseline, and alignment needs the full width, so everything
        // is measured before the first run is placed.
        float ascent = 0.0f;
        float descent = 0.0f;
        float line_width = 0.0f;
        std::vector<float> widths;
        widths.reserve(b.line.size());
        for (const Fragment& f : b.line) {
            // Not null here: add_run lets no text without a font into a line.
            const Ref<Font>& font = font_of(*f.style);
            const std::int64_t size = size_of(*f.style);
            widths.push_back(measure(*font, size, f.text));
            line_width += widths.back();
            ascent = std::max(ascent, font->get_ascent(size));
            descent = std::max(descent, font->get_descent(size));
        }
        // An empty line is as tall as a line in the regular font, or has no height when that font
        // is null.
        if (b.line.empty() && fonts_.regular.is_valid()) {
            ascent = fonts_.regular->get_ascent(fonts_.font_size);
            descent = fonts_.regular->get_descent(fonts_.font_size);
        }
        float x = 0.0f;
        // At width 100 a line of 45 starts at floor(27.5) = 27 when centred and at 55 when
        // right-aligned. Without a usable width every line starts at 0.
        if (b.width > 0.0f && std::isfinite(b.width)) {
            if (b.alignment == HORIZONTAL_ALIGNMENT_CENTER) x = std::floor((b.width - line_width) / 2.0f);
            if (b.alignment == HORIZONTAL_ALIGNMENT_RIGHT) x = b.width - line_width;
        }
        for (std::size_t i = 0; i < b.line.size(); ++i) {
            const Fragment& f = b.line[i];
            const Ref<Font>& font = font_of(*f.style);
            const std::int64_t size = size_of(*f.style);
            RichTextPlacedRun placed;
            placed.font = font;
            placed.font_size = size;
            // b.origin already includes the offsets of enclosing cells, so runs of nested tables
            // are also relative to the whole content's corner.
            placed.baseline = b.origin + Vector2(x, b.y + ascent);
            placed.width = widths[i];
            placed.ascent = font->get_ascent(size);
            placed.text = f.text;
            placed.color = f.style->has_color ? f.style->color : fonts_.default_color;
            placed.underline = f.style->underline;
            placed.strikethrough = f.style->strikethrough;
            b.out.runs.push_back(std::move(placed));
            x += widths[i];
        }
        // The line's own width without its alignment offset, so a centred line does not report the
        // full wrap width.
        b.widest = std::max(b.widest, line_width);
        b.y += ascent + descent + fonts_.line_separation;
        ++b.lines;
        ++b.out.line_count;
        b.line.clear();
        b.line_width = 0.0f;
        // After a wrap the paragraph goes on, so its alignment stays and spaces at the start of
        // the next line are dropped.
        if (paragraph_end) {
            b.paragraph_started = false;
            b.alignment = HORIZONTAL_ALIGNMENT_LEFT;
        }
    }

    // Each table's limits are measured once per layout: nested tables would
    // otherwise be measured again at every level above them.
    const Columns& column_limits(const RichTextTable& table) {
        if (auto found = limits_.find(&table); found != limits_.end()) return found->second;
        // Measuring comes before the insertion because it recurses into nested tables, which add
        // their own entries to limits_.
        Columns measured = measure_columns(table);
        return limits_.emplace(&table, std::move(measured)).first->second;
    }

    Columns measure_columns(const RichTextTable& table) {
        // A column count of zero or less becomes 1, which keeps the modulo below and back() in
        // add_table valid.
        const std::size_t columns = static_cast<std::size_t>(std::max<std::int64_t>(1, table.columns));
        Columns limits{std::vector<float>(columns, 0.0f), std::vector<float>(columns, 0.0f)};
        std::size_t index = 0;
        for (const RichTextBlock& cell : table.cells) {
            // Cells fill row by row: with 3 columns, cell 4 (from 0) lands in column 1.
            const std::size_t column = index++ % columns;
            RichTextLayout scratch;
            // Only the size is wanted; the runs and line count in `scratch` are thrown away.
            const Vector2 natural = lay_out(cell, Vector2(), -1.0f, scratch);
            limits.max[column] = std::max(limits.max[column], natural.x);
            limits.min[column] = std::max(limits.min[column], min_width(cell));
        }
        // Whole pixels, rounded up, so a cell laid out at its column's width
        // never wraps what it was measured to hold.
        for (std::size_t c = 0; c < columns; ++c) {
            limits.min[c] = std::ceil(limits.min[c]);
            // Keeps max - min from going negative, as add_table shares out room by that
            // difference.
            limits.max[c] = std::max(std::ceil(limits.max[c]), limits.min[c]);
        }
        return limits;
    }

    void add_table(Block& b, const RichTextTable& table) {
        const Columns limits = column_limits(table);  // a copy: the map may grow below
        const std::size_t columns = limits.max.size();
        // The natural widths stand when the table fits or nothing wraps.
        std::vector<float> widths = limits.max;
        if (wraps(b)) {
            float sum_max = 0.0f;
            float sum_min = 0.0f;
            for (std::size_t c = 0; c < columns; ++c) {
                sum_max += limits.max[c];
                sum_min += limits.min[c];
            }
            const float room = b.width - separations(columns);
            if (sum_max > room) {
                // Each column keeps its minimum and gets a share of what is left
                // in proportion to how much more it would take.
                const float spare = std::max(0.0f, room - sum_min);
                // With minimums 20 and 40, maximums 60 and 120 and a room of 120, 60 is spare and
                // 120 is wanted. The columns get 20 and 40 more, ending at 40 and 80.
                const float wanted = sum_max - sum_min;
                for (std::size_t c = 0; c < columns; ++c) {
                    // The check avoids dividing by zero when every column is already at its
                    // minimum. With no spare room the columns stay at their minimums and the table
                    // may be wider than the block.
                    const float extra = wanted > 0.0f ? (limits.max[c] - limits.min[c]) * spare / wanted : 0.0f;
                    // Rounding down keeps the sum within the room and cannot go below the minimum,
                    // which is a whole number.
                    widths[c] = std::floor(limits.min[c] + extra);
                }
            }
        }
        std::vector<float> column_x(columns, 0.0f);
        for (std::size_t c = 1; c < columns; ++c) {
            column_x[c] = column_x[c - 1] + widths[c - 1] + fonts_.table_h_separation;
        }
        const float table_width = column_x.back() + widths.back();

        std::size_t index = 0;
        float row_height = 0.0f;
        std::int64_t rows = 0;
        const bool wrap = wraps(b);
        for (const RichTextBlock& cell : table.cells) {
            const std::size_t column = index % columns;
            if (column == 0 && index > 0) {
                // A row's height is known only after its last cell, so y moves down when the next
                // row begins.
                b.y += row_height + fonts_.table_v_separation;
                row_height = 0.0f;
            }
            if (column == 0) ++rows;
            // The cell's lay_out adds its lines to the shared counter, which is put back
            // afterwards. The width passed is at least 1, because 0 would turn wrapping off in the
            // cell.
            const std::int64_t lines_before = b.out.line_count;
            const Vector2 taken = lay_out(cell, b.origin + Vector2(column_x[column], b.y),
                                          wrap ? std::max(widths[column], 1.0f) : -1.0f, b.out);
            // A cell's own lines count as its row, once.
            b.out.line_count = lines_before;
            row_height = std::max(row_height, taken.y);
            ++index;
        }
        // Ends the last row with the same separation as a line of text, which lay_out takes off
        // again if the table comes last.
        if (index > 0) b.y += row_height + fonts_.line_separation;
        b.out.line_count += rows;
        b.lines += rows;
        b.widest = std::max(b.widest, table_width);
        // Text after the table begins a new paragraph, with its own alignment and its leading
        // spaces kept.
        b.paragraph_started = false;
        b.alignment = HORIZONTAL_ALIGNMENT_LEFT;
    }

    const RichTextFonts& fonts_;
    std::unordered_map<const RichTextTable*, Columns> limits_;
};

}  // namespace

RichTextLayout layout_rich_text(const RichTextBlock& content, const RichTextFonts& fonts, float width) {
    RichTextLayout out;
    // NaN and infinity become the negative width that stands for no wrapping.
    if (!std::isfinite(width)) width = -1.0f;
    Layouter layouter(fonts);
    out.size = layouter.lay_out(content, Vector2(), width, out);
    return out;
}

}  // namespace engine
