/*
 * Turns elapsed time into eased progress. tween_ease scales the time to a share t, picks a pair of
 * curves from kCurves by the transition number, and either calls one half directly or joins both
 * at the midpoint. The curves depend on t alone and keep no state.
 */
#include "engine/scene/tween_easing.hpp"

#include <cmath>
#include <iterator>
#include <numbers>

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;

// Each curve in its ease-in and ease-out forms, over t in [0, 1] with the
// start at 0 and the end at 1; the in-out and out-in forms are built from
// these two halves.
using Curve = double (*)(double);

double linear(double t) { return t; }

double sine_in(double t) { return 1.0 - std::cos(t * kPi / 2.0); }
double sine_out(double t) { return std::sin(t * kPi / 2.0); }

double quad_in(double t) { return t * t; }
double quad_out(double t) { return -t * (t - 2.0); }
double cubic_in(double t) { return t * t * t; }
double cubic_out(double t) {
    t -= 1.0;
    return t * t * t + 1.0;
}
double quart_in(double t) { return t * t * t * t; }
// An even power loses the sign of t - 1, so it is subtracted from 1, while the odd powers keep the
// sign and are added: 0.5 gives 1 - 0.0625 = 0.9375.
double quart_out(double t) {
    t -= 1.0;
    return 1.0 - t * t * t * t;
}
double quint_in(double t) { return t * t * t * t * t; }
double quint_out(double t) {
    t -= 1.0;
    return t * t * t * t * t + 1.0;
}

// 2^-10 is about 0.00098, not 0, so the curve is lowered by 0.001 and its start is answered
// exactly.
double expo_in(double t) { return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)) - 0.001; }
double expo_out(double t) { return t == 1.0 ? 1.0 : 1.001 * (1.0 - std::pow(2.0, -10.0 * t)); }

double elastic_in(double t) {
    if (t == 0.0 || t == 1.0) return t;
    const double p = 0.3;
    const double s = p / 4.0;
    t -= 1.0;
    return -(std::pow(2.0, 10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p));
}
double elastic_out(double t) {
    if (t == 0.0 || t == 1.0) return t;
    const double p = 0.3;
    const double s = p / 4.0;
    return std::pow(2.0, -10.0 * t) * std::sin((t - s) * (2.0 * kPi) / p) + 1.0;
}

double circ_in(double t) { return -(std::sqrt(1.0 - t * t) - 1.0); }
double circ_out(double t) {
    t -= 1.0;
    return std::sqrt(1.0 - t * t);
}

// After the first rise come arcs that meet 1 at their joins and dip less each time. t = 0.5 falls
// in the second: 0.5 - 0.5455 squares to 0.00207, and 7.5625 times that plus 0.75 is about 0.766.
double bounce_out(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}
double bounce_in(double t) { return 1.0 - bounce_out(1.0 - t); }

double back_in(double t) {
    const double s = 1.70158;
    return t * t * ((s + 1.0) * t - s);
}
double back_out(double t) {
    const double s = 1.70158;
    t -= 1.0;
    return t * t * ((s + 1.0) * t + s) + 1.0;
}

double spring_out(double t) {
    // The share left fades the wobble out: at t = 1 it is 0 and the result is exactly 1.
    const double s = 1.0 - t;
    return (std::sin(t * kPi * (0.2 + 2.5 * t * t * t)) * std::pow(s, 2.2) + t) * (1.0 + 1.2 * s);
}
double spring_in(double t) { return 1.0 - spring_out(1.0 - t); }

struct CurvePair {
    Curve in;
    Curve out;
};

// Indexed by Tween::TransitionType.
constexpr CurvePair kCurves[] = {
    {linear, linear},           // TRANS_LINEAR
    {sine_in, sine_out},        // TRANS_SINE
    {quint_in, quint_out},      // TRANS_QUINT
    {quart_in, quart_out},      // TRANS_QUART
    {quad_in, quad_out},        // TRANS_QUAD
    {expo_in, expo_out},        // TRANS_EXPO
    {elastic_in, elastic_out},  // TRANS_ELASTIC
    {cubic_in, cubic_out},      // TRANS_CUBIC
    {circ_in, circ_out},        // TRANS_CIRC
    {bounce_in, bounce_out},    // TRANS_BOUNCE
    {back_in, back_out},        // TRANS_BACK
    {spring_in, spring_out},    // TRANS_SPRING
};

}  // namespace

double tween_ease(int transition, int ease, double time, double duration) {
    // Written as negations so that a NaN time or duration also counts as finished.
    if (!(duration > 0.0) || !(time < duration)) return 1.0;
    double t = time <= 0.0 ? 0.0 : time / duration;
    if (transition < 0 || transition >= static_cast<int>(std::size(kCurves))) transition = 0;
    const CurvePair& curve = kCurves[transition];
    switch (ease) {
        case 0:  // EASE_IN
            return curve.in(t);
        case 1:  // EASE_OUT
            return curve.out(t);
        case 3:  // EASE_OUT_IN
            return t < 0.5 ? curve.out(t * 2.0) * 0.5 : 0.5 + curve.in(t * 2.0 - 1.0) * 0.5;
        // Each half runs its curve at double speed and half height: quad at t = 0.25 gives 0.25 *
        // 0.5 = 0.125, and at 0.75 it gives 0.5 + 0.75 * 0.5 = 0.875. Unknown ease numbers land
        // here too.
        default:  // EASE_IN_OUT
            return t < 0.5 ? curve.in(t * 2.0) * 0.5 : 0.5 + curve.out(t * 2.0 - 1.0) * 0.5;
    }
}

}  // namespace engine
