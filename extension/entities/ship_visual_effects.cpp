// The ship visual's effect operations: pings, the hardshield bubble, turret
// fire and the destruction sequence.

#include <array>
#include <cmath>
#include <string_view>

#include "engine/object/object.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "engine/scene/tween.hpp"
#include "engine/variant/callable.hpp"
#include "extension/entities/scene_instancing.hpp"
#include "extension/entities/ship_visual.hpp"

namespace vx {

namespace {

constexpr float kPingScale = 1.2f;
constexpr double kPingTime = 0.5;
constexpr float kAimDistance = 100.0f;

// Accepts both letter cases; any other character counts as 0 instead of failing.
constexpr int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// Joins two digits into a byte and scales it to 0..1: "bf" is 11 * 16 + 15 = 191, and 191 / 255 is
// about 0.749. Both at and at + 1 must lie inside the text.
constexpr float hex_channel(std::string_view hex, std::size_t at) {
    return static_cast<float>(hex_digit(hex[at]) * 16 + hex_digit(hex[at + 1])) / 255.0f;
}

// "RRGGBB" or "RRGGBBAA"; the texts come from the table below only.
constexpr engine::Color from_hex(std::string_view hex) {
    // A six-digit text has no alpha pair, so index 6 is read only when eight digits are there;
    // otherwise the colour is opaque.
    const float alpha = hex.size() >= 8 ? hex_channel(hex, 6) : 1.0f;
    return {hex_channel(hex, 0), hex_channel(hex, 2), hex_channel(hex, 4), alpha};
}

struct HardshieldLook {
    std::string_view def_id;
    engine::Color color;
};

// Exact, case-sensitive ids; anything else gets the default look.
const std::array<HardshieldLook, 3> kHardshieldLooks = {{
    {"hardshield1", {0.2f, 0.9f, 0.3f, 1.0f}},
    {"hardshield2", from_hex("ffbf6bff")},
    {"hardshield3", from_hex("ffe9d1")},
}};
const engine::Color kDefaultHardshield = from_hex("fff06b");

engine::Color hardshield_color(std::string_view def_id) {
    for (const HardshieldLook& look : kHardshieldLooks) {
        if (look.def_id == def_id) return look.color;
    }
    return kDefaultHardshield;
}

}  // namespace

void VxShipVisual::spawn_effect(std::string_view path) {
    // Without a parent there is nowhere to put the effect; instancing it
    // anyway would leave a tree nobody frees.
    engine::Node* parent = get_parent();
    if (!parent) return;
    SceneInstance<engine::Node2D> effect = instance_scene_as<engine::Node2D>(path);
    if (!effect) return;
    // The effect becomes a sibling of the ship, so the ship's local position is valid for it as it
    // stands, and the effect stays behind when the ship moves on.
    effect->set_position(get_position());
    engine::Node2D* root = effect.release();
    parent->add_child(root);
    // Only a scene with a node at "Bullet" gets the growth and the timed free.
    if (auto* bullet = root->get_node_as<engine::Node2D>("Bullet")) {
        engine::Ref<engine::Tween> tween = root->create_tween();
        if (!tween) return;
        tween->tween_property(bullet, "scale", engine::Vector2(kPingScale, kPingScale), kPingTime);
        // Queued behind the scaling step, so the whole effect goes about half a second after the
        // tween starts.
        tween->tween_callback(engine::Callable(root, "queue_free"));
    }
}

// The order matters: spawn_effect reads the current position, so the first ping marks the
// departure point and the second the destination. Moving first would put both at the destination.
void VxShipVisual::on_jump_drive(float dest_x, float dest_y) {
    spawn_effect(kEngagePingScene);
    set_position(engine::Vector2(dest_x, dest_y));
    spawn_effect(kDisengagePingScene);
}

// An exact text match; every other name, an empty one included, gets the restruct scene.
void VxShipVisual::on_reshield_or_restruct(const engine::String& special_type_name) {
    spawn_effect(special_type_name == "RechargeShield" ? kReshieldScene : kRestructScene);
}

void VxShipVisual::on_toggle_special_activated(const engine::String& special_type) {
    // Each ping plays only while the stored status does not yet show that special, so activating
    // one that is already known to be on stays silent. Other names do nothing.
    if (special_type == "Cloak") {
        if (remote_cloak_status_ != "C") spawn_effect(kEngagePingScene);
    } else if (special_type == "Stealth") {
        if (remote_cloak_status_ != "S") spawn_effect(kEngagePingScene);
    } else if (special_type == "Detector") {
        if (!detector_active_) spawn_effect(kDetectorPingScene);
    }
}

// A second hardshield is ignored while the flag is set and the first bubble keeps its colour.
// activate_undock_shield skips this check and replaces the bubble.
void VxShipVisual::on_hardshield(const engine::String& def_id) {
    if (hardshield_active_) return;
    spawn_hardshield(hardshield_color(def_id));
}

void VxShipVisual::spawn_hardshield(engine::Color color) {
    // Any bubble still held goes, whatever the flag says, so two bubbles
    // never pile up under one ship.
    hardshield_active_ = false;
    discard(hardshield_node_);
    // Set before the load, so the state counts as active even when no bubble could be made.
    hardshield_active_ = true;
    SceneInstance<engine::Node2D> bubble = instance_scene_as<engine::Node2D>(kHardshieldScene);
    if (!bubble) return;
    // Written while the bubble is still outside the tree, so its ready step can already see the
    // colour.
    bubble->set("shield_color", color);
    engine::Node2D* root = bubble.release();
    add_child(root);
    hardshield_node_ = root;
}

void VxShipVisual::activate_undock_shield(float /*duration*/) {
    // The bubble stays until it is switched off or replaced.
    spawn_hardshield(kUndockShieldColor);
}

void VxShipVisual::_deactivate_hardshield() {
    hardshield_active_ = false;
    discard(hardshield_node_);
}

void VxShipVisual::on_turret_fired(float fire_rotation) {
    // Freed turrets go first. That keeps the modulo below from dividing by zero and lets the rest
    // of the method use each handle without a null check.
    std::erase_if(turrets_, [](const engine::Handle<engine::Node2D>& turret) { return !turret; });
    if (turrets_.empty()) return;
    // The cursor only counts up and the modulo turns it into a round robin: with 3 turrets, cursor
    // 5 picks index 2.
    engine::Node2D* turret = turrets_[turret_cursor_ % turrets_.size()].get();
    const engine::Vector2 at = turret->get_global_position();
    const engine::Vector2 target(at.x + std::cos(fire_rotation) * kAimDistance,
                                 at.y + std::sin(fire_rotation) * kAimDistance);
    if (turret->has_method("set_rotation_towards")) {
        turret->call("set_rotation_towards", target);
    } else {
        // Turns the aim point back into an angle, the same direction as fire_rotation but brought
        // into the range -pi to pi.
        turret->set_global_rotation(std::atan2(target.y - at.y, target.x - at.x));
    }
    ++turret_cursor_;
    // Every turret is shown, not just the one that fires, and each shot restarts the full show
    // time.
    for (const engine::Handle<engine::Node2D>& shown : turrets_) shown->set_visible(true);
    turret_show_timer_ = kTurretShowTime;
}

void VxShipVisual::on_destroyed(std::int64_t /*killer_id*/, std::int64_t /*bounty*/) {
    if (destroyed_visual_active_) return;
    destroyed_visual_active_ = true;
    // The explosion is a child of this node, so the node itself must be visible; only the ship
    // scene below it is hidden.
    set_visible(true);
    is_docked_ = true;
    if (engine::Node2D* scene = scene_instance_.get()) scene->set_visible(false);
    discard(explosion_node_);

    SceneInstance<engine::Node2D> explosion = instance_scene_as<engine::Node2D>(kExplosionScene);
    if (!explosion) return;
    if (ship_def_id_ == "drone") explosion->set_scale(engine::Vector2(0.5f, 0.5f));
    // Makes the z index absolute, so the explosion is drawn at layer 0 whatever layer the ship
    // has.
    explosion->set_z_as_relative(false);
    explosion->set_z_index(0);
    engine::Node2D* root = explosion.release();
    add_child(root);
    if (auto* sprite = root->get_node_as<engine::AnimatedSprite2D>("Explosion")) {
        sprite->connect("animation_finished", engine::Callable(this, "_on_explosion_finished"));
    }
    explosion_node_ = root;
}

// Leaves destroyed_visual_active_ set, so further on_destroyed calls stay ignored until
// clear_destroyed_visual_state resets it.
void VxShipVisual::_on_explosion_finished() {
    discard(explosion_node_);
    set_visible(false);
}

void VxShipVisual::clear_destroyed_visual_state() {
    destroyed_visual_active_ = false;
    discard(explosion_node_);
    set_visible(true);
    if (engine::Node2D* scene = scene_instance_.get()) {
        scene->set_visible(true);
        // White is the neutral tint: it removes any colour or fade left on the scene.
        scene->set_modulate(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    }
}

}  // namespace vx
