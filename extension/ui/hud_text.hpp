#pragma once

#include <cstdint>
#include <string>

namespace vx {

// The number rules of the HUD's texts, in one place so that every widget
// shows a value the same way. Plain decimal with a leading "-" unless a
// function below says otherwise.

// A float shown as a whole number: truncated toward zero, saturating at the
// signed 32-bit range, NaN giving 0 (a plain cast is undefined for those).
std::int32_t hud_whole(float value);
std::string format_whole(float value);

// A score as every HUD view shows it: the stored score divided by 50,
// truncating toward zero.
std::int64_t display_score(std::int64_t stored);
std::string format_score(std::int64_t stored);

// Decimal digits of the magnitude with "," before every group of three that
// has digits to its left, and "-" in front when negative. The magnitude is
// taken as unsigned, so INT64_MIN groups correctly.
std::string format_thousands(std::int64_t value);

// Fixed-point texts: one decimal and none, rounded as fmt's "{:.1f}" and
// "{:.0f}" round.
std::string format_fixed1(double value);
std::string format_fixed0(double value);

}  // namespace vx
