/*
 * Supplies the definitions and the loadout from which the ship tests build their ships. The two
 * functions belong together: every id in the loadout must be registered under the same spelling.
 * Both return new values, so a test can change its copy freely.
 */
#pragma once

#include <string>

#include "core/def/loadout.hpp"
#include "core/def/registry.hpp"

namespace vx::test {

// A small registry whose values make every field of a built ship easy to
// tell apart.
inline DefRegistry small_registry() {
    DefRegistry registry;
    registry.register_capacitor(CapacitorDef{"cap", "Cap", 30, 80.0f, 0});
    registry.register_generator(GeneratorDef{"gen", "Gen", 40, 5.0f, 0});
    registry.register_shield(ShieldDef{"shield", "Shield", 20, 50.0f, 1.0f, 1.0f, 0.5f, 0});
    // Needed although the loadout never names it: mounts without a gun fall back to "laser", and
    // pricing aborts on an unknown gun.
    GunDef laser;
    laser.id = "laser";
    laser.cost = 7;
    registry.register_gun(laser);
    GunDef blaster;
    blaster.id = "blaster";
    blaster.cost = 11;
    registry.register_gun(blaster);
    MissileDef torpedo;
    torpedo.id = "torpedo";
    torpedo.cost = 3;
    registry.register_missile(torpedo);
    SpecialDef cloak;
    cloak.id = "cloak";
    cloak.cost = 100;
    cloak.kind = SpecialKind::Cloak;
    registry.register_special(cloak);
    SpecialDef flare;
    flare.id = "flare";
    flare.cost = 9;
    flare.kind = SpecialKind::Flare;
    registry.register_special(flare);

    ShipDef tri;
    tri.id = "tri";
    tri.cost = 1000;
    tri.gun_mounts = {{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}};
    tri.turret_mounts = {{-1.0f, -2.0f}};
    tri.max_structure = 200.0f;
    // 10 over 3 banks leaves a remainder, so the result 3 shows rounding down and differs from the
    // loadout's 4 and 2.
    tri.missile_capacity = 10;
    tri.missile_banks = 3;
    registry.register_ship(tri);
    // Copied once "tri" is complete, so only the id and the bank count differ.
    ShipDef bankless = tri;
    bankless.id = "bankless";
    bankless.missile_banks = 0;
    registry.register_ship(bankless);
    return registry;
}

// A loadout of the "tri" hull with one gun, no turret, two missile banks and
// a cloak.
inline ShipLoadout small_loadout() {
    ShipLoadout loadout;
    loadout.ship_def_id = "tri";
    loadout.shield_id = "shield";
    loadout.capacitor_id = "cap";
    loadout.generator_id = "gen";
    loadout.guns = {"blaster"};
    loadout.missiles = {{"torpedo", 4}, {"torpedo", 2}};
    loadout.specials = {{"cloak", 0}};
    return loadout;
}

}  // namespace vx::test
