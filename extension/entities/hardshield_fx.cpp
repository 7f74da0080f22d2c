/*
 * Spins a set of ring nodes, each at a speed of its own. _process walks the children every frame,
 * gives a ring without speed metadata a random angle and speed, then advances the angle by speed
 * times delta. The metadata is both the stored speed and the mark that a ring has been
 * initialised, so removing it makes the ring draw afresh.
 */
#include "extension/entities/hardshield_fx.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "core/util/abort.hpp"
#include "engine/os/random_number_generator.hpp"

namespace vx {

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

// A standard normal sample (Box-Muller). u1 is kept off zero so the
// logarithm stays finite: no sample lies beyond about 4.29 deviations.
double standard_normal() {
    const double u1 = engine::randf();
    const double u2 = engine::randf();
    return std::sqrt(-2.0 * std::log(std::max(u1, 0.0001))) * std::cos(kFullTurn * u2);
}

// Tries a float first and then an integer, so a whole number such as 2 works as 2.0. Any other
// type ends in core_abort. The caller makes sure that the metadata exists.
double ring_speed(const engine::Node2D& ring) {
    const engine::Variant value = ring.get_meta(VxHardshieldFx::kSpeedMeta);
    if (const double* speed = value.get_if<double>()) return *speed;
    if (const std::int64_t* speed = value.get_if<std::int64_t>()) {
        return static_cast<double>(*speed);
    }
    core_abort(fmt::format("The \"{}\" metadata of ring \"{}\" is a {}, not a float.",
                           VxHardshieldFx::kSpeedMeta, ring.get_name().str(), value.type_name()),
               __FILE__, __LINE__);
}

}  // namespace

void VxHardshieldFx::_process(double delta) {
    const std::int64_t count = get_child_count();
    for (std::int64_t i = 0; i < count; ++i) {
        auto* ring = engine::cast_to<engine::Node2D>(get_child(i));
        if (!ring) continue;
        if (!ring->has_meta(kSpeedMeta)) {
            ring->set_rotation(static_cast<float>(engine::randf() * kFullTurn));
            // With the default spread 0.5 and mean 1.0, a sample of -3 gives -0.5, and such a ring
            // turns the other way. Later changes to either setting leave rings that already have a
            // speed untouched.
            const double speed = standard_normal() * std_dev_ + mean_speed_;
            ring->set_meta(kSpeedMeta, speed);
        }
        const double speed = ring_speed(*ring);
        // A truncating remainder: the angle keeps its sign and stays
        // strictly between -2pi and 2pi.
        const double angle = std::fmod(ring->get_rotation() + speed * delta, kFullTurn);
        // At speed 1 and delta 0.1, an angle of 6.2 becomes 6.3 and wraps to about 0.017. Wrapping
        // keeps the stored float small, so fine steps are not lost to rounding over a long run.
        ring->set_rotation(static_cast<float>(angle));
    }
}

void VxHardshieldFx::_bind_methods(engine::ClassBuilder<VxHardshieldFx>& c) {
    c.doc(
        "Hardshield visual effect — rotating gradient rings. Each child ring rotates at a random "
        "speed; the gradient texture is set up in the scene.");
    c.method("get_mean_speed", &VxHardshieldFx::get_mean_speed);
    c.method("set_mean_speed", &VxHardshieldFx::set_mean_speed, {"mean_speed"});
    c.method("get_std_dev", &VxHardshieldFx::get_std_dev);
    c.method("set_std_dev", &VxHardshieldFx::set_std_dev, {"std_dev"});
    c.method("get_shield_color", &VxHardshieldFx::get_shield_color);
    c.method("set_shield_color", &VxHardshieldFx::set_shield_color, {"shield_color"});
    c.method("get_hue_spread", &VxHardshieldFx::get_hue_spread);
    c.method("set_hue_spread", &VxHardshieldFx::set_hue_spread, {"hue_spread"});
    c.method("get_radius", &VxHardshieldFx::get_radius);
    c.method("set_radius", &VxHardshieldFx::set_radius, {"radius"});
    c.property("mean_speed", "get_mean_speed", "set_mean_speed").exported();
    c.property("std_dev", "get_std_dev", "set_std_dev").exported();
    c.property("shield_color", "get_shield_color", "set_shield_color").exported();
    c.property("hue_spread", "get_hue_spread", "set_hue_spread").exported();
    c.property("radius", "get_radius", "set_radius").exported();
    c.virtual_method("_process", &VxHardshieldFx::_process, {"delta"});
}

}  // namespace vx
