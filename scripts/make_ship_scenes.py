#!/usr/bin/env python3
"""Writes the placeholder ship scenes, the ship effect scenes and their art
into game/.

One scene per hull of the built-in content table (core/def/content/ships.cpp),
sized by its collider radius, with one turret per turret mount; and the
effect scenes the ship visual loads by fixed path (damage spark, pings,
reshield and restruct, hardshield bubble, ship explosion). The output is
committed; run it again after changing the hull table:

    python3 scripts/make_ship_scenes.py
"""

import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
GAME = ROOT / "game"
SHIPS = ROOT / "core" / "def" / "content" / "ships.cpp"

THRUSTER_FRAMES = 5
EXPLOSION_FRAMES = 8


def write(rel, text):
    path = GAME / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def hulls():
    """(id, collider radius, turret mounts) of every hull row, in table order."""
    text = SHIPS.read_text()
    rows = re.split(r'\{\.id = ', text)[1:]
    out = []
    for row in rows:
        ship_id = re.match(r'"([a-z0-9_]+)"', row).group(1)
        radius = float(re.search(r'\.collider_radius = ([0-9.]+)f', row).group(1))
        mounts_text = re.search(r'\.turret_mounts = \{(.*?)\},\s*\.missile_mounts', row, re.S).group(1)
        mounts = [(float(x), float(y)) for x, y in
                  re.findall(r'\{(-?[0-9.]+)f, (-?[0-9.]+)f\}', mounts_text)]
        out.append((ship_id, radius, mounts))
    return out


def camel(name):
    return "".join(part.capitalize() for part in name.split("_"))


def frames(ids, loop, speed):
    entries = ", ".join(f'{{\n"duration": 1.0,\n"texture": ExtResource("{i}")\n}}' for i in ids)
    return (f'animations = [{{\n"frames": [{entries}],\n"loop": {str(loop).lower()},\n'
            f'"name": &"default",\n"speed": {speed}\n}}]\n')


# --- Art ---------------------------------------------------------------------

FACTION_COLOURS = {
    "human": "#8fa8c8", "tuskan": "#c8a060", "feral": "#a86c5c", "alkari": "#78b890",
}


def hull_art(ship_id, radius):
    size = int(round(radius * 2))
    colour = FACTION_COLOURS.get(ship_id.split("_")[0], "#b0b0b8")
    s = size
    # Nose up (-y), the way the hulls' gun mounts point.
    return svg(s, s, f'<polygon points="{s / 2},0 {s},{s} {s / 2},{s * 0.75} 0,{s}" '
                     f'fill="{colour}" stroke="#303040" stroke-width="1"/>')


def write_art():
    write("art/ships/shield.svg", svg(64, 64,
          '<circle cx="32" cy="32" r="30" fill="#4080ff" fill-opacity="0.25" '
          'stroke="#80b0ff" stroke-width="2"/>'))
    for k in range(THRUSTER_FRAMES):
        length = 2 + 3 * k
        write(f"art/ships/flame_{k}.svg", svg(6, 16,
              f'<polygon points="0,0 6,0 3,{length}" fill="#ffa030"/>'))
    write("art/ships/turret.svg", svg(10, 6,
          '<rect x="0" y="1" width="10" height="4" fill="#d0d0d0"/>'
          '<circle cx="3" cy="3" r="3" fill="#909090"/>'))
    write("art/effects/spark.svg", svg(6, 6,
          '<polygon points="3,0 4,2 6,3 4,4 3,6 2,4 0,3 2,2" fill="#ffe080"/>'))
    for name, colour in (("cloak_engage", "#a0a0ff"), ("cloak_disengage", "#ffffff"),
                         ("detector", "#60ff60"), ("reshield", "#40a0ff"), ("restruct", "#ffa040")):
        write(f"art/effects/{name}_ping.svg", svg(40, 40,
              f'<circle cx="20" cy="20" r="18" fill="none" stroke="{colour}" stroke-width="2"/>'))
    write("art/effects/hardshield_ring.svg", svg(48, 48,
          '<path d="M 24 2 A 22 22 0 0 1 46 24" fill="none" stroke="#fff06b" '
          'stroke-width="3" stroke-opacity="0.8"/>'
          '<circle cx="24" cy="24" r="22" fill="none" stroke="#fff06b" stroke-opacity="0.3"/>'))
    for k in range(EXPLOSION_FRAMES):
        r = 4 + 4 * k
        write(f"art/effects/explosion_{k}.svg", svg(64, 64,
              f'<circle cx="32" cy="32" r="{r}" fill="#ff8020" fill-opacity="{1 - k / 10:.2f}"/>'
              f'<circle cx="32" cy="32" r="{r / 2}" fill="#ffe060"/>'))


# --- Scenes --------------------------------------------------------------------

def ship_scene(ship_id, radius, mounts):
    lines = ['[gd_scene format=3]', '',
             f'[ext_resource type="Texture2D" path="res://art/ships/{ship_id}.svg" id="hull"]',
             '[ext_resource type="Texture2D" path="res://art/ships/shield.svg" id="shield"]',
             '[ext_resource type="Texture2D" path="res://art/ships/turret.svg" id="turret"]']
    lines += [f'[ext_resource type="Texture2D" path="res://art/ships/flame_{k}.svg" id="flame{k}"]'
              for k in range(THRUSTER_FRAMES)]
    lines += ['', '[sub_resource type="SpriteFrames" id="shield_frames"]',
              frames(["shield", "shield"], True, 5.0),
              '[sub_resource type="SpriteFrames" id="flame_frames"]',
              frames([f"flame{k}" for k in range(THRUSTER_FRAMES)], True, 5.0),
              f'[node name="{camel(ship_id)}" type="Node2D"]', '',
              '[node name="Sprite" type="Sprite2D" parent="."]',
              'texture = ExtResource("hull")', '',
              '[node name="Shield" type="AnimatedSprite2D" parent="Sprite"]',
              f'scale = Vector2({radius * 2.4 / 64:.4f}, {radius * 2.4 / 64:.4f})',
              'sprite_frames = SubResource("shield_frames")', '',
              '[node name="Thrusters" type="Node2D" parent="Sprite"]', '',
              '[node name="Thruster" type="AnimatedSprite2D" parent="Sprite/Thrusters"]',
              f'position = Vector2(0, {radius * 0.75 + 8:.1f})',
              'sprite_frames = SubResource("flame_frames")', '',
              '[node name="Turrets" type="Node2D" parent="Sprite"]', '']
    for n, (x, y) in enumerate(mounts, start=1):
        lines += [f'[node name="Turret{n}" type="VxTurret" parent="Sprite/Turrets"]',
                  f'position = Vector2({x:g}, {y:g})', '',
                  f'[node name="Barrel" type="Sprite2D" parent="Sprite/Turrets/Turret{n}"]',
                  'position = Vector2(3, 0)', 'texture = ExtResource("turret")', '',
                  f'[node name="FireLocation" type="Node2D" parent="Sprite/Turrets/Turret{n}"]',
                  'position = Vector2(10, 0)', '']
    return "\n".join(lines)


def texture_scene(root_name, art, child="Sprite", root_type="Node2D", extra=""):
    return f'''[gd_scene format=3]

[ext_resource type="Texture2D" path="res://{art}" id="art"]

[node name="{root_name}" type="{root_type}"]
{extra}
[node name="{child}" type="Sprite2D" parent="."]
texture = ExtResource("art")
'''


def write_scenes():
    for ship_id, radius, mounts in hulls():
        write(f"art/ships/{ship_id}.svg", hull_art(ship_id, radius))
        write(f"scenes/ships/{ship_id}.tscn", ship_scene(ship_id, radius, mounts))
    # The spark is its own sprite: four per ship, so one node each, not two.
    write("scenes/projectiles/damage_spark.tscn", '''[gd_scene format=3]

[ext_resource type="Texture2D" path="res://art/effects/spark.svg" id="art"]

[node name="DamageSpark" type="Sprite2D"]
texture = ExtResource("art")
''')
    # The pings scale their "Bullet" and are freed by the ship visual's tween.
    for name in ("cloak_engage", "cloak_disengage", "detector"):
        write(f"scenes/projectiles/{name}_ping.tscn",
              texture_scene(camel(name) + "Ping", f"art/effects/{name}_ping.svg", child="Bullet"))
    for name in ("reshield", "restruct"):
        write(f"scenes/projectiles/{name}.tscn",
              texture_scene(camel(name), f"art/effects/{name}_ping.svg", child="Bullet"))
    rings = "".join(f'''
[node name="Ring{k}" type="Sprite2D" parent="."]
scale = Vector2({0.6 + 0.2 * k:.1f}, {0.6 + 0.2 * k:.1f})
texture = ExtResource("ring")
''' for k in range(3))
    write("scenes/projectiles/hardshield.tscn", f'''[gd_scene format=3]

[ext_resource type="Texture2D" path="res://art/effects/hardshield_ring.svg" id="ring"]

[node name="Hardshield" type="VxHardshieldFx"]
{rings}''')
    ids = [f"boom{k}" for k in range(EXPLOSION_FRAMES)]
    ext = "\n".join(f'[ext_resource type="Texture2D" path="res://art/effects/explosion_{k}.svg" '
                    f'id="boom{k}"]' for k in range(EXPLOSION_FRAMES))
    write("scenes/vfx/ship_explosion.tscn", f'''[gd_scene format=3]

{ext}

[sub_resource type="SpriteFrames" id="boom_frames"]
{frames(ids, False, 12.0)}
[node name="ShipExplosion" type="Node2D"]

[node name="Explosion" type="AnimatedSprite2D" parent="."]
sprite_frames = SubResource("boom_frames")
autoplay = "default"
''')


if __name__ == "__main__":
    write_art()
    write_scenes()
