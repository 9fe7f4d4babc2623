"""Templates of the levels: the player, the enemy, the pictures, the items,
the inventory slot, the doors, lamps and props. A template only points
inside itself; the scenes give each copy its outside references."""

from common import *  # noqa: F401,F403
import assets as A

# The pictures: every effect at least once; (name, effect, paper colour,
# ink colour, sprite of the icon).
PICTURES = [
    ("picture_0", "Null", "The class photo", (0.86, 0.82, 0.70), (0.20, 0.16, 0.12)),
    ("picture_1", "EnemyCall", "The bell", (0.83, 0.80, 0.72), (0.45, 0.08, 0.06)),
    ("picture_2", "EnemyAlwaysSeePlayer", "The eye", (0.80, 0.78, 0.74), (0.10, 0.10, 0.12)),
    ("picture_3", "UnlimitedStamina", "The running boy", (0.85, 0.84, 0.76), (0.10, 0.30, 0.15)),
    ("picture_4", "AddEyePills", "The pill jar", (0.84, 0.82, 0.78), (0.12, 0.35, 0.40)),
    ("picture_5", "Random", "The dice", (0.82, 0.80, 0.70), (0.30, 0.20, 0.40)),
    ("picture_6", "RandomBad", "The shadow", (0.78, 0.76, 0.70), (0.05, 0.05, 0.05)),
    ("picture_7", "Null", "The last bell", (0.86, 0.83, 0.74), (0.40, 0.30, 0.05)),
]

ITEM_EYE_PILL, ITEM_KEY, ITEM_FUSE = 0, 1, 2


def picture(name, effect, title, paper, ink, index):
    """A note pinned to a wall, its front facing its local -z."""
    strokes = []
    # A small drawing of its own on every note: a few ink blocks.
    shapes = [((0, 0.04), (0.12, 0.12)), ((-0.05, -0.07), (0.06, 0.02)),
              ((0.04, -0.07), (0.05, 0.02)), ((0, -0.1), (0.14, 0.01))]
    for i, ((x, y), (w, h)) in enumerate(shapes if not sprite(A.PICTURE_ICONS[index]) else []):
        dx = ((index * 37 + i * 11) % 7 - 3) * 0.008
        strokes.append(deco("Ink%d" % i, (x + dx, y, -0.004), (w, h, 0.002), ink))
    r = comp("PicturePaper", m_pictureEffectType=effect, pictureLayer=L_PICTURE,
             m_showAnimationName="PictureShow", m_readAnimationName="PictureRead")
    put(r, "m_pickupSound", sound(A.PAPER_PICKUP))
    r["m_readSound"] = sounds(*A.PAPER_READ)
    put(r, "m_pictureIconUI", sprite(A.PICTURE_ICONS[index]))
    return obj(name.replace("picture_", "Picture"), tag="Interact", layer=L_PICKUP,
               comment="Note '%s' (%s)." % (title, effect),
               components=[
                   comp("Animation", playAutomatically=False,
                        clips=["level_picture_show", "level_picture_read"]),
                   box_collider(size=(0.3, 0.38, 0.08), nav="Ignore"),
                   r],
               children=[obj("Visual", children=[
                   deco("Paper", (0, 0, 0), (0.21, 0.297, 0.004), paper,
                        texture=sprite(A.PICTURE_ICONS[index]))] + strokes + [
                   deco("Pin", (0, 0.13, -0.006), (0.015, 0.015, 0.01), (0.7, 0.1, 0.1), shape="Sphere")])])


def item(name, item_id, count, parts, size):
    it = comp("Item", itemID=item_id, itemCount=count)
    put(it, "pickupSound", sound(A.ITEM_PICKUP))
    return obj(name, tag="Interact", layer=L_PICKUP,
               components=[box_collider(size=size, nav="Ignore"), it], children=parts)


def eye_pill():
    return item("EyePills", ITEM_EYE_PILL, 1, [
        deco("Jar", (0, 0.06, 0), (0.07, 0.06, 0.07), (0.25, 0.55, 0.35), shape="Cylinder",
             emissive=(0.1, 0.6, 0.3), intensity=0.6),
        deco("Lid", (0, 0.13, 0), (0.075, 0.015, 0.075), (0.9, 0.9, 0.9), shape="Cylinder")],
        (0.2, 0.3, 0.2))


def red_key():
    return item("RedKey", ITEM_KEY, 1, [
        deco("Bow", (0, 0.03, 0), (0.05, 0.05, 0.01), (0.8, 0.1, 0.08), shape="Cylinder",
             rotation=(90, 0, 0), emissive=(0.6, 0.05, 0.02), intensity=0.5),
        deco("Blade", (0.07, 0.03, 0), (0.09, 0.012, 0.008), (0.75, 0.7, 0.5)),
        deco("Tag", (-0.05, 0.02, 0), (0.04, 0.025, 0.004), (0.9, 0.85, 0.7))],
        (0.3, 0.2, 0.25))


def fuse():
    return item("Fuse", ITEM_FUSE, 1, [
        deco("Glass", (0, 0.03, 0), (0.035, 0.06, 0.035), (0.8, 0.75, 0.4), shape="Cylinder",
             rotation=(0, 0, 90), emissive=(0.6, 0.5, 0.1), intensity=0.5),
        deco("CapL", (-0.07, 0.03, 0), (0.04, 0.02, 0.04), (0.6, 0.6, 0.62), shape="Cylinder",
             rotation=(0, 0, 90)),
        deco("CapR", (0.07, 0.03, 0), (0.04, 0.02, 0.04), (0.6, 0.6, 0.62), shape="Cylinder",
             rotation=(0, 0, 90))],
        (0.3, 0.2, 0.2))


def slot():
    """One inventory slot: the Slot, its dragged icon and its count."""
    return obj("Slot", components=[
        rect((0.5, 0.5), (0, 0), (84, 84)),
        image((0.08, 0.08, 0.1, 0.75), sprite(A.SLOT_FRAME)),
        comp("Slot", m_icon="Icon", m_countText="Count")],
        children=[
            obj("Icon", components=[rect((0.5, 0.5), (0, 0), (64, 64)),
                                    image((1, 1, 1, 1)), comp("ItemDrag")]),
            obj("Count", components=[rect((1, 0), (-8, 12), (40, 24), pivot=(1, 0)),
                                     text("", 18, (1, 1, 1), "LowerRight")])])


def player():
    pc = comp("PlayerController",
              walkSpeed=2.2, runSpeed=4.6, crouchSpeed=1.1,
              m_stamina=100, m_maxStamina=100,
              m_staminaConsumptionSpeed=14, m_staminaRecoverySpeed=9,
              mouseSensetivity=60, cameraTransform="Camera", cameraAnimation="Camera",
              cameraIdleAnimName="CamIdle", cameraMoveAnimName="CamMove",
              normalHeight=1.8, crouchHeight=1.0, cameraNormalOffset=0.65, cameraCrouchOffset=0.2,
              obstacleLayers=mask(L_DEFAULT, L_INTERACT), clampXaxis=[-70, 70],
              m_breathAS="Breathing", m_TPS_Player="Body")
    pc["footSteps"] = sounds(*A.FOOTSTEPS)
    put(pc, "dyingSound", sound(A.DYING))
    breath = comp("AudioSource", loop=True, playOnAwake=True, volume=0.0)
    put(breath, "clip", sound(A.BREATHING))
    skin, cloth = (0.85, 0.7, 0.6), (0.15, 0.2, 0.35)
    return obj("Player", tag="Player", layer=L_PLAYER,
               comment="The first-person player: capsule mover, camera with torch, body model.",
               components=[
                   comp("CharacterController", height=1.8, radius=0.35, stepOffset=0.35, slopeLimit=45),
                   comp("AudioSource", playOnAwake=False, volume=0.35),
                   pc],
               children=[
                   obj("Camera", position=(0, 0.65, 0), components=[
                       comp("Animation", playAutomatically=False,
                            clips=["player_cam_idle", "player_cam_move"]),
                       # the bob clip's steps reach the controller through this
                       comp("AnimationEvent", m_Event=[bind("", "PlayerController", "FootStepPlay")])],
                       children=[obj("Eye", tag="MainCamera", components=[
                           comp("Camera", fieldOfView=65, nearClipPlane=0.05, farClipPlane=60,
                                cullingMask=[l for l in range(32) if l != L_BODY]),
                           comp("AudioListener")],
                           children=[
                               obj("Torch", position=(0.18, -0.12, 0.1), rotation=(2, -2, 0), components=[
                                   comp("Light", lightType="Spot", color=[1.0, 0.93, 0.78], intensity=3.2,
                                        range=12, spotAngle=52)]),
                               obj("Examine", position=(0, 0, 0.42)),
                               obj("PaperScreen", position=(-0.55, -0.32, 0.7)),
                               obj("ItemScreen", position=(0.55, -0.32, 0.7))])]),
                   obj("Breathing", components=[breath]),
                   obj("Body", position=(0, -0.9, 0), layer=L_BODY, components=[
                       comp("Animator", controller="player_body")],
                       children=[
                           obj("Torso", position=(0, 0.35, 0), layer=L_BODY, children=[
                               deco("Chest", (0, 0.95, 0), (0.42, 0.55, 0.25), cloth, shape="Capsule", layer=L_BODY),
                               deco("Head", (0, 1.45, 0), (0.24, 0.26, 0.24), skin, shape="Sphere", layer=L_BODY)]),
                           obj("LegL", position=(-0.11, 0.85, 0), layer=L_BODY, children=[
                               deco("Leg", (0, -0.42, 0), (0.14, 0.42, 0.14), (0.1, 0.1, 0.12),
                                    shape="Capsule", layer=L_BODY)]),
                           obj("LegR", position=(0.11, 0.85, 0), layer=L_BODY, children=[
                               deco("Leg", (0, -0.42, 0), (0.14, 0.42, 0.14), (0.1, 0.1, 0.12),
                                    shape="Capsule", layer=L_BODY)])])])


def enemy():
    e = comp("Enemy", head="Head", searchLayers=mask(L_DEFAULT, L_INTERACT, L_PLAYER),
             seeDistance=10, enemyFOV=[-60, 60], closeDistance=2, lostTime=6, patrolTime=4,
             walkSpeed=2.0, killDistance=1.3, playerKillPos="KillPos", playerLookSpeed=240,
             m_enemyHeadCamera="Head/EyeCam", wayPointWaitTime=4,
             m_useEnemyInteractPoints=True, m_enemyHandsObjects=["Body/ArmR/Torch"],
             m_radiusToFindInteractObjects=3)
    e["footSteps"] = sounds(*A.ENEMY_STEPS)
    put(e, "catchSound", sound(A.CATCH))
    put(e, "killSound", sound(A.KILL))
    skin, coat = (0.72, 0.72, 0.68), (0.12, 0.11, 0.1)
    def arm(name, x):
        return obj(name, position=(x, 1.42, 0), children=[
            deco("Sleeve", (0, -0.3, 0), (0.12, 0.32, 0.12), coat, shape="Capsule"),
            deco("Hand", (0, -0.66, 0), (0.1, 0.1, 0.1), skin, shape="Sphere")])
    arm_r = arm("ArmR", 0.3)
    arm_r["children"].append(obj("Torch", active=False, position=(0, -0.7, 0.08), children=[
        deco("Tube", (0, 0, 0.08), (0.05, 0.09, 0.05), (0.2, 0.2, 0.22), shape="Cylinder", rotation=(90, 0, 0)),
        deco("Glass", (0, 0, 0.18), (0.06, 0.01, 0.06), (1, 0.9, 0.6), shape="Cylinder", rotation=(90, 0, 0),
             emissive=(1, 0.85, 0.5), intensity=2)]))
    return obj("Stalker", tag="Enemy", layer=L_ENEMY,
               comment="A stalker of the school: navigation agent, state machine, sight from its head.",
               components=[
                   comp("NavMeshAgent", speed=2.0, acceleration=12, angularSpeed=300, stoppingDistance=0.6,
                        radius=0.35, height=1.9),
                   comp("Animator", controller="enemy_stalker"),
                   comp("AudioSource", playOnAwake=False, spatialBlend=1, maxDistance=25),
                   comp("CapsuleCollider", radius=0.35, height=1.9, center=[0, 0.95, 0], navArea="Ignore"),
                   comp("Rigidbody", isKinematic=True, useGravity=False),
                   e],
               children=[
                   obj("Body", children=[
                       deco("Coat", (0, 1.05, 0), (0.5, 0.62, 0.32), coat, shape="Capsule"),
                       deco("LegL", (-0.12, 0.4, 0), (0.15, 0.42, 0.15), (0.08, 0.08, 0.08), shape="Capsule"),
                       deco("LegR", (0.12, 0.4, 0), (0.15, 0.42, 0.15), (0.08, 0.08, 0.08), shape="Capsule"),
                       arm("ArmL", -0.3), arm_r]),
                   obj("Head", position=(0, 1.68, 0), children=[
                       deco("Skull", (0, 0, 0), (0.27, 0.31, 0.27), skin, shape="Sphere"),
                       deco("EyeL", (-0.06, 0.03, 0.12), (0.05, 0.03, 0.02), (1, 0.2, 0.1), shape="Sphere",
                            emissive=(1, 0.1, 0.05), intensity=3),
                       deco("EyeR", (0.06, 0.03, 0.12), (0.05, 0.03, 0.02), (1, 0.2, 0.1), shape="Sphere",
                            emissive=(1, 0.1, 0.05), intensity=3),
                       deco("Mouth", (0, -0.08, 0.125), (0.09, 0.02, 0.01), (0.05, 0.0, 0.0)),
                       obj("EyeCam", active=False, position=(0, 0.02, 0.16), components=[
                           comp("Camera", fieldOfView=75, nearClipPlane=0.05, farClipPlane=40,
                                cullingMask=ALL_LAYERS)])]),
                   obj("KillPos", position=(0, 0.9, 0.95))])


def door():
    """A manual door: the leaf swings on its hinge when tapped."""
    d = comp("Door", m_doorAnimation="", m_openDoorAnimationName="DoorOpen",
             m_closeDoorAnimationName="DoorClose")
    put(d, "openSound", sound(A.DOOR_OPEN))
    put(d, "closeSound", sound(A.DOOR_CLOSE))
    wood = (0.35, 0.22, 0.13)
    return obj("Door", components=[
        comp("Animation", playAutomatically=False, clips=["door_open", "door_close"])],
        children=[
            obj("Hinge", position=(-0.78, 0, 0), children=[
                obj("Leaf", position=(0.78, 1.15, 0), scale=(1.54, 2.3, 0.06), tag="Interact",
                    layer=L_INTERACT, components=[
                        mesh("Box", wood), box_collider(),
                        comp("Rigidbody", isKinematic=True, useGravity=False), d],
                    children=[
                        deco("Window", (0.0, 0.22, -0.6), (0.5, 0.18, 0.4), (0.15, 0.2, 0.22),
                             emissive=(0.05, 0.07, 0.08), intensity=1),
                        deco("Knob", (0.4, -0.02, -0.9), (0.05, 0.03, 0.9), (0.7, 0.65, 0.4), shape="Sphere")])])])


def auto_door():
    """An automatic door: a sliding leaf, two side triggers under one parent."""
    ad = comp("AutomaticDoor", m_doorAnimation="", m_triggerA="Triggers/SideA",
              m_triggerB="Triggers/SideB", m_triggersParent="Triggers",
              m_open_A_Name="AutoOpenA", m_open_B_Name="AutoOpenB",
              m_close_A_Name="AutoCloseA", m_close_B_Name="AutoCloseB",
              m_locked=False, m_jamned=False, m_needPower=False, m_keyId=-1)
    put(ad, "m_openSound", sound(A.AUTO_OPEN))
    put(ad, "m_closeSound", sound(A.AUTO_CLOSE))
    put(ad, "m_unlockSound", sound(A.UNLOCK))
    steel = (0.42, 0.45, 0.48)
    return obj("AutoDoor", components=[
        comp("Animation", playAutomatically=False,
             clips=["door_auto_open_a", "door_auto_open_b", "door_auto_close_a", "door_auto_close_b"])],
        children=[
            obj("Leaf", position=(0, 1.15, 0), tag="Interact", layer=L_INTERACT, components=[
                comp("Rigidbody", isKinematic=True, useGravity=False),
                box_collider(size=(1.6, 2.3, 0.08)), ad],
                children=[
                    deco("Panel", (0, 0, 0), (1.6, 2.3, 0.08), steel),
                    deco("Stripe", (0, -0.55, -0.045), (1.5, 0.12, 0.01), (0.7, 0.55, 0.1)),
                    deco("StripeB", (0, -0.55, 0.045), (1.5, 0.12, 0.01), (0.7, 0.55, 0.1))]),
            deco("Lamp", (0, 2.5, -0.12), (0.14, 0.08, 0.04), (0.2, 0.8, 0.3),
                 emissive=(0.1, 0.9, 0.2), intensity=2),
            obj("Triggers", children=[
                obj("SideA", position=(0, 1.1, -1.1), layer=L_TRIGGER, components=[
                    box_collider(size=(2.2, 2.2, 1.6), nav="Ignore", trigger=True),
                    comp("DoorTrigger", triggerID=0, m_automaticDoor="Leaf")]),
                obj("SideB", position=(0, 1.1, 1.1), layer=L_TRIGGER, components=[
                    box_collider(size=(2.2, 2.2, 1.6), nav="Ignore", trigger=True),
                    comp("DoorTrigger", triggerID=1, m_automaticDoor="Leaf")])])])


def ceiling_lamp(lit):
    """A fluorescent ceiling panel; with `lit` it carries a real light."""
    comps = []
    children = [deco("Tube", (0, 0, 0), (1.2, 0.05, 0.25), (0.9, 0.95, 1.0),
                     emissive=(0.75, 0.85, 1.0), intensity=1.6 if lit else 0.25)]
    if lit:
        children.append(obj("Glow", position=(0, -0.3, 0), rotation=(90, 0, 0), components=[
            comp("Light", color=[0.62, 0.72, 0.9], intensity=1.5, range=9)]))
    return obj("CeilingLamp", components=comps, children=children)


def hanging_lamp():
    """A lamp on a wire that swings when something passes below it."""
    return obj("HangingLamp", components=[
        comp("Animation", playAutomatically=True, clip="level_lamp_still",
             clips=["level_lamp_still", "level_lamp_swing"])],
        children=[
            deco("Wire", (0, -0.4, 0), (0.01, 0.4, 0.01), (0.1, 0.1, 0.1), shape="Cylinder"),
            deco("Shade", (0, -0.85, 0), (0.35, 0.12, 0.35), (0.3, 0.32, 0.3), shape="Cylinder"),
            deco("Bulb", (0, -0.95, 0), (0.1, 0.1, 0.1), (1, 0.9, 0.6), shape="Sphere",
                 emissive=(1, 0.8, 0.4), intensity=2)])


def falling_vase():
    """A vase that drops when shown; its crash calls the enemies over."""
    ce = comp("CollideEvent")
    put(ce, "collideSound", sound(A.CRASH))
    impact = [ce] if registered("CollideEvent") else []
    return obj("FallingVase", layer=L_PICKUP, components=[
        comp("Rigidbody", mass=1.5, isKinematic=False, useGravity=True),
        comp("CapsuleCollider", radius=0.14, height=0.42)] + impact + [comp("EnemyCall")],
        children=[
            deco("Pot", (0, 0, 0), (0.26, 0.21, 0.26), (0.55, 0.25, 0.15), shape="Cylinder"),
            deco("Rim", (0, 0.22, 0), (0.2, 0.03, 0.2), (0.6, 0.3, 0.2), shape="Cylinder")])


def all_templates():
    t = {}
    for i, (name, effect, title, paper, ink) in enumerate(PICTURES):
        t[name] = picture(name, effect, title, paper, ink, i)
    t["item_eye_pill"] = eye_pill()
    t["item_red_key"] = red_key()
    t["item_fuse"] = fuse()
    t["level_slot"] = slot()
    t["player_fps"] = player()
    t["enemy_stalker"] = enemy()
    t["level_door"] = door()
    t["level_auto_door"] = auto_door()
    t["level_ceiling_lamp"] = ceiling_lamp(False)
    t["level_ceiling_lamp_lit"] = ceiling_lamp(True)
    t["level_hanging_lamp"] = hanging_lamp()
    t["level_falling_vase"] = falling_vase()
    return t
