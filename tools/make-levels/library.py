"""The Library: a smaller level in the school's old library wing.

    z=12 +-----------+-----------+
         | Archive   | Reading   |
         |  (door)   | (auto)    |
    z=6  +----D------+----A------+
         |        reading hall   |
         |  shelves      desks   |
    z=-6 +---------o-o---------+
                 | Lobby |
    z=-10        +-EXIT--+
        x=-10   x=-4  x=4     x=10
"""

from common import *  # noqa: F401,F403
import assets as A
import level as LV

INTRO = ("The library wing was closed the winter the librarian disappeared.\n"
         "Five more notes are hidden between the shelves.\n"
         "The books remember everything. Do not make a sound.")


def build():
    L = LV.Level("Library")
    L.floor("FloorHall", -10, 10, -6, 6, color=(0.25, 0.17, 0.12))
    L.floor("FloorRooms", -10, 10, 6, 12, color=(0.22, 0.2, 0.18))
    L.floor("FloorLobby", -4, 4, -10, -6, color=(0.28, 0.28, 0.27))
    L.ceiling("CeilingMain", -10, 10, -6, 12, y=3.6)
    L.ceiling("CeilingLobby", -4, 4, -10, -6)
    H = 3.6
    L.wall_x("WallHallN", 6, -10, 10, gaps=[-5, 5], height=H)
    L.wall_x("WallHallS", -6, -10.1, 10.1, gaps=[0], height=H)
    L.wall_x("WallNorth", 12.1, -10.2, 10.2, height=H)
    L.wall_z("WallWest", -10.1, -6, 12, height=H)
    L.wall_z("WallEast", 10.1, -6, 12, height=H)
    L.wall_z("WallRooms", 0, 6, 12, height=H)
    L.wall_z("WallLobbyW", -4.1, -10, -6)
    L.wall_z("WallLobbyE", 4.1, -10, -6)
    L.wall_x("WallLobbyS", -10.1, -4.2, 4.2)
    # shelves in rows, a librarian's counter, reading desks
    for i, x in enumerate((-8, -5.5, -3)):
        L.shelf("Shelf%d" % i, x, 0.5, 90, 5)
    L.shelf("ArchiveShelf1", -9.7, 9, 90, 4)
    L.shelf("ArchiveShelf2", -0.3, 9, 270, 4)
    L.shelf("ReadingShelf", 5, 11.7, 180, 6)
    L.desks("ReadDesk", 3.5, -3.5, 3, 3, dx=2.2, dz=2.4, rot=90)
    L.props.append(obj("Counter", position=(-2, 0, -4.5), children=[
        block("Top", (0, 0.55, 0), (3, 1.1, 0.8), (0.3, 0.18, 0.1))]))
    L.props.append(obj("ExitDoors", position=(0, 0, -10.0), children=[
        deco("Frame", (0, 1.25, 0.06), (2.2, 2.5, 0.06), (0.15, 0.15, 0.15)),
        deco("Leaf", (0, 1.2, 0.02), (2.0, 2.3, 0.05), (0.3, 0.32, 0.28)),
        deco("Sign", (0, 2.75, 0.0), (0.7, 0.22, 0.03), (0.1, 0.9, 0.3), emissive=(0.1, 1, 0.3), intensity=2.5)]))
    for i, (x, z, lit) in enumerate([(-6, -2, True), (6, -2, True), (-6, 3, False), (6, 3, True),
                                     (-5, 9, True), (5, 9, True), (0, -8, True)]):
        L.lamp("Lamp%02d" % i, x, z, lit, y=3.57 if z > -6 else 3.17)
    pics = [("P00", -9.88, 1.45, -3, 90), ("P01", 9.88, 1.45, 1, 270), ("P02", -7, 1.45, 11.88, 180),
            ("P03", -0.12, 1.45, 8, 270), ("P04", 9.88, 1.45, 9, 270), ("P05", 3, 1.45, -5.88, 0),
            ("P06", -7, 1.45, -5.88, 0), ("P07", 3.98, 1.45, -8, 270)]
    for (n, x, y, z, f) in pics:
        L.spawn(n, x, y, z, f)
    for (n, x, y, z) in [("Q0", -2, 1.12, -4.5), ("Q1", 5.7, 0.78, 1.3)]:
        L.spawn(n, x, y, z, 0, picture=False, pill=True)
    L.doors += [obj("DoorArchive", template="level_door", position=(-5, 0, 6)),
                obj("DoorReading", template="level_auto_door", position=(5, 0, 6))]
    L.extras.append(obj("Security", children=[
        obj("Computer", position=(-1.2, 1.3, -4.7), rotation=(0, 180, 0), tag="Interact", layer=L_INTERACT,
            components=[box_collider(size=(0.9, 0.6, 0.3)), comp("SecurityComputer")],
            children=[deco("Monitor", (0, 0, 0), (0.8, 0.5, 0.06), (0.1, 0.1, 0.1)),
                      deco("Screen", (0, 0, -0.035), (0.72, 0.42, 0.01), (0.3, 0.7, 0.4), unlit=True)]),
        LV.videcam("CamReading", "Reading Room", (9.6, 3.2, 11.6), 225, 25),
        LV.videcam("CamHall", "Reading Hall", (-9.6, 3.2, -5.6), 45, 20)]))
    L.extras.append(obj("Route", components=[comp("WayPoints", m_sphereDrawRadius=0.4, m_color=[1, 0, 0, 1])],
                        children=[obj("WP%02d" % i, position=p) for i, p in enumerate([
                            (-7, 0, -4), (-1.5, 0, 0), (8, 0, 0), (0, 0, 4), (6, 0, 9), (2, 0, 9.5),
                            (0, 0, -8), (8, 0, -4.5), (-9, 0, 4)])]))
    L.extras.append(obj("Enemies", children=[
        LV.enemy("Librarian", (6, 0, 2), 180, (0.25, 0.12, 0.1), (0.75, 0.7, 0.66)),
        LV.enemy("Shade", (3, 0, 9), 270, (0.02, 0.02, 0.03), (0.3, 0.3, 0.35))]))
    L.extras.append(obj("EnemyPoints", children=[
        obj("ShelfPoint", position=(-1.5, 2.3, 2.2), tag="Interact", layer=L_ENEMY_POINT,
            comment="A patrolling stalker runs its hand along the shelf.",
            components=[box_collider(size=(1.2, 0.4, 1.2), nav="Ignore"),
                        comp("EnemyInteractPoint", m_enemyHandItemId=0, m_enemyAnimatorActionId=1,
                             m_enemyStartActionPoint="EnemyPoints/ShelfPoint/Start", m_usingOnceTime=False,
                             m_useIfSearch=False, m_waitTimeToEndEvent=5, m_waitTimeToMidleEvent=1.5)],
            children=[obj("Start", position=(0, -2.3, 0), rotation=(0, 270, 0))]),
        obj("CounterPoint", position=(-2, 2.6, -3.4), tag="Interact", layer=L_ENEMY_POINT,
            comment="A searching stalker checks behind the counter.",
            components=[box_collider(size=(1.2, 0.4, 1.2), nav="Ignore"),
                        comp("EnemyInteractPoint", m_enemyHandItemId=-1, m_enemyAnimatorActionId=2,
                             m_enemyStartActionPoint="EnemyPoints/CounterPoint/Start", m_usingOnceTime=True,
                             m_useIfSearch=True, m_waitTimeToEndEvent=4, m_waitTimeToMidleEvent=2)],
            children=[obj("Start", position=(0, -2.6, 0), rotation=(0, 180, 0))])]))
    L.props.append(obj("HallLamps", children=[
        obj("Lamp", template="level_hanging_lamp", position=(0, 3.6, 0))]))
    react = comp("EnemyReactionTrigger", m_reactor=["Props/HallLamps/Lamp"], m_idleAnimationName="LampStill",
                 m_reactionAnimationName="LampSwing", m_AS="Triggers/HallReaction", m_animationFade=0.4)
    put(react, "m_reactionSound", sound(A.REACTION))
    L.props.append(obj("FallingBooks", template="level_falling_vase", position=(-5.5, 2.4, -1.2), active=False,
                       overrides=[{"path": "Pot", "components": [comp("MeshRenderer", color=[0.2, 0.1, 0.35])]}]))
    L.extras.append(obj("Triggers", children=[
        trigger("HallReaction", (0, 1, 0), (5, 2, 5), [react, comp("AudioSource", playOnAwake=False, loop=True)]),
        trigger("BooksDrop", (-4.3, 1, -1.2), (1.2, 2, 2.5), [
            comp("setActiveOnTriggerEnter", objectsToSet=["Props/FallingBooks"], active=True,
                 selfDestroy=True, duration=0.5)]),
        trigger("LobbyEntry", (0, 1, -7), (4, 2, 1.5), [
            comp("Dialogue", Canvas="UI/Notes/LobbyNote"),
            comp("TriggerEvents", interactEvent=[bind("Triggers/LobbyEntry", "Dialogue", "OpenDialog")])]),
        trigger("Exit", (0, 1, -9.2), (3, 2, 1.2), [comp("GameEndTrigger")])]))
    modes = [(0, "The librarian", ["Enemies/Librarian"]),
             (1, "Librarian and shade", ["Enemies/Librarian", "Enemies/Shade"]),
             (2, "The shade alone", ["Enemies/Shade"])]
    return L, dict(intro=INTRO, need=5, pills=2, modes=modes, player=((-8, 0.92, -4), 45),
                   title="THE LIBRARY", comment="The Library: a reading hall between shelves, an archive, "
                   "a reading room and the lobby with the way out.")
