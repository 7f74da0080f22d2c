/*
 * Supplies the missile rows as one shared constant table. The effect of a row holds one of three
 * kinds: damage for the torp, stealth, mirv and seek rows, or a single value for the emp and
 * disrupter rows, which carry no damage block. Flight is described separately by speed, turn rate,
 * lifetime and the homing flag, so a new missile can combine an effect with either straight or
 * homing flight. Unlike the guns and the energy parts, these rows set no tier, and the table as a
 * whole is not ordered by cost.
 */
#include "core/def/content/builtin_content.hpp"

namespace vx {

// Turn rate and homing agree in every row: the eight straight missiles have 0 for both, the ten
// homing ones have 1 and a positive rate. A changed rate needs its degree note changed too: 65 *
// pi / 180 = 1.134464. Speed divided by turn rate gives the tightest circle: about 70 / 1.134464 =
// 62 units for seek1, but 50 / 0.61086524 = 82 for seek3, which is slower yet turns wider. Within
// a numbered family, each later row costs more and has a larger effect value, while its speed
// never rises and its cooldown never falls.
const std::vector<MissileDef>& builtin_missiles() {
    using Damage = WeaponEffect::Damage;
    using Disrupter = WeaponEffect::Disrupter;
    using Emp = WeaponEffect::Emp;
    // Damage missiles carry only an overflow value (shield, breach, hull, overflow). Turn rates
    // are the floats nearest to the degrees noted beside them, in radians per second; a missile
    // that does not home flies straight (turn rate 0).
    // clang-format off
    static const std::vector<MissileDef> rows{
        {.id = "torp1",      .name = "Torp I",        .cost = 500,   .effect = {Damage{0.0f, 0.0f, 0.0f, 1250.0f}}, .speed = 120.0f, .turn_rate = 0.0f,                      .lifetime = 8.0f,  .cooldown = 3.0f,  .radius = 2.4f, .homing = 0},
        {.id = "torp2",      .name = "Torp II",       .cost = 1500,  .effect = {Damage{0.0f, 0.0f, 0.0f, 2200.0f}}, .speed = 120.0f, .turn_rate = 0.0f,                      .lifetime = 11.0f, .cooldown = 3.5f,  .radius = 2.4f, .homing = 0},
        {.id = "torp3",      .name = "Torp III",      .cost = 2750,  .effect = {Damage{0.0f, 0.0f, 0.0f, 3400.0f}}, .speed = 100.0f, .turn_rate = 0.0f,                      .lifetime = 12.0f, .cooldown = 4.0f,  .radius = 2.4f, .homing = 0},
        {.id = "torp4",      .name = "Torp IV",       .cost = 4500,  .effect = {Damage{0.0f, 0.0f, 0.0f, 5500.0f}}, .speed = 90.0f,  .turn_rate = 0.0f,                      .lifetime = 15.0f, .cooldown = 4.0f,  .radius = 3.2f, .homing = 0},
        {.id = "stealth",    .name = "Stealth",       .cost = 4250,  .effect = {Damage{0.0f, 0.0f, 0.0f, 4500.0f}}, .speed = 120.0f, .turn_rate = 0.0f,                      .lifetime = 12.0f, .cooldown = 4.0f,  .radius = 4.0f, .homing = 0},
        {.id = "mirv1",      .name = "Mirv I",        .cost = 1400,  .effect = {Damage{0.0f, 0.0f, 0.0f, 2000.0f}}, .speed = 100.0f, .turn_rate = 0.0f,                      .lifetime = 7.0f,  .cooldown = 4.0f,  .radius = 2.0f, .homing = 0},
        {.id = "mirv2",      .name = "Mirv II",       .cost = 3000,  .effect = {Damage{0.0f, 0.0f, 0.0f, 4000.0f}}, .speed = 85.0f,  .turn_rate = 0.0f,                      .lifetime = 8.0f,  .cooldown = 6.0f,  .radius = 2.0f, .homing = 0},
        {.id = "mirv3",      .name = "Mirv III",      .cost = 5500,  .effect = {Damage{0.0f, 0.0f, 0.0f, 6500.0f}}, .speed = 70.0f,  .turn_rate = 0.0f,                      .lifetime = 9.0f,  .cooldown = 7.5f,  .radius = 2.0f, .homing = 0},
        {.id = "seek1",      .name = "Seek I",        .cost = 3500,  .effect = {Damage{0.0f, 0.0f, 0.0f, 2500.0f}}, .speed = 70.0f,  .turn_rate = 1.134464f   /* 65 deg */, .lifetime = 8.0f,  .cooldown = 6.5f,  .radius = 3.2f, .homing = 1},
        {.id = "seek2",      .name = "Seek II",       .cost = 5500,  .effect = {Damage{0.0f, 0.0f, 0.0f, 3950.0f}}, .speed = 60.0f,  .turn_rate = 0.9599311f  /* 55 deg */, .lifetime = 10.0f, .cooldown = 7.5f,  .radius = 3.2f, .homing = 1},
        {.id = "seek3",      .name = "Seek III",      .cost = 8500,  .effect = {Damage{0.0f, 0.0f, 0.0f, 5300.0f}}, .speed = 50.0f,  .turn_rate = 0.61086524f /* 35 deg */, .lifetime = 13.0f, .cooldown = 10.0f, .radius = 4.0f, .homing = 1},
        {.id = "seek_st",    .name = "Seek ST",       .cost = 7000,  .effect = {Damage{0.0f, 0.0f, 0.0f, 3500.0f}}, .speed = 55.0f,  .turn_rate = 0.7853982f  /* 45 deg */, .lifetime = 10.0f, .cooldown = 9.0f,  .radius = 4.0f, .homing = 1},
        {.id = "emp1",       .name = "EMP I",         .cost = 4000,  .effect = {Emp{3.0f}},                         .speed = 65.0f,  .turn_rate = 1.134464f   /* 65 deg */, .lifetime = 15.0f, .cooldown = 6.0f,  .radius = 3.2f, .homing = 1},
        {.id = "emp2",       .name = "EMP II",        .cost = 6000,  .effect = {Emp{6.0f}},                         .speed = 60.0f,  .turn_rate = 1.0471976f  /* 60 deg */, .lifetime = 12.0f, .cooldown = 7.0f,  .radius = 3.2f, .homing = 1},
        {.id = "emp3",       .name = "EMP III",       .cost = 8000,  .effect = {Emp{10.0f}},                        .speed = 50.0f,  .turn_rate = 0.9250245f  /* 53 deg */, .lifetime = 10.0f, .cooldown = 9.0f,  .radius = 3.2f, .homing = 1},
        {.id = "disrupter1", .name = "Disrupter I",   .cost = 8000,  .effect = {Disrupter{2.0f}},                   .speed = 60.0f,  .turn_rate = 0.9599311f  /* 55 deg */, .lifetime = 10.0f, .cooldown = 9.0f,  .radius = 3.2f, .homing = 1},
        {.id = "disrupter2", .name = "Disrupter II",  .cost = 14000, .effect = {Disrupter{4.0f}},                   .speed = 50.0f,  .turn_rate = 0.87266463f /* 50 deg */, .lifetime = 10.0f, .cooldown = 11.0f, .radius = 3.2f, .homing = 1},
        {.id = "disrupter3", .name = "Disrupter III", .cost = 20000, .effect = {Disrupter{5.5f}},                   .speed = 45.0f,  .turn_rate = 0.7853982f  /* 45 deg */, .lifetime = 10.0f, .cooldown = 15.0f, .radius = 4.8f, .homing = 1},
    };
    // clang-format on
    return rows;
}

}  // namespace vx
