"""Building blocks shared by the level generators: objects, meshes, walls,
UI elements, scene events and the asset names the levels use.

Everything here returns plain dicts in the scene-file format of
docs/scene-format.md; make_levels.py writes them out as JSON.
"""

import os

CONTENT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "content"))

# Layers of a level.
L_DEFAULT = 0      # walls, floors, furniture: block sight and taps
L_TRIGGER = 2      # trigger volumes: out of every ray
L_INTERACT = 8     # doors, the terminal, the fuse box
L_PLAYER = 9
L_ENEMY = 10
L_BODY = 11        # the player's own body model: seen by the security cameras only
L_PICTURE = 12     # a picture being examined
L_PICKUP = 13      # pictures and items lying around: the player walks through them
L_ENEMY_POINT = 14 # enemy interaction points: found by the enemies' sweep only

ALL_LAYERS = -1


def mask(*layers):
    return sorted(layers)


def obj(name, position=None, rotation=None, scale=None, components=None, children=None,
        tag=None, layer=None, active=None, template=None, overrides=None, comment=None):
    o = {"name": name}
    if comment:
        o["comment"] = comment
    if template:
        o["template"] = template
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(float(v), 4) for v in position]
    if rotation is not None:
        o["rotation"] = [round(float(v), 4) for v in rotation]
    if scale is not None:
        o["scale"] = [round(float(v), 4) for v in scale]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    if overrides:
        o["overrides"] = overrides
    return o


def comp(type_, **fields):
    c = {"type": type_}
    c.update(fields)
    return c


def mesh(shape="Box", color=(0.5, 0.5, 0.5), emissive=None, intensity=0.0, unlit=False,
         texture=None, uv=None):
    c = comp("MeshRenderer", mesh=shape, color=list(color))
    if emissive is not None:
        c["emissive"] = list(emissive)
        c["emissiveIntensity"] = intensity
    if unlit:
        c["unlit"] = True
    if texture:
        c["texture"] = texture
    if uv:
        c["textureScale"] = list(uv)
    return c


def box_collider(size=None, center=None, nav=None, trigger=False):
    c = comp("BoxCollider")
    if size is not None:
        c["size"] = list(size)
    if center is not None:
        c["center"] = list(center)
    if nav:
        c["navArea"] = nav
    if trigger:
        c["isTrigger"] = True
    return c


def block(name, center, size, color, nav="Obstacle", layer=None, collide=True, shape="Box",
          rotation=None, emissive=None, intensity=0.0, texture=None, uv=None, tag=None,
          extra=None, children=None, active=None):
    """A solid box: a unit mesh scaled to `size`, with a matching collider."""
    comps = [mesh(shape, color, emissive, intensity, texture=texture, uv=uv)]
    if collide:
        comps.append(box_collider(nav=nav))
    if extra:
        comps.extend(extra)
    return obj(name, position=center, rotation=rotation, scale=size, components=comps,
               layer=layer, tag=tag, children=children, active=active)


def deco(name, center, size, color, shape="Box", rotation=None, emissive=None, intensity=0.0,
         layer=None, unlit=False, texture=None):
    """A mesh without a collider."""
    return obj(name, position=center, rotation=rotation, scale=size,
               components=[mesh(shape, color, emissive, intensity, unlit=unlit, texture=texture)],
               layer=layer)


def trigger(name, center, size, components, layer=L_TRIGGER, children=None, active=None):
    return obj(name, position=center, layer=layer, active=active,
               components=[box_collider(size=size, nav="Ignore", trigger=True)] + components,
               children=children)


def bind(target, component, operation, arg=None):
    b = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        b["arg"] = arg
    return b


# --- assets ------------------------------------------------------------------

def _exists(folder, name, exts):
    return any(os.path.isfile(os.path.join(CONTENT, folder, name + e)) for e in exts)


def sound(name):
    """The sound `name` when content has it, else None (null: no clip)."""
    return name if _exists("sounds", name, (".wav", ".ogg")) else None


def sounds(*names):
    return [n for n in names if sound(n)]


def registered(cls):
    """Whether the game registers the component class `cls` (read from the
    game's sources), so content never names a class the build lacks."""
    src = os.path.join(CONTENT, "..", "game", "src")
    needle = 'Register<%s>("%s")' % (cls, cls)
    for root, _, files in os.walk(src):
        for f in files:
            if f.endswith(".cpp") and needle in open(os.path.join(root, f)).read():
                return True
    return False


def sprite(name):
    return name if _exists("sprites", name, (".png",)) else None


def put(d, key, value):
    """Sets d[key] only when value is not None (an absent asset stays unset)."""
    if value is not None:
        d[key] = value
    return d


# --- UI ------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    c = comp("RectTransform")
    if stretch:
        c["anchorMin"] = list(stretch[0])
        c["anchorMax"] = list(stretch[1])
        c["sizeDelta"] = list(size)
    else:
        c["anchorMin"] = list(anchor)
        c["anchorMax"] = list(anchor)
        c["sizeDelta"] = list(size)
    c["pivot"] = list(pivot if pivot else (0.5, 0.5))
    c["anchoredPosition"] = list(pos)
    return c


def full_rect():
    return rect(stretch=((0, 0), (1, 1)), size=(0, 0))


def ui(name, r, components=None, children=None, active=None):
    return obj(name, components=[r] + (components or []), children=children, active=active)


def image(color, sprite_name=None, raycast=True, **extra):
    c = comp("Image", color=list(color))
    if sprite_name:
        c["sprite"] = sprite_name
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


def text(value, size=22, color=(0.9, 0.9, 0.85), align="MiddleCenter"):
    return comp("Text", text=value, fontSize=size, color=list(color), alignment=align)


def label(name, value, anchor, pos, size, font=22, color=(0.9, 0.9, 0.85), align="MiddleCenter",
          active=None):
    return ui(name, rect(anchor, pos, size), [text(value, font, color, align)], active=active)


def button(name, caption, anchor, pos, size, on_click, color=(0.16, 0.05, 0.05, 0.92), font=22,
           sprite_name=None):
    return ui(name, rect(anchor, pos, size),
              [image(color, sprite_name),
               comp("Button", onClick=on_click)],
              children=[label("Label", caption, (0.5, 0.5), (0, 0), size, font)])


def hold_button(path, caption, anchor, pos, size, virtual_name, sprite_name=None):
    """An on-screen button at scene path `path` that holds the virtual button
    `virtual_name` while pressed."""
    name = path.split("/")[-1]
    return ui(name, rect(anchor, pos, size),
              [image((0.85, 0.85, 0.9, 0.35), sprite_name),
               comp("ButtonControll", Name=virtual_name),
               comp("PointerEvents",
                    onPointerDown=[bind(path, "ButtonControll", "SetDownState")],
                    onPointerUp=[bind(path, "ButtonControll", "SetUpState")])],
              children=[label("Label", caption, (0.5, 0.5), (0, 0), size, 18)])
