#!/usr/bin/env python3
"""Writes the level content of Last Bell: the scenes School and Library,
their templates (content/templates/level_*, player_*, enemy_*, picture_*,
item_*), clips (content/clips/level_*, door_*, player_*, enemy_*) and the
state machines in content/animators. The outputs are committed; run this
again after changing a level:

    tools/make-levels/make_levels.py [--content DIR] [--strip CLASS,CLASS]

--strip leaves out every component of the named classes (for trying the
levels on a build that does not register them yet); the committed content
is always written without it.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import clips as C  # noqa: E402
import common  # noqa: E402
import level as LV  # noqa: E402
import library  # noqa: E402
import school  # noqa: E402
import templates as T  # noqa: E402


def scene(build):
    L, info = build()
    player_pos, yaw = info["player"]
    objects = [
        LV.mood(),
        # The player first: his torch is the first of the scene's lights.
        LV.player(player_pos, yaw),
        LV.game_controll(L, info["intro"], info["need"], info["pills"], info["modes"]),
        common.obj("Geometry", children=L.geometry),
        common.obj("Props", children=L.props),
        common.obj("Doors", children=L.doors),
        common.obj("SpawnPoints", children=L.spawns),
    ] + L.extras + LV.hud(L.name, info["title"], info["need"])
    if L.lit_lamps > 7:
        raise SystemExit("%s: %d lit lamps; the renderer takes 8 lights and the torch is one"
                         % (L.name, L.lit_lamps))
    return {"comment": info["comment"], "settings": LV.settings(), "objects": objects}


def strip(node, classes):
    if isinstance(node, dict):
        if "components" in node:
            node["components"] = [c for c in node["components"] if c.get("type") not in classes]
            for c in node["components"]:
                for k, v in list(c.items()):
                    if isinstance(v, list):
                        c[k] = [b for b in v if not (isinstance(b, dict) and b.get("component") in classes)]
        for v in node.values():
            strip(v, classes)
    elif isinstance(node, list):
        for v in node:
            strip(v, classes)
    return node


def write(path, data, classes):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if classes:
        data = strip(json.loads(json.dumps(data)), classes)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--content", default=common.CONTENT)
    ap.add_argument("--strip", default="")
    a = ap.parse_args()
    classes = set(x for x in a.strip.split(",") if x)
    out = a.content
    for name, data in T.all_templates().items():
        write(os.path.join(out, "templates", name + ".json"), data, classes)
    for name, data in C.clips().items():
        write(os.path.join(out, "clips", name + ".json"), data, classes)
    for name, data in C.animators().items():
        write(os.path.join(out, "animators", name + ".json"), data, classes)
    write(os.path.join(out, "scenes", "School.json"), scene(school.build), classes)
    write(os.path.join(out, "scenes", "Library.json"), scene(library.build), classes)


if __name__ == "__main__":
    main()
