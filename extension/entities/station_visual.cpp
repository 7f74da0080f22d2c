/*
 * Shows one station as a child scene plus a reticle and keeps both in step with fields that other
 * code writes. setup stores the values, replaces the scene through clear_scene and wire_scene,
 * then creates or reuses the reticle. From there _process reads the fields each frame to recolour,
 * write the hit points and run down the turret and shield timers. The scene's parts are held as
 * weak handles that clear_scene drops together, so they always belong to the current scene. The
 * reticle hangs on the station itself and outlives scene swaps.
 */
#include "extension/entities/station_visual.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/util/abort.hpp"
#include "core/util/math.hpp"
#include "engine/gui/label_settings.hpp"
#include "engine/output/output_sink.hpp"
#include "engine/scene/animated_sprite_2d.hpp"
#include "engine/variant/array.hpp"
#include "engine/variant/callable.hpp"
#include "engine/variant/packed_arrays.hpp"
#include "engine/variant/variant_cast.hpp"
#include "extension/entities/scene_instancing.hpp"
#include "extension/entities/team_palette.hpp"

namespace vx {

namespace {

// The reticle's passive and targeted looks, shared with the ship visual.
constexpr float kPassiveLineWidth = 0.4f;
constexpr float kPassiveCornerRatio = 0.15f;
constexpr float kTargetedLineWidth = 1.5f;
constexpr float kTargetedCornerRatio = 0.3f;
// The reticle's diagonal follows the collider: a radius of 50 gives 110.
constexpr float kReticleDiagonalPerRadius = 2.2f;

// Writes into the settings resource itself, so each label must own its copy; take_label sees to
// that. A freed label, or one without settings, is skipped.
void set_label_font_color(engine::Label* label, engine::Color color) {
    if (!label) return;
    if (const engine::Ref<engine::LabelSettings>& settings = label->get_label_settings()) {
        settings->set_font_color(color);
    }
}

// Takes either a packed array or a general one, since scripts may pass both. Any other type warns
// and counts as empty rather than failing the call.
bool list_holds(const engine::Variant& ids, std::int64_t wanted) {
    if (const auto* packed = ids.get_if<engine::PackedInt64Array>()) {
        return std::find(packed->begin(), packed->end(), wanted) != packed->end();
    }
    if (const auto* array = ids.get_if<engine::Array>()) {
        for (std::size_t i = 0; i < array->size(); ++i) {
            const engine::Variant& item = (*array)[i];
            // Items that do not hold an integer are passed over, so a mixed list is still searched
            // to its end.
            if (const auto* id = item.get_if<std::int64_t>(); id && *id == wanted) return true;
        }
        return false;
    }
    engine::push_warning(fmt::format(
        "VxStationVisual::update_kill_on_sight: expected a PackedInt64Array of player ids, got {}; "
        "treated as an empty list",
        ids.type_name()));
    return false;
}

}  // namespace

// The maximum must be above zero, which _process checks before calling. Structure above the
// maximum is not capped at 100: 150 of 100 gives 150. Only results beyond the 32-bit range are
// held at its limit.
std::int32_t VxStationVisual::hit_point_percent(float structure, float maximum) {
    // In 32-bit floats like the fields: 500 of 100000 is exactly 0.5 %, which rounds up.
    return saturating_cast<std::int32_t>(std::round(structure / maximum * 100.0f));
}

engine::Color VxStationVisual::current_team_color() const {
    engine::Color color = team_color(team_);
    // Forced opaque, so whatever alpha the palette returns cannot make the ring, labels or reticle
    // translucent.
    color.a = 1.0f;
    return color;
}

void VxStationVisual::setup(std::int64_t p_id, const engine::String& p_name,
                            const engine::String& p_type, float x, float y, std::int64_t p_level,
                            const engine::String& visual_scene_path, float p_collider_radius,
                            float p_max_structure) {
    station_id_ = p_id;
    station_name_ = p_name;
    object_type_ = p_type;
    level_ = p_level;
    set_position(engine::Vector2(x, y));
    collider_radius_ = p_collider_radius;
    max_structure_ = p_max_structure;
    // A station starts undamaged, so with a positive maximum the label reads 100% until
    // structure_hp_ is written.
    structure_hp_ = p_max_structure;
    // team, shield and the local player's id are the spawner's to write next.
    visual_scene_path_ = visual_scene_path;

    // A repeated set-up replaces the scene instead of stacking a second one.
    clear_scene();
    // The result is not needed: when the scene fails to load, set-up goes on and the station still
    // gets its reticle.
    wire_scene(visual_scene_path_);

    // Sized before it enters the tree: its ready step computes the arms.
    VxTargetReticule* reticle = reticle_.get();
    // A repeated set-up restyles the reticle it already has, so there is never a second one on the
    // station.
    const bool is_new = reticle == nullptr;
    if (is_new) reticle = engine::make_object<VxTargetReticule>();
    reticle->set_diagonal(collider_radius_ * kReticleDiagonalPerRadius);
    reticle->set_corner_ratio(kPassiveCornerRatio);
    reticle->set_line_width(kPassiveLineWidth);
    reticle->set_visible(true);
    // Uses the team stored at this moment. When the spawner writes the team afterwards, a later
    // pass of apply_team_color brings the right colour.
    reticle->set_reticule_color(current_team_color());
    if (is_new) {
        add_child(reticle);
        reticle_ = reticle;
    } else {
        // A reticle already in the tree has to be told to redraw after its values change; a new
        // one draws on entering.
        reticle->queue_redraw();
    }
}

// Looks up a label and gives it settings of its own. Returns nullptr when the scene has no such
// label, which callers treat as an optional part.
engine::Label* VxStationVisual::take_label(engine::Node2D& root, const char* name) {
    auto* label = root.get_node_as<engine::Label>(name);
    if (!label) return nullptr;
    if (const engine::Ref<engine::LabelSettings>& settings = label->get_label_settings()) {
        // Instances of one scene share their settings resource, so recolouring it directly would
        // tint the labels of other stations too. The copy is shallow: resources inside it, such as
        // the font, stay shared.
        label->set_label_settings(settings->duplicate(false).cast<engine::LabelSettings>());
    }
    return label;
}

// Loads a scene, attaches it and collects its parts. It expects cleared handles, because turrets
// are appended and a missing part leaves its handle as it was. Returns false, with nothing
// attached, when the scene cannot be made.
bool VxStationVisual::wire_scene(const engine::String& path) {
    SceneInstance<engine::Node2D> scene = instance_scene_as<engine::Node2D>(path);
    if (!scene) return false;
    engine::Node2D& root = *scene.get();

    // Checked before anything is kept, so a broken turret list aborts the
    // call with the station unchanged (the holder frees the instance).
    std::vector<engine::Node2D*> turrets;
    // The "Turrets" node is optional, but each direct child of it must be a Node2D.
    if (auto* holder = root.get_node_as<engine::Node2D>("Turrets")) {
        const std::int64_t count = holder->get_child_count();
        for (std::int64_t i = 0; i < count; ++i) {
            engine::Node* child = holder->get_child(i);
            auto* turret = engine::cast_to<engine::Node2D>(child);
            if (!turret) {
                core_abort(fmt::format("Turrets/{} of {} is a {}, not a Node2D.",
                                       child->get_name().str(), path, child->get_class().str()),
                           __FILE__, __LINE__);
            }
            turrets.push_back(turret);
        }
    }

    // Ownership passes to the tree here. The reference to root stays valid, since release gives up
    // the pointer without freeing the node.
    add_child(scene.release());
    if (auto* shield = root.get_node_as<engine::Node2D>("Shield")) {
        // Hidden until a flash: _process shows it only while the flash timer runs.
        shield->set_visible(false);
        shield_node_ = shield;
    }
    if (engine::Label* top = take_label(root, "TopLabel")) {
        top->set_text(station_name_);
        top_label_ = top;
    }
    if (engine::Label* bottom = take_label(root, "BottomLabel")) {
        // Removes whatever text the scene carries; _process fills in the percentage on its next
        // run.
        bottom->set_text("");
        bottom_label_ = bottom;
    }
    docking_ring_ = root.get_node_as<engine::Sprite2D>("DockingRing");
    for (engine::Node2D* turret : turrets) {
        // Turrets stay hidden until on_turret_fired shows them for a limited time.
        turret->set_visible(false);
        turrets_.emplace_back(turret);
    }
    scene_instance_ = &root;
    return true;
}

// Queuing the root is enough, as its children are freed with it. The handles are reset by hand
// because those nodes live on until the frame's end and would otherwise still be found and
// updated. Timers and the turret cursor are left alone.
void VxStationVisual::clear_scene() {
    if (engine::Node2D* scene = scene_instance_.get()) scene->queue_free();
    scene_instance_.reset();
    shield_node_.reset();
    top_label_.reset();
    bottom_label_.reset();
    docking_ring_.reset();
    turrets_.clear();
}

// Returns just the turrets still alive, in scene order, so callers need no null checks. Freed ones
// stay in turrets_ as empty handles until clear_scene.
std::vector<engine::Node2D*> VxStationVisual::turrets() const {
    std::vector<engine::Node2D*> out;
    for (const engine::Handle<engine::Node2D>& turret : turrets_) {
        if (engine::Node2D* node = turret.get()) out.push_back(node);
    }
    return out;
}

void VxStationVisual::set_turrets_visible(bool visible) {
    for (engine::Node2D* turret : turrets()) turret->set_visible(visible);
}

void VxStationVisual::update_kill_on_sight(const engine::Variant& ids) {
    is_kos_ = false;
    // Searched before the id is checked, so a value of the wrong type is reported even when no
    // local player is set.
    const bool listed = list_holds(ids, local_player_id_);
    // A negative id never counts as listed, even if the list holds that same number.
    if (local_player_id_ >= 0 && listed) is_kos_ = true;
    // Counts as one more tick of the recolour counter, so the colours may change only some calls
    // later.
    apply_team_color();
}

// Switches to the thicker lines and longer corners of a targeted station. Before setup there is no
// reticle and the call does nothing.
void VxStationVisual::show_target_reticle(engine::Color color) {
    VxTargetReticule* reticle = reticle_.get();
    if (!reticle) return;
    reticle->set_line_width(kTargetedLineWidth);
    reticle->set_corner_ratio(kTargetedCornerRatio);
    reticle->show_with_color(color);
}

// Does not make the reticle disappear: it goes back to the thin passive look in the team colour
// and stays visible.
void VxStationVisual::hide_target_reticle() {
    VxTargetReticule* reticle = reticle_.get();
    if (!reticle) return;
    reticle->set_line_width(kPassiveLineWidth);
    reticle->set_corner_ratio(kPassiveCornerRatio);
    reticle->set_reticule_color(current_team_color());
    reticle->set_visible(true);
    reticle->queue_redraw();
}

void VxStationVisual::apply_team_color() {
    ++recolor_counter_;  // unsigned: wraps
    // Recolouring is spread out: only every kRecolorEvery-th call paints. The counter is raised
    // before the test, so starting from 0 the first kRecolorEvery - 1 calls change nothing.
    if (recolor_counter_ % kRecolorEvery != 0) return;
    const engine::Color color = current_team_color();
    if (engine::Sprite2D* ring = docking_ring_.get()) ring->set_modulate(color);
    set_label_font_color(top_label_.get(), color);
    set_label_font_color(bottom_label_.get(), color);
    if (VxTargetReticule* reticle = reticle_.get()) {
        reticle->set_reticule_color(color);
        reticle->queue_redraw();
    }
}

void VxStationVisual::_process(double delta) {
    const float step = engine::detail::narrow_to_float(delta);
    // A destroyed station keeps its last colours and label text, and its turret timer stands
    // still.
    if (!is_destroyed_) {
        apply_team_color();
        // The check on the maximum keeps the percentage from dividing by zero; without a positive
        // maximum the label keeps its text.
        if (engine::Label* bottom = bottom_label_.get(); bottom && max_structure_ > 0.0f) {
            bottom->set_text(fmt::format("HP: {}%", hit_point_percent(structure_hp_, max_structure_)));
        }
        if (turret_show_timer_ > 0.0f) {
            turret_show_timer_ -= step;
            // Runs once per showing: the frame that takes the timer to zero or below hides the
            // turrets, and later frames fail the outer test.
            if (turret_show_timer_ <= 0.0f) set_turrets_visible(false);
        }
    }
    // The flash runs also on a ruin: a hit on it still shows nothing, as
    // the ruin has no shield node.
    if (engine::Node2D* shield = shield_node_.get()) {
        // Visibility follows the value from before the subtraction. With 0.1 s left and a step of
        // 0.2 s the shield still shows in this frame and goes in the next, so even a very short
        // flash is seen for one frame.
        const float t = shield_flash_timer_;
        if (t > 0.0f) shield_flash_timer_ = t - step;
        shield->set_visible(t > 0.0f);
    }
}

void VxStationVisual::on_turret_fired(float fire_rotation) {
    const std::vector<engine::Node2D*> alive = turrets();
    // Without a living turret the cursor and the timer stay as they are.
    if (alive.empty()) return;
    for (engine::Node2D* turret : alive) turret->set_visible(true);
    // Round robin over the living turrets: with 3 alive, cursor 7 picks index 1. The count is
    // taken anew for each shot, so a freed turret is never chosen.
    engine::Node2D* turret = alive[turret_cursor_ % alive.size()];
    // Cosine and sine of the angle in radians give a direction of length 1, so the aim point lies
    // kTurretAimDistance from the turret; angle 0 points along positive x.
    const engine::Vector2 target =
        turret->get_global_position() +
        engine::Vector2(std::cos(fire_rotation), std::sin(fire_rotation)) * kTurretAimDistance;
    // By name, as for any scripted turret; one without the method gets the
    // engine's own error and simply does not turn.
    turret->call("set_rotation_towards", target);
    ++turret_cursor_;
    turret_show_timer_ = kTurretShowSeconds;
}

// Builds the scene again from the path setup stored, which also replaces a ruin by the normal
// look. It does not touch is_destroyed_ or the reticle.
void VxStationVisual::reload_visual() {
    clear_scene();
    wire_scene(visual_scene_path_);
}

void VxStationVisual::swap_to_ruined_visual() {
    engine::print(fmt::format("[station_visual] swap_to_ruined_visual for '{}'", station_name_));
    // Also drops the shield and turret handles, and none are set for the ruin, so shield flashes
    // and turret fire have nothing to act on.
    clear_scene();
    SceneInstance<engine::Node2D> ruin = instance_scene_as<engine::Node2D>(kRuinedScene);
    if (!ruin) return;
    engine::Node2D& root = *ruin.get();
    add_child(ruin.release());
    if (engine::Label* top = take_label(root, "TopLabel")) {
        top->set_text(station_name_);
        top_label_ = top;
    }
    if (engine::Label* bottom = take_label(root, "BottomLabel")) {
        // Stays only while is_destroyed_ is set; otherwise _process writes the hit points over it
        // once the maximum is positive.
        bottom->set_text("(Ruined)");
        bottom_label_ = bottom;
    }
    scene_instance_ = &root;
}

// Adds the explosion to the station rather than to its scene, so hiding or replacing the scene
// does not take it away. The tree owns the returned node; nullptr means the scene could not be
// made.
engine::Node2D* VxStationVisual::add_explosion() {
    SceneInstance<engine::Node2D> explosion = instance_scene_as<engine::Node2D>(kExplosionScene);
    if (!explosion) return nullptr;
    // Absolute layer 0, whatever z index the station has.
    explosion->set_z_as_relative(false);
    explosion->set_z_index(0);
    engine::Node2D* root = explosion.release();
    add_child(root);
    return root;
}

void VxStationVisual::play_explosion() {
    if (engine::Node2D* root = add_explosion()) {
        if (auto* animation = root->get_node_as<engine::AnimatedSprite2D>("Explosion")) {
            // Here the explosion frees itself and the station stays in use, unlike in destroy,
            // where the end of the animation is reported to the station.
            animation->connect("animation_finished", engine::Callable(root, "queue_free"));
        }
    }
    // Applies even when no explosion could be shown.
    shield_hp_ = 0.0f;
}

void VxStationVisual::destroy() {
    if (is_destroyed_) return;
    // Set before anything else, so a second call returns at once and starts no second explosion.
    is_destroyed_ = true;
    // The scene is only hidden, not freed, so its handles stay valid until clear_scene runs.
    if (engine::Node2D* scene = scene_instance_.get()) scene->set_visible(false);
    if (engine::Node2D* root = add_explosion()) {
        if (auto* animation = root->get_node_as<engine::AnimatedSprite2D>("Explosion")) {
            animation->connect("animation_finished", engine::Callable(this, "_on_explosion_finished"));
        }
    }
}

void VxStationVisual::_bind_methods(engine::ClassBuilder<VxStationVisual>& c) {
    c.doc("Station visual node — handles scene loading, shield flash, turret rotation, relationship "
          "coloring, reticle, and explosion. Zero game logic.");
    c.method("get_station_id", &VxStationVisual::get_station_id);
    c.method("set_station_id", &VxStationVisual::set_station_id, {"station_id"});
    c.method("get_station_name", &VxStationVisual::get_station_name);
    c.method("set_station_name", &VxStationVisual::set_station_name, {"station_name"});
    c.method("get_object_type", &VxStationVisual::get_object_type);
    c.method("set_object_type", &VxStationVisual::set_object_type, {"object_type"});
    c.method("get_level", &VxStationVisual::get_level);
    c.method("set_level", &VxStationVisual::set_level, {"level"});
    c.method("get_team", &VxStationVisual::get_team);
    c.method("set_team", &VxStationVisual::set_team, {"team"});
    c.method("get_collider_radius", &VxStationVisual::get_collider_radius);
    c.method("set_collider_radius", &VxStationVisual::set_collider_radius, {"collider_radius"});
    c.method("get_shield_hp", &VxStationVisual::get_shield_hp);
    c.method("set_shield_hp", &VxStationVisual::set_shield_hp, {"shield_hp"});
    c.method("get_structure_hp", &VxStationVisual::get_structure_hp);
    c.method("set_structure_hp", &VxStationVisual::set_structure_hp, {"structure_hp"});
    c.method("get_max_structure", &VxStationVisual::get_max_structure);
    c.method("set_max_structure", &VxStationVisual::set_max_structure, {"max_structure"});
    c.method("get_is_destroyed", &VxStationVisual::get_is_destroyed);
    c.method("set_is_destroyed", &VxStationVisual::set_is_destroyed, {"is_destroyed"});
    c.method("get_local_player_id", &VxStationVisual::get_local_player_id);
    c.method("set_local_player_id", &VxStationVisual::set_local_player_id, {"local_player_id"});
    c.method("get__is_kos", &VxStationVisual::get__is_kos);
    c.method("set__is_kos", &VxStationVisual::set__is_kos, {"_is_kos"});
    c.property("station_id", "get_station_id", "set_station_id").exported();
    c.property("station_name", "get_station_name", "set_station_name").exported();
    c.property("object_type", "get_object_type", "set_object_type").exported();
    c.property("level", "get_level", "set_level").exported();
    c.property("team", "get_team", "set_team").exported();
    c.property("collider_radius", "get_collider_radius", "set_collider_radius").exported();
    c.property("shield_hp", "get_shield_hp", "set_shield_hp").exported();
    c.property("structure_hp", "get_structure_hp", "set_structure_hp").exported();
    c.property("max_structure", "get_max_structure", "set_max_structure").exported();
    c.property("is_destroyed", "get_is_destroyed", "set_is_destroyed").exported();
    c.property("local_player_id", "get_local_player_id", "set_local_player_id").exported();
    c.property("_is_kos", "get__is_kos", "set__is_kos").exported();
    // Argument names are matched by position, so they must follow the order of the method's
    // parameters.
    c.method("setup", &VxStationVisual::setup,
             {"p_id", "p_name", "p_type", "x", "y", "p_level", "visual_scene_path",
              "p_collider_radius", "p_max_structure"});
    c.method("flash_shield", &VxStationVisual::flash_shield);
    c.method("update_kill_on_sight", &VxStationVisual::update_kill_on_sight, {"ids"});
    c.method("show_target_reticle", &VxStationVisual::show_target_reticle, {"color"});
    c.method("hide_target_reticle", &VxStationVisual::hide_target_reticle);
    c.method("destroy", &VxStationVisual::destroy);
    // Bound because destroy connects the animation's signal to it by name; without this entry the
    // signal would find no method.
    c.method("_on_explosion_finished", &VxStationVisual::_on_explosion_finished);
    c.method("on_turret_fired", &VxStationVisual::on_turret_fired, {"fire_rotation"});
    c.virtual_method("_process", &VxStationVisual::_process, {"delta"});
}

}  // namespace vx
