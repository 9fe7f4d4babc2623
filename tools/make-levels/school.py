"""The School: one dark floor of an old school.

    z=12 +-----------+-----------+--------+-------------------+
         | Class A   | Class B   |Storage | Security          |
         |  (door)   |  (door)   |(key)   |  (open)           |
    z=2  +---D-------+---D-------+--K-----+---o---------------+
         | <- player      corridor                            |
    z=-2 +---J-------+---o-------+--P-----+---o---------------+
         | Class C   o Gym + stage        | Staff   | Lobby   |
         | (jammed)  |  (ramp)            | (power) | EXIT    |
    z=-12+-----------+--------------------+---------+---------+
        x=-22      x=-11                 x=6      x=14     x=22

D manual doors, K the key door, J the jammed door, P the door without
power (the fuse box beside it needs the fuse from the storage room), o open.
"""

from common import *  # noqa: F401,F403
import assets as A
import level as LV

INTRO = ("It is past midnight. You came back to the old school for the notes your sister "
         "left before she vanished.\n"
         "Find all eight of them, then leave by the lobby.\n"
         "Something still walks these corridors. Keep to the dark and never let it see you.")


def build():
    L = LV.Level("School")
    # --- floors and ceiling ----------------------------------------------------
    L.floor("FloorCorridor", -22, 22, -2, 2, color=(0.30, 0.28, 0.25))
    L.floor("FloorNorth", -22, 22, 2, 12, color=(0.27, 0.22, 0.17))
    L.floor("FloorClassC", -22, -11, -12, -2, color=(0.27, 0.22, 0.17))
    L.floor("FloorGym", -11, 6, -12, -2, color=(0.36, 0.26, 0.15))
    L.floor("FloorSouthEast", 6, 22, -12, -2, color=(0.24, 0.25, 0.26))
    L.ceiling("Ceiling", -22, 22, -12, 12)
    # --- walls -------------------------------------------------------------------
    L.wall_x("WallCorridorN", 2, -22, 22, gaps=[-14, -3, 4, 12])
    L.wall_x("WallCorridorS", -2, -22, 22, gaps=[-14, -3, 10, 18])
    L.wall_x("WallNorth", 12.1, -22.2, 22.2)
    L.wall_x("WallSouth", -12.1, -22.2, 22.2)
    L.wall_z("WallWest", -22.1, -12, 12)
    L.wall_z("WallEast", 22.1, -12, 12)
    L.wall_z("WallAB", -11, 2, 12)
    L.wall_z("WallBStorage", 0, 2, 12)
    L.wall_z("WallStorageSecurity", 8, 2, 12)
    L.wall_z("WallCGym", -11, -12, -2, gaps=[-7])
    L.wall_z("WallGymStaff", 6, -12, -2)
    L.wall_z("WallStaffLobby", 14, -12, -2)
    # the gym stage and its ramp
    L.geometry.append(block("Stage", (-2, 0.4, -10.5), (12, 0.8, 3), (0.38, 0.24, 0.13), nav="Walkable"))
    L.geometry.append(block("Ramp", (-1, 0.3, -7.2), (2, 0.2, 3.69), (0.34, 0.22, 0.12), nav="Walkable",
                            rotation=(12.5, 0, 0)))
    L.geometry.append(deco("StageCurtain", (-2, 2.0, -11.9), (12, 2.4, 0.1), (0.35, 0.04, 0.05)))
    # --- furniture ---------------------------------------------------------------
    L.desks("DeskA", -20, 4.5, 4, 3, rot=180)
    L.desk("TeacherDeskA", -16.5, 10.2, rot=0)
    L.blackboard("BoardA", -16.5, 1.6, 11.95, 0)
    L.desks("DeskB", -9, 4.5, 4, 3, rot=180)
    L.desk("TeacherDeskB", -5.5, 10.2, rot=0)
    L.blackboard("BoardB", -5.5, 1.6, 11.95, 0)
    L.shelf("StorageShelf1", 1.1, 7, 90, 4)
    L.shelf("StorageShelf2", 6.9, 5, 270, 4)
    L.props.append(obj("StorageTable", position=(4, 0, 9.5), children=[
        block("Top", (0, 0.74, 0), (1.4, 0.05, 0.7), (0.3, 0.3, 0.32))]))
    L.props.append(obj("SecurityDesk", position=(17, 0, 10.6), children=[
        block("Top", (0, 0.74, 0), (3.0, 0.06, 1.0), (0.2, 0.2, 0.22))]))
    L.lockers("LockersCorridor", -8, 1.7, 180, 6)
    L.lockers("LockersGym", -9.4, -2.3, 0, 3)
    L.desks("DeskC", -20, -9.5, 3, 2, rot=0)
    L.desk("StaffTable", 10, -8, rot=90)
    L.desk("StaffTable2", 10, -10, rot=90)
    L.shelf("LobbyShelf", 21.7, -8.5, 270, 2)
    L.props.append(obj("ExitDoors", position=(18, 0, -11.95), children=[
        deco("Frame", (0, 1.25, 0), (2.2, 2.5, 0.06), (0.15, 0.15, 0.15)),
        deco("LeafL", (-0.53, 1.2, -0.04), (1.0, 2.3, 0.05), (0.3, 0.35, 0.32)),
        deco("LeafR", (0.53, 1.2, -0.04), (1.0, 2.3, 0.05), (0.3, 0.35, 0.32)),
        deco("Sign", (0, 2.75, -0.05), (0.7, 0.22, 0.03), (0.1, 0.9, 0.3), emissive=(0.1, 1, 0.3), intensity=2.5)]))
    # --- lamps: seven real lights next to the player's torch --------------------
    for i, (x, z, lit) in enumerate([(-16, 0, True), (-6, 0, False), (2, 0, True), (12, 0, False),
                                     (19, 0, True), (-16, 7, True), (-5, 7, False), (4, 7, False),
                                     (15, 7, True), (-16, -7, False), (-2, -6, True), (10, -7, False),
                                     (18, -7, True)]):
        L.lamp("Lamp%02d" % i, x, z, lit)
    # --- spawn points --------------------------------------------------------------
    pics = [("P00", -21.88, 1.45, 6, 90), ("P01", -12.6, 1.45, 11.88, 180), ("P02", -0.12, 1.45, 8, 270),
            ("P03", -9, 1.45, 11.88, 180), ("P04", 7.88, 1.45, 9, 270), ("P05", 21.88, 1.45, 4, 270),
            ("P06", 12.5, 1.45, 11.88, 180), ("P07", -21.88, 1.45, -8, 90), ("P08", 5.88, 1.45, -5, 270),
            ("P09", -5, 2.25, -11.85, 0), ("P10", 13.88, 1.45, -8, 270), ("P11", 21.88, 1.45, -5, 270),
            ("P12", -21.88, 1.45, 0.8, 90), ("P13", 7.2, 1.45, 1.88, 180)]
    for (n, x, y, z, f) in pics:
        L.spawn(n, x, y, z, f)
    for (n, x, y, z) in [("Q0", -16.5, 0.78, 10.2), ("Q1", 18.2, 0.78, 10.6), ("Q2", 10, 0.78, -8),
                         ("Q3", -18.1, 0.78, -9.5)]:
        L.spawn(n, x, y, z, 0, picture=False, pill=True)

    # --- doors ---------------------------------------------------------------------
    L.doors += [
        obj("DoorClassA", template="level_door", position=(-14, 0, 2)),
        obj("DoorClassB", template="level_door", position=(-3, 0, 2)),
        obj("DoorStorage", template="level_auto_door", position=(4, 0, 2),
            comment="Locked: the red key opens it.",
            overrides=[{"path": "Leaf", "components": [comp("AutomaticDoor", m_locked=True, m_keyId=1)]},
                       {"path": "Lamp", "components": [comp("MeshRenderer", color=[0.9, 0.1, 0.1],
                                                            emissive=[1, 0.05, 0.05])]}]),
        obj("DoorClassC", template="level_auto_door", position=(-14, 0, -2),
            comment="Jammed for good.",
            overrides=[{"path": "Leaf", "components": [comp("AutomaticDoor", m_jamned=True)]},
                       {"path": "Lamp", "components": [comp("MeshRenderer", color=[0.9, 0.6, 0.1],
                                                            emissive=[1, 0.5, 0.05])]}]),
        obj("DoorStaff", template="level_auto_door", position=(10, 0, -2),
            comment="Without power until the fuse is put into the fuse box.",
            overrides=[{"path": "Leaf", "components": [comp("AutomaticDoor", m_needPower=True)]},
                       {"path": "Lamp", "active": False}]),
    ]
    fuse_box = comp("InteractObject", m_itemToInteractId=2, m_useOneTime=True, m_removeItemAfterUse=True,
                    Interact_Event=[bind("Doors/DoorStaff/Leaf", "AutomaticDoor", "SetPower"),
                                    bind("Doors/DoorStaff/Lamp", "GameObject", "SetActive", True),
                                    bind("Doors/FuseBox/Spark", "GameObject", "SetActive", True),
                                    bind("Doors/FuseBox", "AudioSource", "Play")])
    fuse_src = comp("AudioSource", playOnAwake=False)
    put(fuse_src, "clip", sound(A.FUSE_BOX))
    L.doors.append(obj("FuseBox", position=(12.3, 1.4, -1.86), tag="Interact", layer=L_INTERACT,
                       components=[box_collider(size=(0.5, 0.6, 0.14)), fuse_box, fuse_src],
                       children=[deco("Box", (0, 0, 0), (0.5, 0.6, 0.12), (0.35, 0.38, 0.3)),
                                 deco("Label", (0, 0.18, 0.065), (0.3, 0.08, 0.01), (0.9, 0.8, 0.1),
                                      emissive=(0.5, 0.4, 0), intensity=0.5),
                                 deco("Spark", (0, -0.1, 0.07), (0.06, 0.06, 0.02), (0.3, 1, 0.4),
                                      shape="Sphere", emissive=(0.2, 1, 0.3), intensity=3)]))
    L.doors[-1]["children"][-1]["active"] = False

    # --- items, computer, cameras ----------------------------------------------
    L.extras.append(obj("Items", children=[
        obj("RedKey", template="item_red_key", position=(-5.5, 0.77, 10.2), rotation=(0, 30, 0)),
        obj("Fuse", template="item_fuse", position=(4, 0.77, 9.5), rotation=(0, -20, 0))]))
    L.extras.append(obj("Security", children=[
        obj("Computer", position=(17, 1.05, 10.7), tag="Interact", layer=L_INTERACT,
            components=[box_collider(size=(0.9, 0.6, 0.3)), comp("SecurityComputer")],
            children=[deco("Monitor", (0, 0, 0), (0.8, 0.5, 0.06), (0.1, 0.1, 0.1)),
                      deco("Screen", (0, 0, -0.035), (0.72, 0.42, 0.01), (0.3, 0.7, 0.4), unlit=True),
                      deco("Stand", (0, -0.27, 0.05), (0.1, 0.1, 0.1), (0.1, 0.1, 0.1))]),
        LV.videcam("CamCorridor", "Corridor", (21.6, 2.8, 0), 270, 18),
        LV.videcam("CamGym", "Gym", (5.6, 2.9, -2.5), 225, 25),
        LV.videcam("CamLobby", "Exit Lobby", (14.5, 2.8, -2.5), 135, 25)]))

    # --- enemies, their route, their points and what reacts to them -------------
    L.extras.append(obj("Route", components=[comp("WayPoints", m_sphereDrawRadius=0.4, m_color=[1, 0, 0, 1])],
                        children=[obj("WP%02d" % i, position=p) for i, p in enumerate([
                            (-19, 0, 0), (-8, 0, 0), (2, 0, 0), (10, 0, 0), (20, 0, 0), (15, 0, 6.5),
                            (19, 0, 8), (-3, 0, -4.5), (3, 0, -7), (-16, 0, -8), (18, 0, -7), (-7, 0, -5)])]))
    L.extras.append(obj("Enemies", children=[
        LV.enemy("Janitor", (-3, 0, -6), 0, (0.12, 0.16, 0.22), (0.7, 0.68, 0.62)),
        LV.enemy("Nurse", (19, 0, 1), 270, (0.65, 0.62, 0.6), (0.8, 0.72, 0.7)),
        LV.enemy("Ghost", (-17, 0, -7), 90, (0.05, 0.05, 0.05), (0.9, 0.9, 0.95))]))
    bang = comp("AudioSource", playOnAwake=False)
    put(bang, "clip", sound(A.CRASH))
    L.extras.append(obj("EnemyPoints", children=[
        obj("KnockPoint", position=(4.6, 2.3, -4.2), tag="Interact", layer=L_ENEMY_POINT,
            comment="A patrolling stalker knocks on the gym wall with its torch.",
            components=[box_collider(size=(1.2, 0.4, 1.2), nav="Ignore"), bang,
                        comp("EnemyInteractPoint", m_enemyHandItemId=0, m_enemyAnimatorActionId=1,
                             m_enemyStartActionPoint="EnemyPoints/KnockPoint/Start", m_usingOnceTime=False,
                             m_useIfSearch=False, m_waitTimeToEndEvent=6, m_waitTimeToMidleEvent=2,
                             EnemyMidleEvent=[bind("EnemyPoints/KnockPoint", "AudioSource", "Play")])],
            children=[obj("Start", position=(0.6, -2.3, 0), rotation=(0, 90, 0))]),
        obj("SearchPoint", position=(16, 2.3, 8.6), tag="Interact", layer=L_ENEMY_POINT,
            comment="A searching stalker looks under the security desk.",
            components=[box_collider(size=(1.2, 0.4, 1.2), nav="Ignore"),
                        comp("EnemyInteractPoint", m_enemyHandItemId=-1, m_enemyAnimatorActionId=2,
                             m_enemyStartActionPoint="EnemyPoints/SearchPoint/Start", m_usingOnceTime=True,
                             m_useIfSearch=True, m_waitTimeToEndEvent=5, m_waitTimeToMidleEvent=2.5)],
            children=[obj("Start", position=(0, -2.3, 0.6), rotation=(0, 0, 0))])]))
    creak = comp("AudioSource", playOnAwake=False, loop=True)
    L.props.append(obj("GymLamps", children=[
        obj("LampL", template="level_hanging_lamp", position=(-5, 3.2, -6)),
        obj("LampR", template="level_hanging_lamp", position=(1, 3.2, -6))]))
    react = comp("EnemyReactionTrigger", m_reactor=["Props/GymLamps/LampL", "Props/GymLamps/LampR"],
                 m_idleAnimationName="LampStill", m_reactionAnimationName="LampSwing",
                 m_AS="Triggers/GymReaction", m_animationFade=0.4)
    put(react, "m_reactionSound", sound(A.REACTION))
    # --- props that fall, notes and show/hide zones --------------------------------
    L.props.append(deco("VaseShelf", (-10.4, 2.05, 1.78), (0.6, 0.05, 0.25), (0.3, 0.22, 0.15)))
    L.props.append(obj("FallingVase", template="level_falling_vase", position=(-10.4, 2.3, 1.6), active=False))
    L.props.append(deco("ClassAFigure", (-20.5, 1.0, 11.2), (0.5, 1.0, 0.3), (0.02, 0.02, 0.02), shape="Capsule"))
    L.props[-1]["active"] = False
    L.extras.append(obj("Triggers", children=[
        trigger("GymReaction", (-2, 1, -5.5), (7, 2, 5), [react, creak]),
        trigger("VaseDrop", (-10.4, 1, 0), (1.2, 2, 3.8), [
            comp("setActiveOnTriggerEnter", objectsToSet=["Props/FallingVase"], active=True,
                 selfDestroy=True, duration=0.5)]),
        trigger("StageNote", (-2, 1.8, -10.5), (11, 2, 2.8), [comp("Dialog", Canvas="UI/Notes/StageNote")]),
        trigger("ClassAChill", (-16.5, 1, 7), (10, 2, 9), [
            comp("SetActive", muncul="Props/ClassAFigure", hilang="Props/Lamp05")]),
        trigger("LobbyEntry", (18, 1, -4), (6, 2, 3), [
            comp("Dialogue", Canvas="UI/Notes/LobbyNote"),
            comp("TriggerEvents", interactEvent=[bind("Triggers/LobbyEntry", "Dialogue", "OpenDialog")])]),
        trigger("Exit", (18, 1, -10.9), (3, 2, 1.6), [comp("GameEndTrigger")])]))

    modes = [(0, "The janitor", ["Enemies/Janitor"]),
             (1, "Janitor and nurse", ["Enemies/Janitor", "Enemies/Nurse"]),
             (2, "The whole staff", ["Enemies/Janitor", "Enemies/Nurse", "Enemies/Ghost"])]
    return L, dict(intro=INTRO, need=8, pills=3, modes=modes, player=((-20, 0.92, 0), 90),
                   title="THE SCHOOL", comment="The School: a dark floor of classrooms, corridors, "
                   "a gym with a stage and ramp, storage, security and the exit lobby.")
