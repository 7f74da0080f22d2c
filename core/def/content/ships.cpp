/*
 * Supplies the built-in ship table as one function-local static that callers share by const
 * reference. Data flows one way: the named lists of barred special ids are initialised first and
 * the rows then refer to them, so the hulls of a group follow one list instead of repeating it.
 * Mount coordinates, slot counts and tier caps are written separately in each row and have to be
 * kept in agreement by hand. Ids are plain strings, so a renamed special has to be followed here
 * too. If the rows go into a DefTable, a repeated id replaces the earlier record and keeps its
 * position.
 */
#include "core/def/content/builtin_content.hpp"

#include <string>

namespace vx {

// The first call builds the lists and rows; C++ makes concurrent first callers wait until that
// finishes, and later calls return the same vector. Designated initialisers must follow the member
// order of ShipDef, and a member left out silently takes its default. In each row gun_slots and
// turret_slots equal the number of gun and turret mounts, so adding a gun means changing both.
// Tier caps use zero-based tiers: human_scout's max_shield_tier of 2 is the tier of shield3. The
// braced elements are const, so the vector copies each row once while it is built.
const std::vector<ShipDef>& builtin_ships() {
    using Ids = std::vector<std::string>;
    // The special ids each group of hulls may not carry; the drone may carry almost nothing, the
    // developer hull anything.
    // clang-format off
    static const Ids kHumanRestricted{"drone_computer", "cloak1", "cloak2", "cloak3", "rapid_missile1", "rapid_missile2", "rapid_missile3", "hardshield1", "hardshield2", "hardshield3", "jump_drive", "drone2", "drone3"};
    // Used by the four tuskan_ rows. Two things differ from the human list above: the hardshield
    // ids are absent, so these hulls may carry them, and drone1 is added, so drone1 to drone3 are
    // barred where a human hull is barred only from drone2 and drone3. Each level of a special is
    // written as its own string, so barring cloaks takes cloak1, cloak2 and cloak3. A new level
    // needs its own entry in each list that should bar it; leaving it out permits it. The lists
    // must stand before rows, whose initialisers name them.
    static const Ids kTuskanRestricted{"drone_computer", "cloak1", "cloak2", "cloak3", "rapid_missile1", "rapid_missile2", "rapid_missile3", "jump_drive", "drone1", "drone2", "drone3"};
    // Serves feral_raider alone. It differs from the next list only by leaving out the three
    // rapid_missile ids, so the raider may carry them while the other feral hulls may not. Using
    // the next list for the raider would take rapid missiles from it; using this one for the
    // others would grant them to feral_freighter, feral_marauder and feral_assaulter. The
    // permission says nothing about how many missiles fit: the raider has two missile banks but a
    // missile_capacity of 3, the smallest value above zero in the table.
    static const Ids kFeralRaiderRestricted{"drone_computer", "hardshield1", "hardshield2", "hardshield3", "jump_drive", "drone1", "drone2", "drone3"};
    // Shared by feral_freighter, feral_marauder and feral_assaulter: the raider's 8 ids plus three
    // rapid_missile ids make 11. The cloak ids are absent here and in the raider's list, whereas
    // the human, tuskan and alkari lists bar them. The list decides which specials are allowed and
    // special_slots how many places there are, so the two change independently; these hulls have 3
    // slots each. Left and right mounts are not always mirror images: feral_freighter's guns sit
    // at (-6, -15) and (6, -16), so one side must not be computed from the other.
    static const Ids kFeralRestricted{"drone_computer", "rapid_missile1", "rapid_missile2", "rapid_missile3", "hardshield1", "hardshield2", "hardshield3", "jump_drive", "drone1", "drone2", "drone3"};
    // Shared by the four alkari_ rows. Cloaks, hardshields and the drone ids are barred, while
    // rapid_missile1 to rapid_missile3 are absent and therefore open. Turn rates are stored in
    // radians, so a new one is degrees times pi / 180: alkari_hauler's 45 degrees give 45 *
    // 0.01745329 = 0.7853982. Writing 45 directly would make the hull turn about 57 times too
    // fast. The mounts of alkari_death_wing are uneven, with guns at (-8, -20) and (8, -21) and
    // outer missiles at (-11, -21) and (12, -22), so its four missile banks need their coordinates
    // entered one by one.
    static const Ids kAlkariRestricted{"drone_computer", "cloak1", "cloak2", "cloak3", "hardshield1", "hardshield2", "hardshield3", "jump_drive", "drone1", "drone2", "drone3"};
    // Covers large_freighter, super_freighter, armed_freighter and also light_destroyer, so an
    // edit meant for cargo hulls reaches a warship as well. The human, tuskan and feral freighters
    // do not use it; they follow the lists of their own groups. All four hulls here have capital =
    // 1. Hardshields and the drone ids are left open, while cloaks, rapid missiles and the jump
    // drive are barred. The large and super freighters have an empty gun_mounts together with
    // gun_slots = 0, and carry turrets and missiles only; giving either a gun takes a coordinate
    // and a slot.
    static const Ids kFreighterRestricted{"drone_computer", "cloak1", "cloak2", "cloak3", "rapid_missile1", "rapid_missile2", "rapid_missile3", "jump_drive"};
    // Used by missile_destroyer only. It is the freighter list without the three rapid_missile
    // ids, 8 - 3 = 5 entries, so this hull may carry rapid missiles while light_destroyer, on the
    // freighter list, may not. The row fits that permission: four missile mounts with four banks,
    // a missile_capacity of 50, no gun mounts and two turrets. Moving the hull to the freighter
    // list would still compile and leave those figures unchanged, but it would bar the special
    // that separates the two lists.
    static const Ids kMissileDestroyerRestricted{"drone_computer", "cloak1", "cloak2", "cloak3", "jump_drive"};
    // Used by bird_of_prey only, and the counterpart of the list above: rapid missiles are barred
    // and cloaks are open, which makes it the one hull with capital = 1 that may carry a cloak.
    // Each of its four missile mounts lies at the x of a gun and 3 units higher in y, for example
    // a gun at (-9, -25) and a missile at (-9, -25 + 3) = (-9, -22). Moving a gun therefore means
    // moving its missile mount too if the pairs are to stay aligned. There are no turrets, so
    // turret_slots is 0.
    static const Ids kBirdOfPreyRestricted{"drone_computer", "rapid_missile1", "rapid_missile2", "rapid_missile3", "jump_drive"};
    // Shared by desolator and carrier. It is the only named list without jump_drive, so these two
    // hulls may carry one; dev_ship may as well, because its list is empty. Rapid missiles,
    // hardshields and the drone ids are open too, leaving just the drone computer and the cloaks
    // barred. Sharing this list does not make a hull a carrier: the carrier flag is set only in
    // the carrier row, while both rows set capital. Their max_shield_tier of 8 is the tier of
    // shield9, the last shield row, so a stronger shield would need this cap raised.
    static const Ids kHeavyCapitalRestricted{"drone_computer", "cloak1", "cloak2", "cloak3"};
    // Used by the drone only. Nine families of three levels, the jump drive and three drone ids
    // make 27 + 1 + 3 = 31 entries. Unlike the other named lists it omits drone_computer, so that
    // special stays open to this hull; copying the entry in from a neighbouring list would bar it.
    // The row has one missile bank but a missile_capacity of 0. Its max_shield_tier of 0 is the
    // tier of shield1, not a sign for no shield. The turn rate has no degree note: 2.443462 * 180
    // / pi is about 140 degrees.
    static const Ids kDroneRestricted{"cloak1", "cloak2", "cloak3", "stealth1", "stealth2", "stealth3", "restruct1", "restruct2", "restruct3", "reshield1", "reshield2", "reshield3", "mine1", "mine2", "mine3", "flare1", "flare2", "flare3", "pulsar1", "pulsar2", "pulsar3", "rapid_missile1", "rapid_missile2", "rapid_missile3", "hardshield1", "hardshield2", "hardshield3", "jump_drive", "drone1", "drone2", "drone3"};

    // Each row: identity and restricted specials; gun, turret and missile mounts as (x, y) in the
    // hull's own frame; flight and hull values (turn rates in rad/s, the floats nearest to the
    // degrees noted); flags, slot counts and tier limits. Slot counts and mount lists are separate
    // data: human_freighter has one missile bank but two missile mounts, and the middle gun mount
    // of alkari_chaser sits at x = -0.
    static const std::vector<ShipDef> rows{
        {.id = "human_scout",        .name = "Human Scout",        .restricted_specials = kHumanRestricted,
         .gun_mounts = {{-9.0f, -11.0f}, {9.0f, -11.0f}},                                    .turret_mounts = {},                                                                   .missile_mounts = {{0.0f, -19.0f}},
         .cost = 75000,     .acceleration = 40.0f,  .afterburner_speed = 115.0f, .turn_slowdown = 0.4f, .max_velocity = 95.0f,  .turn_rate = 1.5707964f /* 90 deg */,  .max_structure = 1000.0f,   .collider_radius = 11.6f, .cargo_slots = 40,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 2, .max_generator_tier = 3,  .max_shield_tier = 2, .max_gun_tier = 2,  .missile_capacity = 6,  .gun_slots = 2, .missile_banks = 1, .turret_slots = 0},
        {.id = "human_frigate",      .name = "Human Frigate",      .restricted_specials = kHumanRestricted,
         .gun_mounts = {{-7.0f, -15.0f}, {0.0f, -18.0f}, {7.0f, -15.0f}},                    .turret_mounts = {},                                                                   .missile_mounts = {{-4.0f, -16.0f}, {4.0f, -16.0f}},
         .cost = 250000,    .acceleration = 40.0f,  .afterburner_speed = 110.0f, .turn_slowdown = 0.4f, .max_velocity = 90.0f,  .turn_rate = 1.5707964f /* 90 deg */,  .max_structure = 1500.0f,   .collider_radius = 11.6f, .cargo_slots = 70,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 3, .max_generator_tier = 4,  .max_shield_tier = 3, .max_gun_tier = 5,  .missile_capacity = 6,  .gun_slots = 3, .missile_banks = 2, .turret_slots = 0},
        {.id = "human_freighter",    .name = "Human Freighter",    .restricted_specials = kHumanRestricted,
         .gun_mounts = {{-8.0f, -14.0f}, {8.0f, -14.0f}},                                    .turret_mounts = {{-2.0f, 0.0f}},                                                      .missile_mounts = {{-4.0f, -16.0f}, {3.0f, -16.0f}},
         .cost = 450000,    .acceleration = 35.0f,  .afterburner_speed = 95.0f,  .turn_slowdown = 0.4f, .max_velocity = 80.0f,  .turn_rate = 1.3089969f /* 75 deg */,  .max_structure = 5000.0f,   .collider_radius = 10.4f, .cargo_slots = 250,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 6,  .max_shield_tier = 4, .max_gun_tier = 5,  .missile_capacity = 12, .gun_slots = 2, .missile_banks = 1, .turret_slots = 1},
        {.id = "human_hornet",       .name = "Human Hornet",       .restricted_specials = kHumanRestricted,
         .gun_mounts = {{-10.0f, -16.0f}, {-6.0f, -18.0f}, {6.0f, -18.0f}, {10.0f, -16.0f}}, .turret_mounts = {},                                                                   .missile_mounts = {{-3.0f, -18.0f}, {3.0f, -18.0f}},
         .cost = 1250000,   .acceleration = 38.0f,  .afterburner_speed = 98.0f,  .turn_slowdown = 0.4f, .max_velocity = 83.0f,  .turn_rate = 1.8325957f /* 105 deg */, .max_structure = 7500.0f,   .collider_radius = 12.4f, .cargo_slots = 50,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 6,  .max_shield_tier = 5, .max_gun_tier = 6,  .missile_capacity = 6,  .gun_slots = 4, .missile_banks = 2, .turret_slots = 0},
        {.id = "tuskan_scout",       .name = "Tuskan Scout",       .restricted_specials = kTuskanRestricted,
         .gun_mounts = {{-4.0f, -14.0f}, {4.0f, -14.0f}},                                    .turret_mounts = {},                                                                   .missile_mounts = {{0.0f, -15.0f}},
         .cost = 70000,     .acceleration = 50.0f,  .afterburner_speed = 105.0f, .turn_slowdown = 0.4f, .max_velocity = 95.0f,  .turn_rate = 1.4835298f /* 85 deg */,  .max_structure = 1500.0f,   .collider_radius = 11.2f, .cargo_slots = 30,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 4, .max_generator_tier = 4,  .max_shield_tier = 2, .max_gun_tier = 2,  .missile_capacity = 5,  .gun_slots = 2, .missile_banks = 1, .turret_slots = 0},
        {.id = "tuskan_freighter",   .name = "Tuskan Freighter",   .restricted_specials = kTuskanRestricted,
         .gun_mounts = {{0.0f, -16.0f}},                                                     .turret_mounts = {{0.0f, -6.0f}, {0.0f, 7.0f}},                                        .missile_mounts = {{0.0f, -16.0f}},
         .cost = 950000,    .acceleration = 25.0f,  .afterburner_speed = 93.0f,  .turn_slowdown = 0.4f, .max_velocity = 78.0f,  .turn_rate = 1.2217305f /* 70 deg */,  .max_structure = 5000.0f,   .collider_radius = 13.6f, .cargo_slots = 400,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 6,  .max_shield_tier = 4, .max_gun_tier = 5,  .missile_capacity = 10, .gun_slots = 1, .missile_banks = 1, .turret_slots = 2},
        {.id = "tuskan_interceptor", .name = "Tuskan Interceptor", .restricted_specials = kTuskanRestricted,
         .gun_mounts = {{-8.0f, -15.0f}, {-5.0f, -17.0f}, {8.0f, -15.0f}, {5.0f, -17.0f}},   .turret_mounts = {},                                                                   .missile_mounts = {{-4.0f, -17.0f}, {4.0f, -17.0f}},
         .cost = 600000,    .acceleration = 38.0f,  .afterburner_speed = 103.0f, .turn_slowdown = 0.3f, .max_velocity = 85.0f,  .turn_rate = 1.4835298f /* 85 deg */,  .max_structure = 3500.0f,   .collider_radius = 11.6f, .cargo_slots = 5,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 5,  .max_shield_tier = 4, .max_gun_tier = 6,  .missile_capacity = 8,  .gun_slots = 4, .missile_banks = 2, .turret_slots = 0},
        {.id = "tuskan_avenger",     .name = "Tuskan Avenger",     .restricted_specials = kTuskanRestricted,
         .gun_mounts = {{-5.0f, -22.0f}, {5.0f, -22.0f}},                                    .turret_mounts = {{2.0f, -10.0f}, {2.0f, 10.0f}},                                      .missile_mounts = {{-9.0f, -21.0f}, {8.0f, -21.0f}},
         .cost = 1955000,   .acceleration = 33.0f,  .afterburner_speed = 88.0f,  .turn_slowdown = 0.4f, .max_velocity = 75.0f,  .turn_rate = 1.2217305f /* 70 deg */,  .max_structure = 21000.0f,  .collider_radius = 17.6f, .cargo_slots = 150,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 7, .max_generator_tier = 6,  .max_shield_tier = 5, .max_gun_tier = 7,  .missile_capacity = 10, .gun_slots = 2, .missile_banks = 2, .turret_slots = 2},
        {.id = "feral_raider",       .name = "Feral Raider",       .restricted_specials = kFeralRaiderRestricted,
         .gun_mounts = {{-8.0f, -12.0f}, {8.0f, -12.0f}},                                    .turret_mounts = {},                                                                   .missile_mounts = {{-2.0f, -16.0f}, {2.0f, -16.0f}},
         .cost = 140000,    .acceleration = 60.0f,  .afterburner_speed = 102.0f, .turn_slowdown = 0.2f, .max_velocity = 90.0f,  .turn_rate = 1.5707964f /* 90 deg */,  .max_structure = 2500.0f,   .collider_radius = 10.4f, .cargo_slots = 30,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 4, .max_generator_tier = 4,  .max_shield_tier = 2, .max_gun_tier = 2,  .missile_capacity = 3,  .gun_slots = 2, .missile_banks = 2, .turret_slots = 0},
        {.id = "feral_freighter",    .name = "Feral Freighter",    .restricted_specials = kFeralRestricted,
         .gun_mounts = {{-6.0f, -15.0f}, {6.0f, -16.0f}},                                    .turret_mounts = {{-5.0f, -9.0f}, {-5.0f, 9.0f}},                                      .missile_mounts = {{0.0f, -17.0f}},
         .cost = 2250000,   .acceleration = 30.0f,  .afterburner_speed = 87.0f,  .turn_slowdown = 0.5f, .max_velocity = 73.0f,  .turn_rate = 1.134464f /* 65 deg */,   .max_structure = 6000.0f,   .collider_radius = 13.6f, .cargo_slots = 1000,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 5,  .max_shield_tier = 4, .max_gun_tier = 5,  .missile_capacity = 10, .gun_slots = 2, .missile_banks = 1, .turret_slots = 2},
        {.id = "feral_marauder",     .name = "Feral Marauder",     .restricted_specials = kFeralRestricted,
         .gun_mounts = {{-9.0f, -15.0f}, {9.0f, -15.0f}},                                    .turret_mounts = {{-3.0f, -6.0f}, {-3.0f, 6.0f}},                                      .missile_mounts = {{-2.0f, -20.0f}, {2.0f, -20.0f}},
         .cost = 1650000,   .acceleration = 50.0f,  .afterburner_speed = 97.0f,  .turn_slowdown = 0.2f, .max_velocity = 85.0f,  .turn_rate = 1.2217305f /* 70 deg */,  .max_structure = 5500.0f,   .collider_radius = 12.4f, .cargo_slots = 70,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 5,  .max_shield_tier = 4, .max_gun_tier = 6,  .missile_capacity = 6,  .gun_slots = 2, .missile_banks = 2, .turret_slots = 2},
        {.id = "feral_assaulter",    .name = "Feral Assaulter",    .restricted_specials = kFeralRestricted,
         .gun_mounts = {{-11.0f, -14.0f}, {-7.0f, -22.0f}, {7.0f, -22.0f}, {11.0f, -14.0f}}, .turret_mounts = {},                                                                   .missile_mounts = {{-2.0f, -22.0f}, {2.0f, -22.0f}},
         .cost = 2750000,   .acceleration = 40.0f,  .afterburner_speed = 103.0f, .turn_slowdown = 0.3f, .max_velocity = 86.0f,  .turn_rate = 1.0471976f /* 60 deg */,  .max_structure = 5500.0f,   .collider_radius = 15.2f, .cargo_slots = 200,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 5, .max_generator_tier = 6,  .max_shield_tier = 4, .max_gun_tier = 6,  .missile_capacity = 10, .gun_slots = 4, .missile_banks = 2, .turret_slots = 0},
        {.id = "alkari_runner",      .name = "Alkari Runner",      .restricted_specials = kAlkariRestricted,
         .gun_mounts = {{0.0f, -16.0f}},                                                     .turret_mounts = {{2.0f, 0.0f}},                                                       .missile_mounts = {{-6.0f, -16.0f}, {6.0f, -16.0f}},
         .cost = 795000,    .acceleration = 60.0f,  .afterburner_speed = 130.0f, .turn_slowdown = 0.4f, .max_velocity = 115.0f, .turn_rate = 1.3962634f /* 80 deg */,  .max_structure = 2000.0f,   .collider_radius = 9.6f,  .cargo_slots = 30,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 4, .max_generator_tier = 3,  .max_shield_tier = 2, .max_gun_tier = 5,  .missile_capacity = 4,  .gun_slots = 1, .missile_banks = 2, .turret_slots = 1},
        {.id = "alkari_hauler",      .name = "Alkari Hauler",      .restricted_specials = kAlkariRestricted,
         .gun_mounts = {{0.0f, -20.0f}},                                                     .turret_mounts = {{5.0f, -11.0f}, {14.0f, 0.0f}, {5.0f, 11.0f}},                       .missile_mounts = {{-5.0f, -20.0f}, {5.0f, -20.0f}},
         .cost = 3595000,   .acceleration = 30.0f,  .afterburner_speed = 87.0f,  .turn_slowdown = 0.6f, .max_velocity = 65.0f,  .turn_rate = 0.7853982f /* 45 deg */,  .max_structure = 12000.0f,  .collider_radius = 13.2f, .cargo_slots = 1500,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 6, .max_generator_tier = 7,  .max_shield_tier = 5, .max_gun_tier = 7,  .missile_capacity = 4,  .gun_slots = 1, .missile_banks = 2, .turret_slots = 3},
        {.id = "alkari_chaser",      .name = "Alkari Chaser",      .restricted_specials = kAlkariRestricted,
         .gun_mounts = {{-6.0f, -18.0f}, {-0.0f, -18.0f}, {6.0f, -18.0f}},                   .turret_mounts = {{-7.0f, 0.0f}},                                                      .missile_mounts = {{-3.0f, -18.0f}, {3.0f, -18.0f}},
         .cost = 2795000,   .acceleration = 80.0f,  .afterburner_speed = 110.0f, .turn_slowdown = 0.3f, .max_velocity = 100.0f, .turn_rate = 1.3089969f /* 75 deg */,  .max_structure = 7000.0f,   .collider_radius = 11.6f, .cargo_slots = 70,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 6, .max_generator_tier = 6,  .max_shield_tier = 5, .max_gun_tier = 6,  .missile_capacity = 8,  .gun_slots = 3, .missile_banks = 2, .turret_slots = 1},
        {.id = "alkari_death_wing",  .name = "Alkari Death Wing",  .restricted_specials = kAlkariRestricted,
         .gun_mounts = {{-8.0f, -20.0f}, {0.0f, -23.0f}, {8.0f, -21.0f}},                    .turret_mounts = {},                                                                   .missile_mounts = {{-11.0f, -21.0f}, {-5.0f, -19.0f}, {6.0f, -19.0f}, {12.0f, -22.0f}},
         .cost = 4595000,   .acceleration = 30.0f,  .afterburner_speed = 87.0f,  .turn_slowdown = 0.4f, .max_velocity = 75.0f,  .turn_rate = 1.0471976f /* 60 deg */,  .max_structure = 10500.0f,  .collider_radius = 13.2f, .cargo_slots = 200,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 6, .max_generator_tier = 7,  .max_shield_tier = 4, .max_gun_tier = 7,  .missile_capacity = 6,  .gun_slots = 3, .missile_banks = 4, .turret_slots = 0},
        {.id = "large_freighter",    .name = "Large Freighter",    .restricted_specials = kFreighterRestricted,
         .gun_mounts = {},                                                                   .turret_mounts = {{-13.0f, -3.0f}, {-13.0f, 3.0f}, {12.0f, 0.0f}},                     .missile_mounts = {{0.0f, -29.0f}},
         .cost = 8000000,   .acceleration = 20.0f,  .afterburner_speed = 88.0f,  .turn_slowdown = 0.5f, .max_velocity = 85.0f,  .turn_rate = 0.87266463f /* 50 deg */, .max_structure = 30000.0f,  .collider_radius = 19.2f, .cargo_slots = 5000,
         .capital = 1, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 7, .max_generator_tier = 8,  .max_shield_tier = 5, .max_gun_tier = 9,  .missile_capacity = 30, .gun_slots = 0, .missile_banks = 1, .turret_slots = 3},
        {.id = "super_freighter",    .name = "Super Freighter",    .restricted_specials = kFreighterRestricted,
         .gun_mounts = {},                                                                   .turret_mounts = {{-18.0f, -7.0f}, {26.0f, -6.0f}, {26.0f, 6.0f}, {-18.0f, 7.0f}},     .missile_mounts = {{-7.0f, -37.0f}, {6.0f, -38.0f}},
         .cost = 52000000,  .acceleration = 15.0f,  .afterburner_speed = 82.0f,  .turn_slowdown = 0.7f, .max_velocity = 75.0f,  .turn_rate = 0.6981317f /* 40 deg */,  .max_structure = 68000.0f,  .collider_radius = 32.0f, .cargo_slots = 14000,
         .capital = 1, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 8, .max_generator_tier = 9,  .max_shield_tier = 8, .max_gun_tier = 9,  .missile_capacity = 30, .gun_slots = 0, .missile_banks = 2, .turret_slots = 4},
        {.id = "armed_freighter",    .name = "Armed Freighter",    .restricted_specials = kFreighterRestricted,
         .gun_mounts = {{-12.0f, -32.0f}, {12.0f, -32.0f}},                                  .turret_mounts = {{-11.0f, 0.0f}, {4.0f, 0.0f}},                                       .missile_mounts = {{-6.0f, -32.0f}, {6.0f, -32.0f}},
         .cost = 26000000,  .acceleration = 25.0f,  .afterburner_speed = 88.0f,  .turn_slowdown = 0.5f, .max_velocity = 80.0f,  .turn_rate = 0.87266463f /* 50 deg */, .max_structure = 43000.0f,  .collider_radius = 24.0f, .cargo_slots = 7000,
         .capital = 1, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 7, .max_generator_tier = 9,  .max_shield_tier = 5, .max_gun_tier = 9,  .missile_capacity = 30, .gun_slots = 2, .missile_banks = 2, .turret_slots = 2},
        {.id = "light_destroyer",    .name = "Light Destroyer",    .restricted_specials = kFreighterRestricted,
         .gun_mounts = {{-12.0f, -27.0f}, {12.0f, -27.0f}},                                  .turret_mounts = {{3.0f, 0.0f}, {-8.0f, 0.0f}},                                        .missile_mounts = {{-6.0f, -30.0f}, {6.0f, -30.0f}},
         .cost = 19000000,  .acceleration = 25.0f,  .afterburner_speed = 88.0f,  .turn_slowdown = 0.4f, .max_velocity = 75.0f,  .turn_rate = 1.0471976f /* 60 deg */,  .max_structure = 41000.0f,  .collider_radius = 20.8f, .cargo_slots = 2000,
         .capital = 1, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 8, .max_generator_tier = 9,  .max_shield_tier = 5, .max_gun_tier = 10, .missile_capacity = 15, .gun_slots = 2, .missile_banks = 2, .turret_slots = 2},
        {.id = "missile_destroyer",  .name = "Missile Destroyer",  .restricted_specials = kMissileDestroyerRestricted,
         .gun_mounts = {},                                                                   .turret_mounts = {{-9.0f, 0.0f}, {3.0f, 0.0f}},                                        .missile_mounts = {{-17.0f, -20.0f}, {-12.0f, -20.0f}, {12.0f, -20.0f}, {17.0f, -20.0f}},
         .cost = 26000000,  .acceleration = 25.0f,  .afterburner_speed = 85.0f,  .turn_slowdown = 0.3f, .max_velocity = 73.0f,  .turn_rate = 1.2217305f /* 70 deg */,  .max_structure = 38000.0f,  .collider_radius = 20.8f, .cargo_slots = 1500,
         .capital = 1, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 8, .max_generator_tier = 9,  .max_shield_tier = 7, .max_gun_tier = 9,  .missile_capacity = 50, .gun_slots = 0, .missile_banks = 4, .turret_slots = 2},
        {.id = "bird_of_prey",       .name = "Bird of Prey",       .restricted_specials = kBirdOfPreyRestricted,
         .gun_mounts = {{-14.0f, -17.0f}, {-9.0f, -25.0f}, {9.0f, -25.0f}, {14.0f, -17.0f}}, .turret_mounts = {},                                                                   .missile_mounts = {{-14.0f, -14.0f}, {-9.0f, -22.0f}, {9.0f, -22.0f}, {14.0f, -14.0f}},
         .cost = 63000000,  .acceleration = 15.0f,  .afterburner_speed = 110.0f, .turn_slowdown = 0.5f, .max_velocity = 70.0f,  .turn_rate = 1.134464f /* 65 deg */,   .max_structure = 45000.0f,  .collider_radius = 22.0f, .cargo_slots = 100,
         .capital = 1, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 8, .max_generator_tier = 9,  .max_shield_tier = 7, .max_gun_tier = 9,  .missile_capacity = 15, .gun_slots = 4, .missile_banks = 4, .turret_slots = 0},
        {.id = "desolator",          .name = "Desolator",          .restricted_specials = kHeavyCapitalRestricted,
         .gun_mounts = {{-10.0f, -30.0f}, {10.0f, -30.0f}},                                  .turret_mounts = {{-13.0f, -18.0f}, {9.0f, -17.0f}, {-13.0f, 18.0f}, {9.0f, 17.0f}},   .missile_mounts = {{-7.0f, -32.0f}, {-3.0f, -32.0f}, {2.0f, -32.0f}, {6.0f, -32.0f}},
         .cost = 145000000, .acceleration = 10.0f,  .afterburner_speed = 73.0f,  .turn_slowdown = 0.6f, .max_velocity = 62.0f,  .turn_rate = 0.7853982f /* 45 deg */,  .max_structure = 165000.0f, .collider_radius = 25.2f, .cargo_slots = 5000,
         .capital = 1, .carrier = 0, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 9, .max_generator_tier = 10, .max_shield_tier = 8, .max_gun_tier = 10, .missile_capacity = 40, .gun_slots = 2, .missile_banks = 4, .turret_slots = 4},
        {.id = "carrier",            .name = "Carrier",            .restricted_specials = kHeavyCapitalRestricted,
         .gun_mounts = {{-20.0f, -30.0f}, {20.0f, -30.0f}},                                  .turret_mounts = {{-11.0f, -18.0f}, {11.0f, -18.0f}, {-11.0f, 18.0f}, {11.0f, 18.0f}}, .missile_mounts = {{-11.0f, -33.0f}, {-4.0f, -33.0f}, {4.0f, -33.0f}, {11.0f, -33.0f}},
         .cost = 320000000, .acceleration = 8.0f,   .afterburner_speed = 65.0f,  .turn_slowdown = 0.7f, .max_velocity = 58.0f,  .turn_rate = 0.61086524f /* 35 deg */, .max_structure = 250000.0f, .collider_radius = 25.2f, .cargo_slots = 7500,
         .capital = 1, .carrier = 1, .purchasable = 1, .special_slots = 3, .max_capacitor_tier = 9, .max_generator_tier = 10, .max_shield_tier = 8, .max_gun_tier = 10, .missile_capacity = 40, .gun_slots = 2, .missile_banks = 4, .turret_slots = 4},
        {.id = "drone",              .name = "Drone",              .restricted_specials = kDroneRestricted,
         .gun_mounts = {{-1.0f, -9.0f}, {1.0f, -9.0f}},                                      .turret_mounts = {},                                                                   .missile_mounts = {{0.0f, 0.0f}},
         .cost = 0,         .acceleration = 110.0f, .afterburner_speed = 200.0f, .turn_slowdown = 0.1f, .max_velocity = 150.0f, .turn_rate = 2.443462f,                .max_structure = 100.0f,    .collider_radius = 8.0f,  .cargo_slots = 1,
         .capital = 0, .carrier = 0, .purchasable = 0, .special_slots = 3, .max_capacitor_tier = 0, .max_generator_tier = 0,  .max_shield_tier = 0, .max_gun_tier = 6,  .missile_capacity = 0,  .gun_slots = 2, .missile_banks = 1, .turret_slots = 0},
        {.id = "dev_ship",           .name = "Dev Ship",           .restricted_specials = {},
         .gun_mounts = {{-10.0f, -16.0f}, {-6.0f, -18.0f}, {6.0f, -18.0f}, {10.0f, -16.0f}}, .turret_mounts = {},                                                                   .missile_mounts = {{-3.0f, -18.0f}, {3.0f, -18.0f}},
         .cost = 100,       .acceleration = 38.0f,  .afterburner_speed = 500.0f, .turn_slowdown = 0.4f, .max_velocity = 350.0f, .turn_rate = 1.8325957f /* 105 deg */, .max_structure = 999999.0f, .collider_radius = 12.4f, .cargo_slots = 100,
         .capital = 0, .carrier = 0, .purchasable = 1, .special_slots = 4, .max_capacitor_tier = 9, .max_generator_tier = 10, .max_shield_tier = 8, .max_gun_tier = 11, .missile_capacity = 50, .gun_slots = 4, .missile_banks = 2, .turret_slots = 0},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
