/*
 * Shows one ship: its scene, reticle, thruster frames, shield flash, sparks and timed turrets. The
 * setup method stores the ship's values, then builds the child nodes from them. Other calls mostly
 * change fields or arm timers, and _physics_process turns those into visible changes on the next
 * tick, unless the ship is docked. Child nodes are held through handles that can become empty, so
 * the per-tick code looks each one up again before using it. Sparks and their timers are parallel
 * lists matched by index.
 */
#include "extension/entities/ship_visual.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "core/util/abort.hpp"
#include "core/util/math.hpp"
#include "engine/object/object.hpp"
#include "engine/os/random_number_generator.hpp"
#include "engine/resource/sprite_frames.hpp"
#include "extension/entities/scene_instancing.hpp"
#include "extension/entities/target_reticule.hpp"
#include "extension/entities/team_palette.hpp"

namespace vx {

namespace {

constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;
// In radians, about 23 degrees to either side.
constexpr float kSparkTilt = 0.4f;
constexpr engine::Color kGhostColor{0.0f, 1.0f, 0.0f, 0.4f};
// Lower bound for the ghost circle, so a ship with a tiny collider still gets a visible one: a
// radius of 5 is drawn as 8.
constexpr float kGhostMinRadius = 8.0f;

// Passive reticle colours by the relation to the local ship.
constexpr engine::Color kNeutralGrey{0.5f, 0.5f, 0.5f, 1.0f};
// Also the colour when no local ship is linked, since no relation can be worked out then.
constexpr engine::Color kUnknownYellow{1.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kFriendGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr engine::Color kFoeRed{1.0f, 0.0f, 0.0f, 1.0f};
// A reserved team number that hide_target_reticle tests before comparing teams; otherwise such a
// ship would count as a foe of an ordinary team.
constexpr std::int64_t kNeutralTeam = 255;

// The thruster frame for a speed: the last frame only above the maximum,
// full speed on the one before it.
std::int64_t thruster_frame(std::int64_t frames, float speed, float max_speed) {
    // With 5 frames and a maximum of 100, a speed of 100 gives frame 3 and a speed of 101 gives
    // frame 4. This test also protects the division below: a positive speed that gets past it
    // implies a maximum above zero. Callers must pass at least 2 frames, or frames - 2 turns
    // negative.
    if (speed > max_speed) return frames - 1;
    if (speed > 0.0f) {
        const float share = std::clamp(speed / max_speed, 0.0f, 1.0f);
        return saturating_cast<std::int32_t>(static_cast<float>(frames - 2) * share);
    }
    // A standing ship, or one with a negative speed, shows the first frame.
    return 0;
}

}  // namespace

VxTargetReticule* VxShipVisual::reticle() const { return reticle_.get(); }

// Queues the node for freeing if it still exists and empties the handle at once, so later code in
// the same call already sees no node.
void VxShipVisual::discard(engine::Handle<engine::Node2D>& node) {
    if (engine::Node2D* held = node.get()) held->queue_free();
    node.reset();
}

// Fills the fields first because the build steps read them: load_ship_scene needs the definition
// id and turret slots, make_reticle the collider radius and the local flag. It may be called again
// on the same node: the ship scene is replaced, while the reticle and the surviving sparks are
// reused.
void VxShipVisual::setup(std::int64_t p_id, const engine::String& p_name, std::int64_t p_team,
                         const engine::String& p_ship_def_id, float x, float y, bool p_is_local,
                         float p_max_velocity, float p_max_structure, float p_collider_radius,
                         std::int32_t p_turret_slots) {
    player_id_ = p_id;
    player_name_ = p_name;
    team_ = p_team;
    ship_def_id_ = p_ship_def_id;
    is_local_ = p_is_local;
    set_position(engine::Vector2(x, y));
    max_velocity_ = p_max_velocity;
    max_structure_ = p_max_structure;
    collider_radius_ = p_collider_radius;
    // A ship starts with a full hull, so it gives off no damage sparks until structure_hp_ drops
    // below half.
    structure_hp_ = p_max_structure;
    turret_slots_ = p_turret_slots;
    load_ship_scene();
    make_reticle();
    make_sparks();
    // The random first delay keeps ships that are damaged together from sparking in step. It only
    // runs down while the hull is low.
    spark_spawn_timer_ = static_cast<float>(engine::randf_range(0.3, 1.2));
}

// Creates the reticle on the first setup and restyles the existing one on later calls, so repeated
// setups do not stack reticles. The local ship's own reticle is built too, but hidden.
void VxShipVisual::make_reticle() {
    VxTargetReticule* reticle = reticle_.get();
    const bool fresh = reticle == nullptr;
    if (fresh) reticle = engine::make_object<VxTargetReticule>();
    // Written before the reticle enters the tree: its _ready computes the
    // arm length from them.
    reticle->set_diagonal(collider_radius_ * kReticleScale);
    reticle->set_corner_ratio(kPassiveCornerRatio);
    reticle->set_line_width(kPassiveLineWidth);
    reticle->set_visible(!is_local_);
    if (fresh) {
        add_child(reticle);
        reticle_ = reticle;
    } else {
        // A reused reticle is already in the tree, so it has to be told to draw again with the new
        // values.
        reticle->queue_redraw();
    }
}

// Fills the pool that spawn_low_hull_spark draws from. Sparks are created hidden and reused, so no
// scene is loaded during play.
void VxShipVisual::make_sparks() {
    // A second setup keeps the sparks it made and tops them up, so there is
    // never more than one timer's worth of sparks.
    std::erase_if(sparks_, [](const engine::Handle<engine::Node2D>& spark) { return !spark; });
    // A timer at zero or below marks its spark as idle. Resetting the whole list also keeps the
    // indexes matched after the erase above has shifted the sparks.
    spark_timers_.assign(kSparkCount, 0.0f);
    // Dereferences without a check, which relies on the erase above having dropped the empty
    // handles.
    for (const engine::Handle<engine::Node2D>& spark : sparks_) spark->set_visible(false);
    for (std::size_t i = sparks_.size(); i < kSparkCount; ++i) {
        SceneInstance<engine::Node2D> spark = instance_scene_as<engine::Node2D>(kSparkScene);
        // A spark scene that does not load only makes the pool smaller. The timer list keeps its
        // full length, which is why the loops over both lists stop at the shorter one.
        if (!spark) continue;
        spark->set_visible(false);
        // The handle is stored before release(), because the holder returns nullptr once it has
        // given up the root.
        sparks_.emplace_back(spark.get());
        add_child(spark.release());
    }
}

// Replaces the ship's scene and looks up the parts that the per-tick code drives. The old scene
// goes first, so when the new one does not load the ship is left without a scene and with empty
// part handles, which the other methods skip.
void VxShipVisual::load_ship_scene() {
    discard(scene_instance_);
    shield_node_.reset();
    thrusters_node_.reset();
    turrets_.clear();

    SceneInstance<engine::Node2D> root =
        instance_scene_as<engine::Node2D>(fmt::format(fmt::runtime(kShipScenePattern), ship_def_id_));
    if (!root) return;

    // The turret nodes are checked before the scene joins the ship, so a
    // bad one aborts with the ship left as it was.
    std::vector<engine::Handle<engine::Node2D>> turrets;
    // The slot count only decides whether turrets are collected at all: with 1 slot and 4 turret
    // nodes, all 4 are taken. With no slots the list stays empty and the turret nodes keep the
    // visibility their scene gives them.
    if (turret_slots_ > 0) {
        if (const auto* holder = root->get_node_as<engine::Node2D>("Sprite/Turrets")) {
            const std::int64_t count = holder->get_child_count();
            for (std::int64_t i = 0; i < count; ++i) {
                engine::Node* child = holder->get_child(i);
                auto* turret = engine::cast_to<engine::Node2D>(child);
                if (!turret) {
                    // The holder still owns the new tree here, so the abort frees it instead of
                    // leaking it.
                    core_abort(fmt::format("Turret \"{}\" of ship scene \"{}\" is a {}, not a Node2D.",
                                           child->get_name().str(), ship_def_id_,
                                           child->get_class().str()),
                               __FILE__, __LINE__);
                }
                turrets.emplace_back(turret);
            }
        }
    }

    engine::Node2D* scene = root.release();
    add_child(scene);
    // Shield and thrusters are optional: a scene without these nodes leaves the handle empty and
    // the effect is skipped.
    shield_node_ = scene->get_node_as<engine::AnimatedSprite2D>("Sprite/Shield");
    thrusters_node_ = scene->get_node_as<engine::Node2D>("Sprite/Thrusters");
    if (engine::AnimatedSprite2D* shield = shield_node_.get()) shield->set_visible(false);
    if (engine::Node2D* thrusters = thrusters_node_.get()) {
        const std::int64_t count = thrusters->get_child_count();
        for (std::int64_t i = 0; i < count; ++i) {
            if (auto* sprite = engine::cast_to<engine::AnimatedSprite2D>(thrusters->get_child(i))) {
                // Playback is stopped because run_thrusters picks the frame from the speed; a
                // playing animation would keep changing it.
                sprite->stop();
                sprite->set_frame(0);
            }
        }
    }
    // Turrets start hidden, and _physics_process hides them again whenever turret_show_timer_ runs
    // out.
    for (const engine::Handle<engine::Node2D>& turret : turrets) turret->set_visible(false);
    turrets_ = std::move(turrets);
    scene_instance_ = scene;
}

// Clearing the docked flag lets _physics_process run again. The cloak, stealth, detector and
// rapid-missile states are dropped, while the hull value, the timers and the child nodes stay as
// they were.
void VxShipVisual::reset_for_undock(float x, float y) {
    is_docked_ = false;
    remote_cloak_status_.clear();
    stealth_active_ = false;
    cloak_active_ = false;
    detector_active_ = false;
    rapid_missile_active_ = false;
    set_position(engine::Vector2(x, y));
}

// Only arms the timer; the shield sprite appears on the next physics tick. A second hit during a
// flash restarts the time instead of adding to it.
void VxShipVisual::flash_shield() { shield_flash_timer_ = kShieldFlashTime; }

// Switches the reticle to its targeted style in the given colour. The style stays until
// hide_target_reticle puts the passive width and corner ratio back.
void VxShipVisual::show_target_reticle(engine::Color color) {
    VxTargetReticule* reticle = reticle_.get();
    if (!reticle) return;
    reticle->set_line_width(kTargetedLineWidth);
    reticle->set_corner_ratio(kTargetedCornerRatio);
    reticle->show_with_color(color);
}

// Reads the team by property name, so the linked node may be any Node2D that exposes an integer
// "team". A missing or differently typed value aborts the call instead of being taken as team 0.
std::int64_t VxShipVisual::local_team(const engine::Node2D& local) const {
    // The world links the local ship's visual to itself; a dynamic read
    // into this instance would be refused while its own call runs.
    if (&local == this) return team_;
    const engine::Variant team = local.get("team");
    if (const std::int64_t* value = team.get_if<std::int64_t>()) return *value;
    core_abort(fmt::format("The local ship's \"team\" is a {}, not an int.", team.type_name()),
               __FILE__, __LINE__);
}

// Returns the reticle to its passive style rather than removing it; it stays visible on every ship
// but the local one. For a local team of 2, a ship of team 2 is green, team 3 red, team 0 yellow
// and team 255 grey.
void VxShipVisual::hide_target_reticle() {
    engine::Color color = kUnknownYellow;
    if (const engine::Node2D* local = local_ship_ref_.get()) {
        const std::int64_t theirs = local_team(*local);
        // Tested first, so a neutral ship is grey even when the local team is not known.
        if (team_ == kNeutralTeam) {
            color = kNeutralGrey;
        } else if (team_ <= 0 || theirs <= 0) {
            color = kUnknownYellow;
        } else if (theirs == team_) {
            color = kFriendGreen;
        } else {
            color = kFoeRed;
        }
    }
    // The colour is worked out before this check, so a bad "team" on the local ship aborts even
    // when there is no reticle to paint.
    VxTargetReticule* reticle = reticle_.get();
    if (!reticle) return;
    reticle->set_line_width(kPassiveLineWidth);
    reticle->set_corner_ratio(kPassiveCornerRatio);
    reticle->set_reticule_color(color);
    reticle->set_visible(!is_local_);
    reticle->queue_redraw();
}

void VxShipVisual::sync_status_flags(const engine::String& /*cloak_status*/, bool /*detector_on*/,
                                     bool /*rapid_on*/) {
    // The world writes the status properties directly; scripts may still
    // call this, so it is accepted.
}

// Sets every thruster sprite to the frame that matches the current speed. It walks the children
// afresh on each tick, so it holds no pointers to them between ticks.
void VxShipVisual::run_thrusters() {
    engine::Node2D* thrusters = thrusters_node_.get();
    if (!thrusters) return;
    const std::int64_t count = thrusters->get_child_count();
    for (std::int64_t i = 0; i < count; ++i) {
        auto* sprite = engine::cast_to<engine::AnimatedSprite2D>(thrusters->get_child(i));
        if (!sprite || !sprite->get_sprite_frames()) continue;
        const std::int64_t frames = sprite->get_sprite_frames()->get_frame_count("default");
        // The speed mapping needs at least two frames; a sprite with fewer is left as it is.
        if (frames < 2) continue;
        sprite->set_frame(thruster_frame(frames, current_velocity_, max_velocity_));
    }
}

// Counts down the sparks that are showing, hides those whose time is up and makes the rest
// flicker.
void VxShipVisual::run_sparks(float delta) {
    const std::size_t count = std::min(sparks_.size(), spark_timers_.size());
    for (std::size_t i = 0; i < count; ++i) {
        float& timer = spark_timers_[i];
        if (timer <= 0.0f) continue;
        timer -= delta;
        engine::Node2D* spark = sparks_[i].get();
        // The timer has already been reduced, so it runs out even when its node is gone.
        if (!spark) continue;
        if (timer <= 0.0f) {
            spark->set_visible(false);
        } else {
            // Flips the tilt every 0.05 s from the remaining time: 0.17 s leaves 0.07 and tilts
            // one way, 0.12 s leaves 0.02 and tilts the other.
            spark->set_rotation(std::fmod(timer, 0.1f) < 0.05f ? -kSparkTilt : kSparkTilt);
        }
    }
}

// Shows one pooled spark at a random spot on the ship whenever the spawn timer runs out while the
// hull is below half. The lower the hull, the shorter the wait.
void VxShipVisual::spawn_low_hull_spark(float delta) {
    // Dividing by at least 1 avoids a division by zero when the maximum is not set.
    const float r = structure_hp_ / std::max(max_structure_, 1.0f);
    // Excludes a hull at zero as well as one at half or more. Written as a negated range, it also
    // rejects a ratio that is not a number. The spawn timer pauses here and keeps its value.
    if (!(r > 0.0f && r < 0.5f)) return;
    spark_spawn_timer_ -= delta;
    if (spark_spawn_timer_ > 0.0f) return;
    // 0.3 s between sparks near zero hull, up to 1.2 s near half hull.
    spark_spawn_timer_ = (1.0f - 2.0f * r) * -0.9f + 1.2f;
    const std::size_t count = std::min(sparks_.size(), spark_timers_.size());
    for (std::size_t i = 0; i < count; ++i) {
        engine::Node2D* spark = sparks_[i].get();
        if (!spark || spark_timers_[i] > 0.0f) continue;
        spark_timers_[i] = kSparkLife;
        const float a = static_cast<float>(engine::randf());
        const float b = static_cast<float>(engine::randf());
        // Keeps the spark within 80 percent of the collider radius: for a radius of 20, at most 16
        // from the centre. An evenly spread distance puts sparks more densely near the middle than
        // at the edge.
        const float distance = collider_radius_ * b * 0.8f;
        const float angle = a * kFullTurn;
        spark->set_position(engine::Vector2(std::cos(angle) * distance, std::sin(angle) * distance));
        spark->set_rotation(engine::randf() < 0.5 ? -kSparkTilt : kSparkTilt);
        spark->set_visible(true);
        // One spark for each expiry; without this return, every idle spark would light up at once.
        return;
    }
}

// Advances the timers and applies the current fields to the child nodes.
void VxShipVisual::_physics_process(double delta_seconds) {
    // A docked ship is frozen: no timer runs down here, and whatever was visible stays so until
    // the flag is cleared.
    if (is_docked_) return;
    const auto delta = static_cast<float>(delta_seconds);

    if (turret_show_timer_ > 0.0f) {
        turret_show_timer_ -= delta;
        // Runs on the one tick where the timer crosses zero; later ticks skip the whole block.
        if (turret_show_timer_ <= 0.0f) {
            for (const engine::Handle<engine::Node2D>& turret : turrets_) {
                if (engine::Node2D* node = turret.get()) node->set_visible(false);
            }
        }
    }

    if (!is_local_) {
        ++recolor_counter_;
        // Counts physics ticks, not seconds. The colour follows team_, so a team change reaches
        // the reticle within kRecolorEvery ticks without a call from outside.
        if (recolor_counter_ % kRecolorEvery == 0) {
            if (VxTargetReticule* reticle = reticle_.get()) {
                reticle->set_reticule_color(team_color(team_));
                reticle->queue_redraw();
            }
        }
    }

    run_thrusters();

    if (engine::AnimatedSprite2D* shield = shield_node_.get()) {
        // Visibility uses the value from before the subtraction, so even a flash shorter than a
        // tick is seen: with 0.01 s left and a 0.016 s tick the shield still shows now and is
        // hidden on the next tick.
        const float before = shield_flash_timer_;
        if (before > 0.0f) shield_flash_timer_ = before - delta;
        shield->set_visible(before > 0.0f);
    }

    // Ageing comes before spawning, so a spark that ends on this tick can be reused at once and a
    // new one is not shortened by the current delta.
    run_sparks(delta);
    spawn_low_hull_spark(delta);

    // The ghost is drawn relative to the ship, so it has to be redrawn as the ship moves. Asking
    // even when the ghost is switched off lets an old circle disappear.
    if (!is_local_) queue_redraw();
}

// Marks the server's position for a remote ship with a translucent circle, if enabled.
void VxShipVisual::_draw() {
    if (!show_server_ghost_ || is_local_) return;
    // Drawing uses the node's own coordinates, hence the conversion from the stored position.
    draw_circle(to_local(server_position_), std::max(collider_radius_, kGhostMinRadius), kGhostColor,
                true, -1.0f, false);
}

// Publishes the accessors, properties and calls under the names scripts use. Accessors are bound
// before the properties that name them.
void VxShipVisual::_bind_methods(engine::ClassBuilder<VxShipVisual>& c) {
    c.doc(
        "Ship visual node — handles sprite, thrusters, shield flash, damage sparks, reticle, turret "
        "visuals, hardshield FX, and explosion. Zero game logic. The world node creates it and "
        "drives its state through typed methods.");

    c.method("get_player_id", &VxShipVisual::get_player_id);
    c.method("set_player_id", &VxShipVisual::set_player_id, {"player_id"});
    c.method("get_player_name", &VxShipVisual::get_player_name);
    c.method("set_player_name", &VxShipVisual::set_player_name, {"player_name"});
    c.method("get_team", &VxShipVisual::get_team);
    c.method("set_team", &VxShipVisual::set_team, {"team"});
    c.method("get_ship_def_id", &VxShipVisual::get_ship_def_id);
    c.method("set_ship_def_id", &VxShipVisual::set_ship_def_id, {"ship_def_id"});
    c.method("get_is_local", &VxShipVisual::get_is_local);
    c.method("set_is_local", &VxShipVisual::set_is_local, {"is_local"});
    c.method("get_max_velocity", &VxShipVisual::get_max_velocity);
    c.method("set_max_velocity", &VxShipVisual::set_max_velocity, {"max_velocity"});
    c.method("get_max_structure", &VxShipVisual::get_max_structure);
    c.method("set_max_structure", &VxShipVisual::set_max_structure, {"max_structure"});
    c.method("get_collider_radius", &VxShipVisual::get_collider_radius);
    c.method("set_collider_radius", &VxShipVisual::set_collider_radius, {"collider_radius"});
    c.method("get_current_velocity", &VxShipVisual::get_current_velocity);
    c.method("set_current_velocity", &VxShipVisual::set_current_velocity, {"current_velocity"});
    c.method("get_shield_hp", &VxShipVisual::get_shield_hp);
    c.method("set_shield_hp", &VxShipVisual::set_shield_hp, {"shield_hp"});
    c.method("get_structure_hp", &VxShipVisual::get_structure_hp);
    c.method("set_structure_hp", &VxShipVisual::set_structure_hp, {"structure_hp"});
    c.method("get_is_docked", &VxShipVisual::get_is_docked);
    c.method("set_is_docked", &VxShipVisual::set_is_docked, {"is_docked"});
    c.method("get_stealth_active", &VxShipVisual::get_stealth_active);
    c.method("set_stealth_active", &VxShipVisual::set_stealth_active, {"stealth_active"});
    c.method("get_cloak_active", &VxShipVisual::get_cloak_active);
    c.method("set_cloak_active", &VxShipVisual::set_cloak_active, {"cloak_active"});
    c.method("get__remote_cloak_status", &VxShipVisual::get__remote_cloak_status);
    c.method("set__remote_cloak_status", &VxShipVisual::set__remote_cloak_status,
             {"_remote_cloak_status"});
    c.method("get_detector_active", &VxShipVisual::get_detector_active);
    c.method("set_detector_active", &VxShipVisual::set_detector_active, {"detector_active"});
    c.method("get_rapid_missile_active", &VxShipVisual::get_rapid_missile_active);
    c.method("set_rapid_missile_active", &VxShipVisual::set_rapid_missile_active,
             {"rapid_missile_active"});
    c.method("get__local_ship_ref", &VxShipVisual::get__local_ship_ref);
    c.method("set__local_ship_ref", &VxShipVisual::set__local_ship_ref, {"_local_ship_ref"});
    c.method("get_hardshield_active", &VxShipVisual::get_hardshield_active);
    c.method("set_hardshield_active", &VxShipVisual::set_hardshield_active, {"hardshield_active"});
    c.method("get_current_target_id", &VxShipVisual::get_current_target_id);
    c.method("set_current_target_id", &VxShipVisual::set_current_target_id,
             {"current_target_id"});
    c.method("get__destroyed_visual_active", &VxShipVisual::get__destroyed_visual_active);
    c.method("set__destroyed_visual_active", &VxShipVisual::set__destroyed_visual_active,
             {"_destroyed_visual_active"});

    c.property("player_id", "get_player_id", "set_player_id").exported();
    c.property("player_name", "get_player_name", "set_player_name").exported();
    // local_team reads this property by name from the linked ship, so its name and integer type
    // have to stay in step with that lookup.
    c.property("team", "get_team", "set_team").exported();
    c.property("ship_def_id", "get_ship_def_id", "set_ship_def_id").exported();
    c.property("is_local", "get_is_local", "set_is_local").exported();
    c.property("max_velocity", "get_max_velocity", "set_max_velocity").exported();
    c.property("max_structure", "get_max_structure", "set_max_structure").exported();
    c.property("collider_radius", "get_collider_radius", "set_collider_radius").exported();
    c.property("current_velocity", "get_current_velocity", "set_current_velocity").exported();
    c.property("shield_hp", "get_shield_hp", "set_shield_hp").exported();
    c.property("structure_hp", "get_structure_hp", "set_structure_hp").exported();
    c.property("is_docked", "get_is_docked", "set_is_docked").exported();
    c.property("stealth_active", "get_stealth_active", "set_stealth_active").exported();
    c.property("cloak_active", "get_cloak_active", "set_cloak_active").exported();
    // The property name begins with an underscore, which gives its accessors two in a row.
    c.property("_remote_cloak_status", "get__remote_cloak_status", "set__remote_cloak_status")
        .exported();
    c.property("detector_active", "get_detector_active", "set_detector_active").exported();
    c.property("rapid_missile_active", "get_rapid_missile_active", "set_rapid_missile_active")
        .exported();
    c.property("_local_ship_ref", "get__local_ship_ref", "set__local_ship_ref")
        .exported()
        .class_name("Node2D");
    c.property("hardshield_active", "get_hardshield_active", "set_hardshield_active").exported();
    c.property("current_target_id", "get_current_target_id", "set_current_target_id").exported();
    c.property("_destroyed_visual_active", "get__destroyed_visual_active",
               "set__destroyed_visual_active")
        .exported();

    c.method("setup", &VxShipVisual::setup,
             {"p_id", "p_name", "p_team", "p_ship_def_id", "x", "y", "p_is_local",
              "p_max_velocity", "p_max_structure", "p_collider_radius", "p_turret_slots"});
    c.method("flash_shield", &VxShipVisual::flash_shield);
    c.method("show_target_reticle", &VxShipVisual::show_target_reticle, {"color"});
    c.method("hide_target_reticle", &VxShipVisual::hide_target_reticle);
    c.method("on_hardshield", &VxShipVisual::on_hardshield, {"def_id"});
    c.method("_deactivate_hardshield", &VxShipVisual::_deactivate_hardshield);
    c.method("activate_undock_shield", &VxShipVisual::activate_undock_shield, {"duration"});
    c.method("on_jump_drive", &VxShipVisual::on_jump_drive, {"dest_x", "dest_y"});
    c.method("on_reshield_or_restruct", &VxShipVisual::on_reshield_or_restruct,
             {"special_type_name"});
    c.method("on_toggle_special_activated", &VxShipVisual::on_toggle_special_activated,
             {"special_type"});
    c.method("sync_status_flags", &VxShipVisual::sync_status_flags,
             {"cloak_status", "detector_on", "rapid_on"});
    c.method("on_turret_fired", &VxShipVisual::on_turret_fired, {"fire_rotation"});
    c.method("on_destroyed", &VxShipVisual::on_destroyed, {"killer_id", "bounty"});
    c.method("_on_explosion_finished", &VxShipVisual::_on_explosion_finished);
    c.method("clear_destroyed_visual_state", &VxShipVisual::clear_destroyed_visual_state);
    c.method("is_destroyed_visual_active", &VxShipVisual::is_destroyed_visual_active);

    c.virtual_method("_physics_process", &VxShipVisual::_physics_process, {"delta"});
    c.virtual_method("_draw", &VxShipVisual::_draw);
}

}  // namespace vx
