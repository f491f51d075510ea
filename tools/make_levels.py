#!/usr/bin/env python3
"""Writes the level templates of assets/levels/ from the plans below.

    python3 tools/make_levels.py          # writes assets/levels/level01.json ... level20.json, debug.json

A plan lists what stands along the track, in order, each at a share of the track's
length; the generator lays the track (curving and climbing, seeded per level), the
gem with a cut group for every cut gate, the gates and pickups from assets/prefabs/,
the bonus stage at the track's end and the level's own evaluation screen. The
written files are what the game reads; edit the plans here and run this again.
"""

import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from evaluation import evaluation_screen  # noqa: E402

ROOT = os.path.join(os.path.dirname(__file__), "..")
LEVELS = os.path.join(ROOT, "assets", "levels")

FLOOR_LAYER, GEM_LAYER, PIECE_LAYER = 8, 9, 10
BASE_SPEED = 8
# How far either way of the centre line steering may take the body (the
# SplineController's _clampX), and the body's half-width across the track: the
# road is as wide as both, plus a margin so the gem never seems to overhang it.
CLAMP_X = 2
BODY_HALF_WIDTH = 0.4
ROAD_HALF_WIDTH = CLAMP_X + BODY_HALF_WIDTH + 0.4
ACCESSORIES = ["RING", "NECKLACE", "BRACELET"]
CUTS = ["Square", "Tri", "Baguette", "Octa", "Asscher", "Marquise", "Pear"]
# Where each cut gate's marker sits on the gem, as a share of the gem's half-width
# across the track: every later gate cuts a little deeper.
MARKER_DEPTHS = [0.65, 0.5, 0.375]
# Each cut's half-width across the track (x) at the gems' ShapeSize of 0.8: the
# widest point of its outline (engine/mesh/Shapes.cpp) times 0.8. A marker must lie
# inside it, or the cut takes nothing off and the gate's beam never meets the gem.
GEM_HALF_WIDTHS = {"Square": 0.4, "Tri": 0.4, "Baguette": 0.16, "Octa": 0.4, "Asscher": 0.4,
                   "Marquise": 0.2, "Pear": 0.308}


# Where a level has an easel whose brushes paint its canvas as the gem runs by: the
# share of the track and the sideways offset (to the right, facing the oncoming gem).
EASELS = {1: [(0.07, 4.4)], 14: [(0.05, 4.4)]}


def marker_inset(cut, group):
    return round(MARKER_DEPTHS[group] * GEM_HALF_WIDTHS[cut], 3)


# ---- the track ---------------------------------------------------------------------

def track_points(length, seed, curves, climbs):
    """Control points about 24 units apart, turning and climbing gently."""
    rnd = random.Random(seed)
    step = 24.0
    count = max(3, int(round(length / step)) + 1)
    x = y = z = 0.0
    heading = 0.0
    points = [[0.0, 0.0, 0.0]]
    for i in range(1, count):
        if curves and i > 1:
            heading += math.radians(rnd.uniform(-curves, curves))
            heading = max(-math.radians(50), min(math.radians(50), heading))
        if climbs and i > 1:
            y = max(0.0, y + rnd.uniform(-climbs * 0.5, climbs))
        x += math.sin(heading) * step
        z += math.cos(heading) * step
        points.append([round(x, 3), round(y, 3), round(z, 3)])
    return points


def track(points, number):
    """The level's path, and the road and the scenery laid along it, only for looks."""
    return {"name": "Track", "id": "track",
            "components": [
                {"type": "Spline", "fields": {"Points": points}},
                {"type": "MeshFilter"},
                {"type": "Renderer", "fields": {"Material": {
                    "Shader": "road", "Colors": [{"Name": "_BaseColor", "Value": "#dde1f0"}]}}},
                {"type": "SplineRoad", "fields": {"Shape": {"HalfWidth": ROAD_HALF_WIDTH}}},
                {"type": "TrackScenery", "fields": {"Seed": number}},
            ]}


def follow_camera():
    """The level's own camera, riding behind and above the body in its heading.

    Above the main scene's camera (10) and below the bonus stage's (20), so that it
    shows the run while the level lives and gives way to the stage at the finish.
    """
    return {"name": "Follow Camera",
            "components": [{"type": "VirtualCamera", "fields": {
                "Priority": 15, "Follow": "@body", "FollowHeading": True, "FollowOffset": [0, 5.6, -6.2],
                "Pitch": 26, "FieldOfView": 60, "Damping": [0.3, 0.2, 0.05], "TurnDamping": 0.35, "Lean": 0.6}}]}


def path_length(points):
    return sum(math.dist(a, b) for a, b in zip(points, points[1:]))


# ---- placing prefabs ----------------------------------------------------------------

def placed(prefab, name, at, lane=0.0, overrides=None):
    node = {"template": prefab, "name": name,
            "overrides": {"SplinePositioner": {"Spline": "@track", "Position": round(at, 4),
                                               "MotionOffset": [lane, 0]}}}
    for key, fields in (overrides or {}).items():
        node["overrides"].setdefault(key, {}).update(fields)
    return node


def cut_gate(name, at, group, count, side, cut):
    inset = marker_inset(cut, group)
    return placed("prefabs/gates/cut.json", name, at, overrides={
        "CutUpgrade": {"CutIndex": group, "CutCount": count},
        "Laser Rig": {"position": [inset, 3, 0.3]},
        "Laser Rig:Cutter": {"Side": side},
    })


def accessory_gate(name, at, left, right):
    return placed("prefabs/gates/accessory.json", name, at, overrides={"AccessoryUpgrade": {"Left": left, "Right": right}})


# ---- the gem --------------------------------------------------------------------------

# The gem's moves: a squash as it sets off, a bob while it runs, a settle when it
# stops, a pop whenever its score rises (GemReward sets "reward"). The renderer shows them (by clip and state name); nothing else moves.
GEM_ANIMATOR = {"Parameters": [{"Name": "run", "Kind": "Bool"}, {"Name": "reward", "Kind": "Trigger"}],
                "EntryState": "Idle",
                "Clips": [{"Name": "Run", "Duration": 0.45, "State": "Running"},
                          {"Name": "Stop", "Duration": 0.3, "State": "Idle"},
                          {"Name": "Reward", "Duration": 0.3}],
                "Transitions": [{"Parameter": "reward", "Clip": "Reward"},
                                {"Parameter": "run", "Clip": "Run"},
                                {"Parameter": "run", "Clip": "Stop", "WhenTrue": False}]}

# The gem's own effects: looks only, the game just switches them on and off.
# A glow gate leaves the gem twinkling for the rest of the run.
GEM_SPARKLE = {"Shape": "Sphere", "ShapeRadius": 0.55, "StartSpeed": 0.35, "RateOverTime": 14,
               "StartLifetime": 0.7, "StartSize": 0.65, "EndSize": 0.2, "EndTint": [1, 1, 1, 0.2],
               "StartColor": [1, 0.9, 0.5, 1], "Spin": 120, "Sprite": "Sparkle", "Additive": True, "Seed": 11}
# Splashes thrown up around the gem while it wades through a water gate.
GEM_WATER = {"Shape": "Cone", "ShapeRadius": 0.45, "ConeAngle": 40, "StartSpeed": 4.2, "Gravity": 11,
             "RateOverTime": 60, "StartLifetime": 0.65, "StartSize": 0.34, "EndSize": 0.8,
             "StartColor": [0.3, 0.66, 1, 0.95], "EndTint": [1, 1, 1, 0.2], "Seed": 12}
# The stars of a gain in score, thrown out at once (emitted by GemReward).
GEM_REWARD = {"PlayOnAwake": False, "Shape": "Sphere", "ShapeRadius": 0.35, "StartSpeed": 5.5, "Drag": 4,
              "Gravity": 1.5, "StartLifetime": 0.6, "StartSize": 0.5, "EndSize": 0.3,
              "StartColor": [1, 0.72, 0.18, 1], "Spin": 220, "Sprite": "Sparkle", "Additive": True, "Seed": 14}
# Bubbles that rise off the gem as it leaves the water, for a moment.
GEM_BUBBLES = {"Shape": "Sphere", "ShapeRadius": 0.5, "StartSpeed": 0.6, "Gravity": -2.2, "Duration": 1.6,
               "Loop": False, "RateOverTime": 18, "StartLifetime": 1.2, "StartSize": 0.3, "EndSize": 1.4,
               "StartColor": [0.3, 0.68, 1, 1], "EndTint": [1, 1, 1, 0.3], "Sprite": "Bubble", "Seed": 13}


def gem_body(cut, color, cut_groups, controller):
    markers = [{"name": "Cut Marker %d" % (i + 1), "id": "marker%d" % i,
                "position": [marker_inset(cut, i), 0, 0], "rotation": [0, 0, -90], "scale": [0.1, 1, 0.1]}
               for i in range(cut_groups)]
    gem_components = [
        {"type": "MeshFilter", "fields": {"Shape": "gem:" + cut, "ShapeSize": [0.8, 0.8, 0.8]}},
        {"type": "Renderer", "fields": {"Material": {"Shader": "gem"}}},
        {"type": "MeshCollider"},
        {"type": "RigidBody", "fields": {"IsKinematic": True, "UseGravity": False}},
    ]
    if cut_groups:
        gem_components.append({"type": "CutPlanes", "fields": {
            "ForwardDummy": "@forward", "CutGroups": [{"Planes": ["@marker%d" % i]} for i in range(cut_groups)]}})
    return {"name": "Body", "id": "body",
            "components": [
                {"type": "DiamondPlayer", "fields": {
                    "ColorConstants": {"asset": "data/palette.json"}, "GemColor": color,
                    "CuttedNormals": "cut_%s_normals" % cut.lower(),
                    "GemParent": "@gemParent", "Gem": "@gem", "Sparkle": "@sparkle",
                    "WaterParticle": "@water", "Bubbles": "@bubbles"}},
                {"type": "SplineFollower", "fields": {"Spline": "@track"}},
                {"type": "SplineController", "fields": dict({"_clampX": CLAMP_X}, **controller)},
                {"type": "BoxCollider", "fields": {"Size": [BODY_HALF_WIDTH * 2, 1, 0.8], "Center": [0, 0.5, 0]}},
                {"type": "BlobShadow", "fields": {"Radius": 0.55}},
                {"type": "RigidBody", "fields": {"IsKinematic": True, "UseGravity": False}},
                {"type": "Animator", "fields": GEM_ANIMATOR},
                {"type": "PlayerAnimator"},
                {"type": "GemReward", "fields": {"Burst": "@reward"}},
            ],
            "children": [
                {"name": "ForwardDummy", "id": "forward"},
                {"name": "GemParent", "id": "gemParent", "position": [0, 0.6, 0],
                 "components": [{"type": "Rotator", "enabled": False, "fields": {"Rotation": [0, 90, 0], "Speed": 1}}],
                 "children": [{"name": "Gem", "id": "gem", "layer": GEM_LAYER, "components": gem_components,
                               "children": markers}]},
                {"name": "Sparkle", "id": "sparkle", "active": False, "position": [0, 0.7, 0],
                 "components": [{"type": "ParticleSystem", "fields": GEM_SPARKLE}]},
                {"name": "Water", "id": "water", "active": False, "position": [0, 0.3, 0],
                 "components": [{"type": "ParticleSystem", "fields": GEM_WATER}]},
                {"name": "Bubbles", "id": "bubbles", "active": False, "position": [0, 0.6, 0],
                 "components": [{"type": "ParticleSystem", "fields": GEM_BUBBLES}]},
                {"name": "Reward", "id": "reward", "position": [0, 0.8, 0],
                 "components": [{"type": "ParticleSystem", "fields": GEM_REWARD}]},
            ]}


# ---- the bonus stage ------------------------------------------------------------------

def bonus_stage(points, color, accessory, tiles):
    end, before = points[-1], points[-2]
    yaw = math.degrees(math.atan2(end[0] - before[0], end[2] - before[2]))
    forward = [math.sin(math.radians(yaw)), 0, math.cos(math.radians(yaw))]
    position = [round(end[0] + forward[0] * 3, 3), end[1], round(end[2] + forward[2] * 3, 3)]
    return {"template": "prefabs/bonus/diamond_bonus.json", "name": "Bonus",
            "position": position, "rotation": [0, round(yaw, 2), 0],
            "overrides": {"DiamondBonus": {"OrderColor": color, "OrderAccessory": accessory},
                          "Tiles:BonusTileGenerator": {"Count": tiles}}}


# ---- the plans ----------------------------------------------------------------------------

def plan(number):
    """What stands along the track of level `number`: (share, kind, details)."""
    rnd = random.Random(1000 + number)
    order_color = ["PINK", "BLUE", "GREEN", "RED", "ORANGE", "PEAR"][number % 6]
    other_color = ["BLUE", "PINK", "RED", "GREEN", "PEAR", "ORANGE"][number % 6]
    order_cut = CUTS[(number - 1) % len(CUTS)]
    order_acc = ACCESSORIES[(number - 1) % 3]
    wrong_acc = ACCESSORIES[number % 3]
    items = []

    def paint_pair(at):
        # Two booths side by side, each as wide as its lane, meeting on the centre line
        # with no gap, so that the gem takes one colour (the booth of its lane paints).
        lanes = [(-1.3, order_color), (1.3, other_color)]
        if rnd.random() < 0.5:
            lanes = [(-1.3, other_color), (1.3, order_color)]
        for lane, colour in lanes:
            items.append((at, "paint", {"lane": lane, "color": colour}))

    def accessory(at):
        left, right = (order_acc, wrong_acc) if rnd.random() < 0.5 else (wrong_acc, order_acc)
        items.append((at, "accessory", {"left": left, "right": right}))

    def carats(at, n):
        for i in range(n):
            items.append((at + 0.012 * i, "carat", {"lane": rnd.choice([-1.2, 0.0, 1.2])}))

    def hazard(at):
        lane = rnd.choice([-1.3, 1.3])
        items.append((at, "hazard", {"lane": lane}))
        items.append((at, "value", {"lane": -lane, "value": 25}))

    # The first levels teach one thing each; from level 9 on they mix.
    teach = {
        1: lambda: (paint_pair(0.3), accessory(0.7)),
        2: lambda: (items.append((0.3, "cut", {"count": 1, "side": False})), accessory(0.7)),
        3: lambda: (items.append((0.25, "polish", {})), paint_pair(0.5), accessory(0.75)),
        4: lambda: (carats(0.2, 3), hazard(0.45), paint_pair(0.6), accessory(0.8)),
        5: lambda: (paint_pair(0.2), items.append((0.45, "cut", {"count": 4, "side": False})), accessory(0.8)),
        6: lambda: (items.append((0.2, "pool", {})), items.append((0.4, "water", {})),
                    items.append((0.55, "mud", {})), paint_pair(0.7), accessory(0.85)),
        7: lambda: (items.append((0.2, "glow", {})), items.append((0.4, "door", {"op": "Add", "value": 50})),
                    items.append((0.55, "door", {"op": "Sub", "value": 20})), paint_pair(0.65), accessory(0.85)),
        8: lambda: (items.append((0.2, "crush", {})), items.append((0.4, "fire", {})),
                    items.append((0.55, "pressure", {})), paint_pair(0.7), accessory(0.85)),
    }
    if number in teach:
        teach[number]()
    else:
        cuts = 1 + (number % 3)
        # The first cut comes well after the carats: a gem still swelling from its last
        # carat is no place for the laser to find.
        shares = [0.12] + [0.3 + 0.55 * i / (cuts + 3) for i in range(cuts + 4)]
        paint_pair(shares[0])
        extras = ["polish", "glow", "pool", "water", "mud", "crush", "fire", "pressure", "rotate", "door"]
        rnd.shuffle(extras)
        for i in range(cuts):
            items.append((shares[1 + 2 * i], "cut", {"count": [1, 2, 4][(number + i) % 3],
                                                     "side": (number + i) % 5 == 0}))
            items.append((shares[1 + 2 * i] + 0.04, "cutComplete", {}))
        slot = 2
        for extra in extras[:3]:
            while slot < len(shares) and any(abs(shares[slot] - s) < 0.03 for s, _, _ in items):
                slot += 1
            at = shares[slot] if slot < len(shares) else 0.8
            details = {"op": rnd.choice(["Add", "Mult", "Sub", "Div"]), "value": 2} if extra == "door" else {}
            items.append((at + 0.02, extra, details))
            slot += 1
        carats(0.16, 2 + number % 3)
        # The hazard takes a stretch of its own, clear of the gates.
        taken = [at for at, _, _ in items]
        free = [at for at in (0.62, 0.66, 0.7, 0.58, 0.74, 0.54) if all(abs(at - t) > 0.025 for t in taken)]
        hazard(free[0] if free else 0.78)
        accessory(0.88)
    # A rotate zone and a cut-complete zone appear somewhere in every late level through the extras;
    # every level keeps a few value pickups, and one that takes value away.
    items.append((0.1, "value", {"lane": 0.0, "value": 20}))
    items.append((0.93, "value", {"lane": 1.3, "value": -30}))
    items.sort(key=lambda item: item[0])
    return {"color": order_color, "cut": order_cut, "accessory": order_acc, "items": items}


def build(number, debug=False):
    p = plan(number)
    items = p["items"]
    cut_gates = [i for i in items if i[1] == "cut"]
    carat_count = sum(1 for i in items if i[1] == "carat")
    speed = BASE_SPEED + (0 if number <= 10 else min(3, (number - 10) * 0.4))
    # 30 to 60 seconds at the base speed: longer tracks for later levels, less for the stops.
    length = 260 + 8 * number
    points = track_points(length, seed=number, curves=0 if number <= 2 else 6 + number // 2, climbs=0 if number <= 3 else 1.5)
    children = [
        track(points, number),
        gem_body(p["cut"], "WHITE", len(cut_gates), {"MoveSpeed": round(speed, 2)}),
        follow_camera(),
    ]
    counts = {}
    group = 0
    for at, kind, d in items:
        counts[kind] = counts.get(kind, 0) + 1
        name = "%s %d" % (kind.capitalize(), counts[kind])
        if kind == "cut":
            children.append(cut_gate(name, at, group, d["count"], d["side"], p["cut"]))
            group += 1
        elif kind == "paint":
            children.append(placed("prefabs/gates/paint.json", name, at, d["lane"],
                                   {"PaintUpgrade": {"Color": d["color"]},
                                    "BoxCollider": {"Size": [2.6, 3, 1]}}))
        elif kind == "accessory":
            children.append(accessory_gate(name, at, d["left"], d["right"]))
        elif kind == "carat":
            children.append(placed("prefabs/pickups/carat.json", name, at, d["lane"]))
        elif kind == "hazard":
            children.append(placed("prefabs/pickups/hazard.json", name, at, d["lane"]))
        elif kind == "value":
            children.append(placed("prefabs/pickups/value.json", name, at, d["lane"],
                                   {"BasicCollectible": {"Value": d["value"]}}))
        elif kind == "door":
            children.append(placed("prefabs/pickups/math_door.json", name, at, 0.0,
                                   {"BasicMathDoor": {"Op": d["op"], "Value": d["value"]}}))
        elif kind == "rotate":
            children.append(placed("prefabs/pickups/rotate_zone.json", name, at))
        elif kind == "cutComplete":
            children.append(placed("prefabs/pickups/cut_complete.json", "Cut Complete %d" % counts[kind], at))
        else:
            children.append(placed("prefabs/gates/%s.json" % kind, name, at))
    children.append(bonus_stage(points, p["color"], p["accessory"], tiles=carat_count + 3))
    children.append(evaluation_screen())
    # Scenery that paints itself, well clear of the track: it takes no part in the run.
    # Last among the children, so that nothing before it changes its place.
    for at, lane in EASELS.get(number, []):
        children.append(placed("prefabs/props/paint_easel.json", "Paint Easel", at, lane))
    title = "Debug Level" if debug else "Level %02d" % number
    if not any(kind == "paint" for _, kind, _ in items):
        children[1]["components"][0]["fields"]["GemColor"] = p["color"]
    return {"name": title, "active": False,
            "components": [{"type": "RunnerLevel", "fields": {
                "CutType": p["cut"], "Accessory": p["accessory"],
                "_sprite": "order_%s_%s" % (p["cut"].lower(), p["accessory"].lower())}}],
            "children": children}


def main():
    os.makedirs(LEVELS, exist_ok=True)
    for number in range(1, 21):
        with open(os.path.join(LEVELS, "level%02d.json" % number), "w") as out:
            json.dump(build(number), out, indent=1)
            out.write("\n")
    # The debug level mixes everything on one track, for trying gates out.
    with open(os.path.join(LEVELS, "debug.json"), "w") as out:
        json.dump(build(14, debug=True), out, indent=1)
        out.write("\n")


if __name__ == "__main__":
    main()
