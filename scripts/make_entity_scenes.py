#!/usr/bin/env python3
"""Writes the placeholder scenes and art of the station, projectile, mine,
flare, squad base and wreck visuals into game/.

The ids come from the built-in content tables (core/def/content/*.cpp), so a
new gun, missile, special or hull gets its scene the next time this runs.
The output is committed; run it again after changing the tables:

    python3 scripts/make_entity_scenes.py
"""

import math
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parent.parent
GAME = ROOT / "game"
CONTENT = ROOT / "core" / "def" / "content"


def ids_of(table, kind=None):
    """The `.id` values of a content table, in row order, optionally only the
    rows of one special kind."""
    text = (CONTENT / table).read_text()
    if kind is None:
        return re.findall(r'\.id = "([a-z0-9_]+)"', text)
    out = []
    for line in text.splitlines():
        m = re.search(r'\.id = "([a-z0-9_]+)"', line)
        if m and f"SpecialKind::{kind}," in line:
            out.append(m.group(1))
    return out


def write(rel, text):
    path = GAME / rel
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text)


def svg(width, height, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
            f'viewBox="0 0 {width} {height}">\n{body}\n</svg>\n')


def hue(index, count):
    """An RGB hex colour spread around the colour wheel."""
    h = (index / max(count, 1)) * 6.0
    c = 0.8
    x = c * (1 - abs(h % 2 - 1))
    r, g, b = [(c, x, 0), (x, c, 0), (0, c, x), (0, x, c), (x, 0, c), (c, 0, x)][int(h) % 6]
    return "#{:02x}{:02x}{:02x}".format(*(int((v + 0.2) * 255) for v in (r, g, b)))


def texture_scene(root_name, art, extra_nodes="", bullet=False, root_type="Node2D"):
    """A Node2D root showing one texture, as "Bullet" when the visual scales it."""
    child = "Bullet" if bullet else "Sprite"
    return f'''[gd_scene load_steps=2 format=3]

[ext_resource type="Texture2D" path="res://{art}" id="1_art"]

[node name="{root_name}" type="{root_type}"]

[node name="{child}" type="Sprite2D" parent="."]
texture = ExtResource("1_art")
{extra_nodes}'''


def camel(name):
    return "".join(part.capitalize() for part in name.split("_"))


# --- Projectiles -----------------------------------------------------------

def gun_art(colour):
    return svg(12, 4, f'<rect x="0" y="0" width="12" height="4" rx="2" fill="{colour}"/>')


def missile_art(colour):
    return svg(14, 6, f'<polygon points="0,0 10,0 14,3 10,6 0,6" fill="{colour}"/>'
                      '<rect x="0" y="2" width="3" height="2" fill="#ffb000"/>')


def write_projectiles():
    guns = ids_of("guns.cpp")
    for i, gun in enumerate(guns):
        write(f"art/projectiles/gun_{gun}.svg", gun_art(hue(i, len(guns))))
        write(f"scenes/projectiles/{gun}.tscn",
              texture_scene(camel(gun), f"art/projectiles/gun_{gun}.svg"))
    missiles = ids_of("missiles.cpp")
    for i, missile in enumerate(missiles):
        write(f"art/projectiles/missile_{missile}.svg", missile_art(hue(i, len(missiles))))
        write(f"scenes/missiles/{missile}.tscn",
              texture_scene(camel(missile), f"art/projectiles/missile_{missile}.svg"))

    write("art/projectiles/flare.svg", svg(10, 10,
          '<circle cx="5" cy="5" r="4" fill="#fff2a0"/>'
          '<rect x="4" y="0" width="2" height="10" fill="#ffffff"/>'))
    for flare in ids_of("specials.cpp", "Flare"):
        write(f"scenes/projectiles/{flare}.tscn", texture_scene(camel(flare), "art/projectiles/flare.svg"))

    # A ring of radius 300 at scale 1: a pulsar's "Bullet" is scaled to its
    # radius, and the mine's detonation ring (pulsar3) runs from 0.03 to 0.1.
    write("art/projectiles/pulse_ring.svg", svg(620, 620,
          '<circle cx="310" cy="310" r="300" fill="none" stroke="#80d0ff" stroke-width="16"/>'))
    for pulsar in ids_of("specials.cpp", "Pulsar"):
        write(f"scenes/projectiles/{pulsar}.tscn",
              texture_scene(camel(pulsar), "art/projectiles/pulse_ring.svg", bullet=True))

    write("art/projectiles/mine.svg", svg(14, 14,
          '<circle cx="7" cy="7" r="5" fill="#d03030"/>'
          '<rect x="6" y="0" width="2" height="14" fill="#f0f0f0"/>'
          '<rect x="0" y="6" width="14" height="2" fill="#f0f0f0"/>'))
    for mine in ids_of("specials.cpp", "Mines"):
        write(f"scenes/projectiles/{mine}.tscn",
              texture_scene(camel(mine), "art/projectiles/mine.svg", bullet=True))


# --- Ship artwork of the wrecks -------------------------------------------

def hull_art(index, count):
    colour = hue(index, count)
    return svg(32, 32, f'<polygon points="30,16 4,4 10,16 4,28" fill="{colour}"/>'
                       '<circle cx="16" cy="16" r="3" fill="#ffffff"/>')


def write_hulls():
    ships = ids_of("ships.cpp")
    for i, ship in enumerate(ships):
        write(f"resources/art/ships/hull_{ship}.svg", hull_art(i, len(ships)))


# --- Stations ---------------------------------------------------------------

LABEL_SETTINGS = '''[sub_resource type="LabelSettings" id="LabelSettings_{name}"]
font_size = 11
font_color = Color(1, 1, 1, 1)
'''


def label_node(name, top):
    return f'''
[node name="{name}" type="Label" parent="."]
offset_left = -80.0
offset_top = {top:.1f}
offset_right = 80.0
offset_bottom = {top + 16:.1f}
horizontal_alignment = 1
label_settings = SubResource("LabelSettings_{name}")
'''


def station_art(radius, colour, spokes):
    size = 2 * radius + 4
    c = size / 2
    body = [f'<circle cx="{c}" cy="{c}" r="{radius * 0.55:.1f}" fill="{colour}"/>']
    for k in range(spokes):
        a = 2 * math.pi * k / spokes
        x, y = c + math.cos(a) * radius * 0.9, c + math.sin(a) * radius * 0.9
        body.append(f'<line x1="{c}" y1="{c}" x2="{x:.1f}" y2="{y:.1f}" stroke="{colour}" stroke-width="6"/>')
        body.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{radius * 0.12:.1f}" fill="{colour}"/>')
    body.append(f'<circle cx="{c}" cy="{c}" r="{radius * 0.2:.1f}" fill="#1a1a2a"/>')
    return svg(size, size, "\n".join(body))


def write_stations():
    write("art/stations/docking_ring.svg", svg(84, 84,
          '<circle cx="42" cy="42" r="38" fill="none" stroke="#ffffff" stroke-width="4" '
          'stroke-dasharray="12 6"/>'))
    write("art/stations/shield.svg", svg(150, 150,
          '<circle cx="75" cy="75" r="72" fill="#60c0ff" fill-opacity="0.25" stroke="#a0e0ff" '
          'stroke-width="3"/>'))
    write("art/stations/turret.svg", svg(16, 10,
          '<rect x="0" y="1" width="10" height="8" rx="2" fill="#c0c0c8"/>'
          '<rect x="8" y="4" width="8" height="2" fill="#e0e0e8"/>'))
    write("art/stations/ruined_base.svg", svg(110, 110,
          '<polygon points="20,40 50,10 70,30 95,25 90,70 60,95 35,85 12,65" fill="#4a4040"/>'
          '<polygon points="40,45 60,40 65,60 45,68" fill="#2a2020"/>'))
    shades = ["#8090a0", "#90a0b0", "#a0b0c0", "#b0c0d0"]
    for level in range(1, 5):
        art = f"art/stations/generic_base{level}.svg"
        write(art, station_art(56, shades[level - 1], 3 + level))
        # Turret nodes need the turret class of the extension.
        turrets = level + 1 if (ROOT / "extension/entities/turret.hpp").exists() else 0
        turret_nodes = []
        for k in range(turrets):
            a = 2 * math.pi * (k + 0.5) / turrets
            turret_nodes.append(f'''
[node name="Turret{k + 1}" type="VxTurret" parent="Turrets"]
position = Vector2({math.cos(a) * 44:.1f}, {math.sin(a) * 44:.1f})

[node name="Gun" type="Sprite2D" parent="Turrets/Turret{k + 1}"]
texture = ExtResource("5_turret")

[node name="FireLocation" type="Node2D" parent="Turrets/Turret{k + 1}"]
position = Vector2(8, 0)
''')
        write(f"scenes/stations/generic_base{level}.tscn", f'''[gd_scene load_steps=8 format=3]

[ext_resource type="Texture2D" path="res://{art}" id="1_body"]
[ext_resource type="Texture2D" path="res://art/stations/docking_ring.svg" id="2_ring"]
[ext_resource type="Texture2D" path="res://art/stations/shield.svg" id="3_shield"]
[ext_resource type="Texture2D" path="res://art/stations/turret.svg" id="5_turret"]

{LABEL_SETTINGS.format(name="TopLabel")}
{LABEL_SETTINGS.format(name="BottomLabel")}
[node name="GenericBase{level}" type="Node2D"]

[node name="Body" type="Sprite2D" parent="."]
texture = ExtResource("1_body")

[node name="DockingRing" type="Sprite2D" parent="."]
texture = ExtResource("2_ring")

[node name="Shield" type="Node2D" parent="."]

[node name="Bubble" type="Sprite2D" parent="Shield"]
texture = ExtResource("3_shield")
{label_node("TopLabel", -94.0)}{label_node("BottomLabel", 76.0)}
[node name="Turrets" type="Node2D" parent="."]
{"".join(turret_nodes)}''')

    write("scenes/stations/ruined_base.tscn", f'''[gd_scene load_steps=4 format=3]

[ext_resource type="Texture2D" path="res://art/stations/ruined_base.svg" id="1_body"]

{LABEL_SETTINGS.format(name="TopLabel")}
{LABEL_SETTINGS.format(name="BottomLabel")}
[node name="RuinedBase" type="Node2D"]

[node name="Body" type="Sprite2D" parent="."]
texture = ExtResource("1_body")
{label_node("TopLabel", -94.0)}{label_node("BottomLabel", 76.0)}''')

    squad_colours = ["#6a8a5a", "#7aa060", "#90c070"]
    for level in range(1, 4):
        art = f"art/stations/squad_base{level}.svg"
        write(art, station_art(18 + 8 * level, squad_colours[level - 1], 2 + level))
        write(f"scenes/stations/squad_base{level}.tscn",
              texture_scene(f"SquadBase{level}", art))

    # The station explosion: four frames, played once.
    frames = []
    for k in range(4):
        r = 20 + 22 * k
        fade = 1.0 - 0.22 * k
        write(f"art/stations/explosion_{k}.svg", svg(200, 200,
              f'<circle cx="100" cy="100" r="{r}" fill="#ffa020" fill-opacity="{fade:.2f}"/>'
              f'<circle cx="100" cy="100" r="{r * 0.55:.0f}" fill="#fff0a0" fill-opacity="{fade:.2f}"/>'))
        frames.append(f'ExtResource("{k + 1}_frame")')
    ext = "\n".join(f'[ext_resource type="Texture2D" path="res://art/stations/explosion_{k}.svg" '
                    f'id="{k + 1}_frame"]' for k in range(4))
    frame_list = ", ".join('{\n"duration": 1.0,\n"texture": %s\n}' % f for f in frames)
    write("scenes/vfx/station_explosion.tscn", f'''[gd_scene load_steps=6 format=3]

{ext}

[sub_resource type="SpriteFrames" id="SpriteFrames_explosion"]
animations = [{{
"frames": [{frame_list}],
"loop": false,
"name": &"default",
"speed": 8.0
}}]

[node name="StationExplosion" type="Node2D"]

[node name="Explosion" type="AnimatedSprite2D" parent="."]
sprite_frames = SubResource("SpriteFrames_explosion")
autoplay = "default"
''')


if __name__ == "__main__":
    write_projectiles()
    write_hulls()
    write_stations()
