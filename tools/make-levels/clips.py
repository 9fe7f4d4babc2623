"""Keyframe clips (content/clips) and state machines (content/animators) of
the levels: fades, counters, doors, the player's camera bob and body, the
enemies' body, the pictures and the swinging lamps."""


def key(t, v):
    return {"time": t, "value": v}


def curve(prop, keys, path=None, constant=False):
    c = {}
    if path:
        c["path"] = path
    c["property"] = prop
    if constant:
        c["interpolation"] = "constant"
    c["keys"] = keys
    return c


def clip(name, length, wrap, curves, events=None):
    c = {"name": name, "length": length, "wrap": wrap, "curves": curves}
    if events:
        c["events"] = events
    return c


def clips():
    out = {}
    # Full-screen fade: the Image on the fade object's child "Screen".
    out["level_fade_in"] = clip("FadeIn", 1.0, "clamp", [
        curve("active", [key(0, True)], path="Screen", constant=True),
        curve("Image.color", [key(0, [0, 0, 0, 0]), key(1.0, [0, 0, 0, 1])], path="Screen")])
    out["level_fade_out"] = clip("FadeOut", 1.5, "clamp", [
        curve("Image.color", [key(0, [0, 0, 0, 1]), key(1.5, [0, 0, 0, 0])], path="Screen"),
        curve("active", [key(0, True), key(1.5, False)], path="Screen", constant=True)])
    # Counters flash when they grow.
    out["level_counter_pop"] = clip("CounterPop", 0.6, "once", [
        curve("Text.color", [key(0, [1, 0.85, 0.3, 1]), key(0.6, [0.92, 0.9, 0.85, 1])])])
    out["level_pills_pop"] = clip("PillsPop", 0.6, "once", [
        curve("Text.color", [key(0, [0.4, 1, 0.6, 1]), key(0.6, [0.92, 0.9, 0.85, 1])])])
    # A picture is lifted off the wall, then turned over to be read.
    out["level_picture_show"] = clip("PictureShow", 0.5, "once", [
        curve("localRotation", [key(0, [0, 0, 8]), key(0.5, [0, 0, 0])], path="Visual")])
    out["level_picture_read"] = clip("PictureRead", 1.2, "once", [
        curve("localRotation", [key(0, [0, 0, 0]), key(0.4, [0, 180, 0]), key(1.2, [0, 360, 0])],
              path="Visual")])
    # Manual door: the hinge swings the leaf 100 degrees into the room.
    out["door_open"] = clip("DoorOpen", 0.8, "clamp", [
        curve("localRotation", [key(0, [0, 0, 0]), key(0.8, [0, -100, 0])], path="Hinge")])
    out["door_close"] = clip("DoorClose", 0.8, "clamp", [
        curve("localRotation", [key(0, [0, -100, 0]), key(0.8, [0, 0, 0])], path="Hinge")])
    # Automatic door: one leaf slides into the wall, to the left when side A
    # opened it and to the right when side B did.
    closed = [0, 1.15, 0]
    for side, x in (("A", -1.62), ("B", 1.62)):
        opened = [x, 1.15, 0]
        out["door_auto_open_" + side.lower()] = clip("AutoOpen" + side, 0.7, "clamp", [
            curve("localPosition", [key(0, closed), key(0.7, opened)], path="Leaf")])
        out["door_auto_close_" + side.lower()] = clip("AutoClose" + side, 0.7, "clamp", [
            curve("localPosition", [key(0, opened), key(0.7, closed)], path="Leaf")])
    # The player's camera: the eye breathes when still and bobs when walking.
    out["player_cam_idle"] = clip("CamIdle", 3.0, "loop", [
        curve("localPosition", [key(0, [0, 0, 0]), key(1.5, [0, 0.012, 0]), key(3.0, [0, 0, 0])],
              path="Eye")])
    out["player_cam_move"] = clip("CamMove", 0.8, "loop", [
        curve("localPosition", [key(0, [0, 0, 0]), key(0.2, [0.025, 0.035, 0]), key(0.4, [0, 0, 0]),
                                key(0.6, [-0.025, 0.035, 0]), key(0.8, [0, 0, 0])], path="Eye")],
        events=[{"time": 0.4, "component": "AnimationEvent", "operation": "MyNewAnimationEvent"},
                {"time": 0.8, "component": "AnimationEvent", "operation": "MyNewAnimationEvent"}])
    # The player's body model (the security cameras see it).
    def legs(swing, period):
        h = period / 2
        return [curve("localRotation", [key(0, [swing, 0, 0]), key(h, [-swing, 0, 0]),
                                        key(period, [swing, 0, 0])], path="LegL"),
                curve("localRotation", [key(0, [-swing, 0, 0]), key(h, [swing, 0, 0]),
                                        key(period, [-swing, 0, 0])], path="LegR")]
    out["player_body_idle"] = clip("BodyIdle", 2.0, "loop", [
        curve("localPosition", [key(0, [0, 0.35, 0]), key(1, [0, 0.37, 0]), key(2, [0, 0.35, 0])],
              path="Torso")] + legs(0, 2.0))
    out["player_body_walk"] = clip("BodyWalk", 0.9, "loop", legs(25, 0.9))
    out["player_body_run"] = clip("BodyRun", 0.55, "loop", legs(45, 0.55) + [
        curve("localRotation", [key(0, [15, 0, 0])], path="Torso")])
    out["player_body_crouch"] = clip("BodyCrouch", 1.0, "loop", [
        curve("localPosition", [key(0, [0, -0.1, 0])], path="Torso"),
        curve("localRotation", [key(0, [70, 0, 0])], path="LegL"),
        curve("localRotation", [key(0, [70, 0, 0])], path="LegR")])
    # The enemies' body.
    def arms(a, period):
        h = period / 2
        return [curve("localRotation", [key(0, [a, 0, 0]), key(h, [-a, 0, 0]), key(period, [a, 0, 0])],
                      path="Body/ArmL"),
                curve("localRotation", [key(0, [-a, 0, 0]), key(h, [a, 0, 0]), key(period, [-a, 0, 0])],
                      path="Body/ArmR")]
    out["enemy_idle"] = clip("EnemyIdle", 2.4, "loop", [
        curve("localRotation", [key(0, [0, 0, -4]), key(1.2, [0, 0, 4]), key(2.4, [0, 0, -4])],
              path="Head")] + arms(4, 2.4))
    out["enemy_walk"] = clip("EnemyWalk", 1.0, "loop", [
        curve("localPosition", [key(0, [0, 0, 0]), key(0.25, [0, 0.05, 0]), key(0.5, [0, 0, 0]),
                                key(0.75, [0, 0.05, 0]), key(1.0, [0, 0, 0])], path="Body")] + arms(30, 1.0))
    out["enemy_kill"] = clip("EnemyKill", 2.0, "clamp", [
        curve("localRotation", [key(0, [0, 0, 0]), key(0.4, [-150, 0, 0]), key(0.8, [-60, 0, 0])],
              path="Body/ArmL"),
        curve("localRotation", [key(0, [0, 0, 0]), key(0.4, [-150, 0, 0]), key(0.8, [-60, 0, 0])],
              path="Body/ArmR"),
        curve("localRotation", [key(0, [0, 0, 0]), key(0.5, [20, 0, 0])], path="Head")])
    out["enemy_action_search"] = clip("EnemySearch", 2.0, "loop", [
        curve("localRotation", [key(0, [0, 0, 0]), key(1, [35, 0, 0]), key(2, [0, 0, 0])], path="Body"),
        curve("localRotation", [key(0, [0, -40, 0]), key(1, [0, 40, 0]), key(2, [0, -40, 0])], path="Head")])
    out["enemy_action_knock"] = clip("EnemyKnock", 0.8, "loop", [
        curve("localRotation", [key(0, [-80, 0, 0]), key(0.4, [-110, 0, 0]), key(0.8, [-80, 0, 0])],
              path="Body/ArmR")])
    # Lamps that swing while an enemy walks under them.
    out["level_lamp_still"] = clip("LampStill", 1.0, "loop", [
        curve("localRotation", [key(0, [0, 0, 0])])])
    out["level_lamp_swing"] = clip("LampSwing", 1.6, "loop", [
        curve("localRotation", [key(0, [0, 0, 18]), key(0.8, [0, 0, -18]), key(1.6, [0, 0, 18])])])
    return out


def animators():
    return {
        "player_body": {
            "parameters": [
                {"name": "DirectionX", "type": "float", "default": 0},
                {"name": "DirectionY", "type": "float", "default": 0},
                {"name": "SpineAngle", "type": "float", "default": 0},
                {"name": "Run", "type": "bool"},
                {"name": "Crouch", "type": "bool"}],
            "defaultState": "idle",
            "states": [
                {"name": "idle", "clip": "player_body_idle"},
                {"name": "walk", "clip": "player_body_walk"},
                {"name": "run", "clip": "player_body_run"},
                {"name": "crouch", "clip": "player_body_crouch"}],
            "transitions": [
                {"from": "any", "to": "crouch", "blendTime": 0.2,
                 "conditions": [{"param": "Crouch", "op": "true"}]},
                {"from": "crouch", "to": "idle", "blendTime": 0.2,
                 "conditions": [{"param": "Crouch", "op": "false"}]},
                {"from": "idle", "to": "run", "blendTime": 0.2,
                 "conditions": [{"param": "Run", "op": "true"}, {"param": "DirectionX", "op": "greater", "value": 0.5}]},
                {"from": "idle", "to": "walk", "blendTime": 0.2,
                 "conditions": [{"param": "DirectionX", "op": "greater", "value": 0.1}]},
                {"from": "idle", "to": "walk", "blendTime": 0.2,
                 "conditions": [{"param": "DirectionX", "op": "less", "value": -0.1}]},
                {"from": "walk", "to": "run", "blendTime": 0.2,
                 "conditions": [{"param": "Run", "op": "true"}, {"param": "DirectionX", "op": "greater", "value": 0.5}]},
                {"from": "run", "to": "walk", "blendTime": 0.2,
                 "conditions": [{"param": "Run", "op": "false"}]},
                {"from": "run", "to": "idle", "blendTime": 0.2,
                 "conditions": [{"param": "DirectionX", "op": "less", "value": 0.1}]},
                {"from": "walk", "to": "idle", "blendTime": 0.2,
                 "conditions": [{"param": "DirectionX", "op": "less", "value": 0.1},
                                {"param": "DirectionX", "op": "greater", "value": -0.1}]}]},
        "enemy_stalker": {
            "parameters": [
                {"name": "MoveSpeed", "type": "float", "default": 0},
                {"name": "KillPlayer", "type": "bool"},
                {"name": "ActionId", "type": "int", "default": 0}],
            "defaultState": "idle",
            "states": [
                {"name": "idle", "clip": "enemy_idle"},
                {"name": "walk", "clip": "enemy_walk"},
                {"name": "kill", "clip": "enemy_kill"},
                {"name": "search", "clip": "enemy_action_search"},
                {"name": "knock", "clip": "enemy_action_knock"}],
            "transitions": [
                {"from": "any", "to": "kill", "conditions": [{"param": "KillPlayer", "op": "true"}]},
                {"from": "any", "to": "knock", "blendTime": 0.2,
                 "conditions": [{"param": "ActionId", "op": "equals", "value": 1}]},
                {"from": "any", "to": "search", "blendTime": 0.2,
                 "conditions": [{"param": "ActionId", "op": "equals", "value": 2}]},
                {"from": "knock", "to": "idle", "blendTime": 0.2,
                 "conditions": [{"param": "ActionId", "op": "equals", "value": 0}]},
                {"from": "search", "to": "idle", "blendTime": 0.2,
                 "conditions": [{"param": "ActionId", "op": "equals", "value": 0}]},
                {"from": "idle", "to": "walk", "blendTime": 0.2,
                 "conditions": [{"param": "MoveSpeed", "op": "greater", "value": 0.15}]},
                {"from": "walk", "to": "idle", "blendTime": 0.2,
                 "conditions": [{"param": "MoveSpeed", "op": "less", "value": 0.15}]}]},
    }
