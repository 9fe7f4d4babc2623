"""What every level has: the controller with its spawner, inventory and
catalogue, the player, the HUD and its panels, the mood; and the builders
for rooms (floors, walls with door gaps, ceilings, furniture)."""

from common import *  # noqa: F401,F403
import assets as A
import templates as T

WALL_H = 3.2
WALL_T = 0.2
DOOR_W = 1.7
DOOR_H = 2.4

WALL = (0.42, 0.44, 0.40)
WALL_LOW = (0.22, 0.27, 0.25)
FLOOR = (0.26, 0.24, 0.22)
CEILING = (0.30, 0.30, 0.29)


class Level:
    def __init__(self, name):
        self.name = name
        self.geometry = []      # static world
        self.props = []         # furniture, lamps, props
        self.spawns = []        # ItemSpawnPlace objects
        self.doors = []
        self.extras = []        # triggers, cameras, points, items
        self.lit_lamps = 0

    # --- structure -----------------------------------------------------------
    def floor(self, name, x0, x1, z0, z1, y=0.0, color=FLOOR):
        self.geometry.append(block(name, ((x0 + x1) / 2, y - 0.1, (z0 + z1) / 2),
                                   (x1 - x0, 0.2, z1 - z0), color, nav="Walkable"))

    def ceiling(self, name, x0, x1, z0, z1, y=WALL_H, color=CEILING):
        self.geometry.append(block(name, ((x0 + x1) / 2, y + 0.1, (z0 + z1) / 2),
                                   (x1 - x0, 0.2, z1 - z0), color, nav="Ignore"))

    def _wall_piece(self, name, center, size, color=WALL):
        # The lower band in a darker paint, as school corridors have.
        self.geometry.append(block(name, center, size, color, nav="Obstacle"))

    def wall_x(self, name, z, x0, x1, gaps=(), y0=0.0, height=WALL_H):
        """A wall along x at `z`, from x0 to x1, with door gaps at the given x."""
        cuts = sorted(gaps)
        x = x0
        n = 0
        for g in cuts:
            a, b = g - DOOR_W / 2, g + DOOR_W / 2
            if a > x:
                self._wall_piece("%s_%d" % (name, n), ((x + a) / 2, y0 + height / 2, z),
                                 (a - x, height, WALL_T))
                n += 1
            # lintel over the door
            self._wall_piece("%s_%d" % (name, n), (g, y0 + (DOOR_H + height) / 2, z),
                             (DOOR_W, height - DOOR_H, WALL_T))
            n += 1
            x = b
        if x1 > x:
            self._wall_piece("%s_%d" % (name, n), ((x + x1) / 2, y0 + height / 2, z),
                             (x1 - x, height, WALL_T))

    def wall_z(self, name, x, z0, z1, gaps=(), y0=0.0, height=WALL_H):
        cuts = sorted(gaps)
        z = z0
        n = 0
        for g in cuts:
            a, b = g - DOOR_W / 2, g + DOOR_W / 2
            if a > z:
                self._wall_piece("%s_%d" % (name, n), (x, y0 + height / 2, (z + a) / 2),
                                 (WALL_T, height, a - z))
                n += 1
            self._wall_piece("%s_%d" % (name, n), (x, y0 + (DOOR_H + height) / 2, g),
                             (WALL_T, height - DOOR_H, DOOR_W))
            n += 1
            z = b
        if z1 > z:
            self._wall_piece("%s_%d" % (name, n), (x, y0 + height / 2, (z + z1) / 2),
                             (WALL_T, height, z1 - z))

    # --- furniture -----------------------------------------------------------
    def desk(self, name, x, z, rot=0):
        self.props.append(obj(name, position=(x, 0, z), rotation=(0, rot, 0), children=[
            block("Top", (0, 0.74, 0), (1.1, 0.05, 0.6), (0.45, 0.32, 0.2)),
            deco("LegA", (-0.5, 0.36, -0.25), (0.04, 0.72, 0.04), (0.2, 0.2, 0.22)),
            deco("LegB", (0.5, 0.36, -0.25), (0.04, 0.72, 0.04), (0.2, 0.2, 0.22)),
            deco("LegC", (-0.5, 0.36, 0.25), (0.04, 0.72, 0.04), (0.2, 0.2, 0.22)),
            deco("LegD", (0.5, 0.36, 0.25), (0.04, 0.72, 0.04), (0.2, 0.2, 0.22)),
            block("Chair", (0, 0.23, -0.55), (0.42, 0.46, 0.42), (0.18, 0.22, 0.3)),
            deco("Back", (0, 0.7, -0.75), (0.42, 0.5, 0.04), (0.18, 0.22, 0.3))]))

    def desks(self, prefix, x0, z0, cols, rows, dx=1.9, dz=1.7, rot=0):
        for c in range(cols):
            for r in range(rows):
                self.desk("%s%d%d" % (prefix, c, r), x0 + c * dx, z0 + r * dz, rot)

    def blackboard(self, name, x, y, z, rot, width=3.2):
        self.props.append(obj(name, position=(x, y, z), rotation=(0, rot, 0), children=[
            deco("Frame", (0, 0, 0), (width + 0.12, 1.32, 0.05), (0.3, 0.2, 0.12)),
            deco("Board", (0, 0, -0.03), (width, 1.2, 0.02), (0.06, 0.16, 0.1)),
            deco("Chalk", (-0.6, 0.2, -0.045), (1.4, 0.04, 0.005), (0.8, 0.8, 0.75), unlit=True),
            deco("Chalk2", (-0.3, 0.0, -0.045), (2.0, 0.04, 0.005), (0.8, 0.8, 0.75), unlit=True)]))

    def lockers(self, name, x, z, rot, count=5):
        kids = []
        for i in range(count):
            kids.append(block("Locker%d" % i, (i * 0.62 - (count - 1) * 0.31, 0.95, 0), (0.6, 1.9, 0.5),
                              (0.25 + 0.03 * (i % 2), 0.32, 0.38)))
        self.props.append(obj(name, position=(x, 0, z), rotation=(0, rot, 0), children=kids))

    def shelf(self, name, x, z, rot, width=2.0):
        self.props.append(obj(name, position=(x, 0, z), rotation=(0, rot, 0), children=[
            block("Frame", (0, 1.0, 0), (width, 2.0, 0.45), (0.3, 0.22, 0.15)),
            deco("Books", (0, 1.35, -0.2), (width * 0.9, 0.3, 0.08), (0.45, 0.12, 0.1)),
            deco("Books2", (0, 0.75, -0.2), (width * 0.8, 0.3, 0.08), (0.12, 0.2, 0.4))]))

    def lamp(self, name, x, z, lit=False, y=WALL_H - 0.03):
        if lit:
            self.lit_lamps += 1
        self.props.append(obj(name, template="level_ceiling_lamp_lit" if lit else "level_ceiling_lamp",
                              position=(x, y, z)))

    def spawn(self, name, x, y, z, facing, picture=True, pill=False):
        """A spawn point; `facing` is where the front of a note looks (its
        forward points into the wall behind it)."""
        self.spawns.append(obj(name, position=(x, y, z), rotation=(0, facing + 180, 0), components=[
            comp("ItemSpawnPlace", m_paperSpawnPoint=picture, m_eyePillsSpawnPoint=pill)]))


DIFFICULTIES = [
    # id, name, XP multiplier, sight, speed, lost time, field of view
    (0, "Easy", 1.0, 7, 1.5, 3, 50),
    (1, "Normal", 1.5, 11, 2.2, 5, 60),
    (2, "Nightmare", 2.0, 16, 2.9, 8, 75),
]


def game_controll(level, intro, need, pills, enemy_modes, extra_items=()):
    gc = comp("GameControll",
              m_mobileTouchInput=True,
              m_loadingSceneName="Loading", m_mainMenuSceneName="Menu",
              m_difficultyModes=[{
                  "name": n, "m_DifficultyModeId": i, "m_XP_Multiplayer": xp,
                  "m_enemySeeDistance": see, "m_enemyMoveSpeed": speed, "m_enemyLostTime": lost,
                  "m_enemyFOV": [-fov, fov]} for (i, n, xp, see, speed, lost, fov) in DIFFICULTIES],
              m_eyesPillsCountText="UI/Game/Pills/Count",
              m_eyesPillsAnimationUI="UI/Game/Pills/Count", m_addEyesPillsAnimation="PillsPop",
              m_eyesCount=1, m_maxWatchTime=8,
              m_enemyModes=[{"name": n, "m_enemyModeId": i, "m_enemys": e} for (i, n, e) in enemy_modes],
              videcamControllPanel="UI/Videcam", m_videcamRoomNameText="UI/Videcam/RoomName",
              fadeScreen="UI/Fade", fadeOutAnimName="FadeOut", fadeInAnimName="FadeIn",
              enemyEyesControllPanel="UI/EnemyEyes", gameControllPanel="UI/Game",
              pausePanel="UI/Pause", gameOverPanel="UI/GameOver", gameWinPanel="UI/Win",
              volumeSlider="UI/Pause/Volume", sensitivitySlider="UI/Pause/Sensitivity",
              m_TipText="UI/Tip", m_TipShowTime=3,
              m_currentPicture="UI/Game/Pictures/Icon",
              m_currentPapersCountText="UI/Game/Pictures/Count", m_needPicturesCount=need,
              m_paperPicturesAnimationUI="UI/Game/Pictures/Count",
              m_addPaperPictureAnimation="CounterPop",
              m_cutsceneText=intro, m_cutscenePanel="UI/Intro", m_printSpeed=0.035,
              m_cutsceneTextArea="UI/Intro/Text")
    put(gc, "m_videcamChangeSound", sound(A.VIDECAM_CHANGE))
    put(gc, "m_videcamOnSound", sound(A.VIDECAM_ON))
    put(gc, "m_videcamOffSound", sound(A.VIDECAM_OFF))
    gc["m_printSound"] = sounds(*A.TYPING)
    put(gc, "m_printSpaceSound", sound(A.TYPING_SPACE))
    spawner = comp("ItemsSpawner", m_maxPillsCount=pills,
                   m_picturesPrefabs=[p[0] for p in T.PICTURES], m_eyePillsPrefab="item_eye_pill")
    inv = comp("Inventory", m_slotsContent="UI/Game/Inventory", m_slotPrefab="level_slot")
    put(inv, "m_emptySprite", sprite(A.EMPTY_SLOT))
    catalogue = [("Eye Pills", T.ITEM_EYE_PILL, A.ICON_EYE_PILL), ("Red Key", T.ITEM_KEY, A.ICON_KEY),
                 ("Fuse", T.ITEM_FUSE, A.ICON_FUSE)] + list(extra_items)
    db = comp("ItemsDatabase", Items=[put({"name": n, "id": i}, "m_itemIcon", sprite(s))
                                      for (n, i, s) in catalogue])
    amb = comp("AudioSource", loop=True, playOnAwake=True, volume=0.25)
    put(amb, "clip", sound(A.AMBIENCE))
    return obj("GameControll", comment="The level's controller, spawner, inventory and item catalogue.",
               components=[gc, spawner, inv, db, comp("GDPRS"), amb])


def player(position, yaw):
    p = obj("Player", template="player_fps", position=position, rotation=(0, yaw, 0),
            components=[comp("PlayerController", gameControll="GameControll",
                             m_staminaBar="UI/Game/Stamina/Bar", m_runArrownImage="UI/Game/RunArrow"),
                        comp("Interact", rayDistance=3.2,
                             interactLayers=mask(L_DEFAULT, L_INTERACT, L_PICKUP),
                             interactTag="Interact", m_examineTransform="Player/Camera/Eye/Examine",
                             m_paperScreenTransform="Player/Camera/Eye/PaperScreen",
                             m_itemScreenTransform="Player/Camera/Eye/ItemScreen",
                             m_moveSpeed=6, m_paperShowTime=2.5, m_itemShowTime=1.2)])
    return p


def enemy(name, position, yaw, coat, skin, speed=2.0):
    return obj(name, template="enemy_stalker", position=position, rotation=(0, yaw, 0),
               overrides=[
                   {"path": "Body/Coat", "components": [comp("MeshRenderer", color=list(coat))]},
                   {"path": "Head/Skull", "components": [comp("MeshRenderer", color=list(skin))]}],
               components=[comp("Enemy", walkSpeed=speed)])


def _slider(path, anchor, pos, caption, max_value, value):
    name = path.split("/")[-1]
    return ui(name, rect(anchor, pos, (360, 26)), [
        image((0.15, 0.15, 0.17, 0.9)),
        comp("Slider", minValue=0, maxValue=max_value, value=value, fillRect=path + "/Fill")],
        children=[
            ui("Fill", rect(stretch=((0, 0), (1, 1)), size=(0, 0)), [image((0.65, 0.12, 0.1, 1))]),
            label("Caption", caption, (0.5, 1), (0, 22), (360, 26), 20)])


def canvas():
    return comp("Canvas", scaleMode="ScaleWithScreenSize", referenceResolution=[1280, 720],
                matchWidthOrHeight=0.5)


def screen_rect():
    """Stretched over the whole screen, cut-outs included: only a canvas's
    own child can ask for it; its children follow it there."""
    r = full_rect()
    r["ignoreSafeArea"] = True
    return r


def overlay(name, children, backdrop=None, raycast=True, active=None):
    """A panel shown over the game, a canvas of its own. Its controls are the
    canvas's children, so they keep to the safe area as the HUD's do, and its
    backdrop is a child of the canvas too, so it can ignore the safe area
    and cover the notch and the rounded corners as well."""
    under = [ui("Backdrop", screen_rect(), [image(backdrop, raycast=raycast)])] if backdrop else []
    return ui(name, full_rect(), [canvas()], children=under + children, active=active)


def hud(level_name, level_title, need):
    """Two roots, both named "UI" so every panel's path reads UI/<panel>: the
    game's canvas (the controls, the tip line, the notes, the fade) and,
    drawn over it, the panels of the intro, the views, the pause, the death
    and the win, each a canvas of its own (see overlay).
    `level_name` is the level's scene, which the pause menu's restart loads."""
    B = "UI/Game"
    panel_bg = (0.02, 0.02, 0.03, 0.88)
    game = ui("Game", full_rect(), children=[
        ui("Crosshair", rect((0.5, 0.5), (0, 0), (6, 6)), [image((0.9, 0.9, 0.8, 0.6), raycast=False)]),
        ui("Joystick", rect((0, 0), (170, 170), (220, 220)), [
            image((0.8, 0.8, 0.85, 0.18), sprite(A.JOYSTICK_BORDER)), comp("JoystickControll")],
            children=[ui("Knob", rect((0.5, 0.5), (0, 0), (90, 90)),
                         [image((0.9, 0.9, 0.95, 0.45), sprite(A.JOYSTICK_KNOB))])]),
        ui("Look", rect((1, 0), (-190, 170), (260, 220)), [
            image((0.8, 0.8, 0.85, 0.06)),
            comp("JoystickControll", horizontalAxisName="Mouse X", verticalAxisName="Mouse Y")],
            children=[ui("Knob", rect((0.5, 0.5), (0, 0), (70, 70)),
                         [image((0.9, 0.9, 0.95, 0.2), sprite(A.JOYSTICK_KNOB))])]),
        hold_button(B + "/Run", "RUN", (1, 0), (-110, 360), (110, 70), "Run"),
        hold_button(B + "/Crouch", "CROUCH", (1, 0), (-240, 360), (130, 70), "Crouch"),
        hold_button(B + "/PauseButton", "II", (0, 1), (50, -45), (70, 60), "Pause"),
        ui("RunArrow", rect((1, 0), (-110, 420), (40, 30)),
           [image((0.95, 0.8, 0.2, 0.9), sprite(A.RUN_ARROW), raycast=False)], active=False),
        ui("Stamina", rect((0.5, 0), (0, 30), (320, 16)), [image((0.1, 0.1, 0.1, 0.6), raycast=False)],
           children=[ui("Bar", full_rect(), [image((0, 1, 0, 0.85), raycast=False,
                                                    imageType="Filled", fillMethod="Horizontal", fillAmount=1)])]),
        ui("Pictures", rect((0, 1), (200, -45), (150, 60)), [image((0, 0, 0, 0.45), raycast=False)],
           children=[
               ui("Icon", rect((0, 0.5), (30, 0), (44, 52)), [image((0.85, 0.82, 0.7, 1), raycast=False)]),
               ui("Count", rect((1, 0.5), (-45, 0), (90, 50)), [
                   text("0/%d" % need, 28, (0.92, 0.9, 0.85)),
                   comp("Animation", playAutomatically=False, clips=["level_counter_pop"]),
                   comp("AnimationEvent", m_Event=[bind("GameControll", "GameControll",
                                                        "ChangePaperPictureIcon")])])]),
        ui("Pills", rect((0, 1), (350, -45), (130, 60)), [image((0, 0, 0, 0.45), raycast=False)],
           children=[
               ui("Jar", rect((0, 0.5), (26, 0), (30, 40)), [image((0.3, 0.8, 0.45, 1), sprite(A.ICON_EYE_PILL),
                                                                  raycast=False)]),
               ui("Count", rect((1, 0.5), (-40, 0), (70, 50)), [
                   text("1", 28, (0.92, 0.9, 0.85)),
                   comp("Animation", playAutomatically=False, clips=["level_pills_pop"])])]),
        button("EyeButton", "EYES", (0, 1), (480, -45), (100, 60),
               [bind("GameControll", "GameControll", "SetEnemyEyes")], color=(0.1, 0.3, 0.2, 0.8)),
        ui("Inventory", rect((1, 1), (-80, -80), (100, 100)), [image((0, 0, 0, 0.3), raycast=False)]),
        ui("Hint", rect((0.5, 1), (0, -110), (700, 40)),
           [text("Find %d notes. Tap to take them." % need, 24, (0.8, 0.8, 0.7)),
            comp("HilangOtomatis", hilang=B + "/Hint", tunggu=25)])])

    def panel(name, title, buttons, color=panel_bg, active=False, extra=()):
        return overlay(name, [label("Title", title, (0.5, 0.5), (0, 170), (900, 80), 54, (0.85, 0.1, 0.08))]
                       + list(extra) + buttons, backdrop=color, active=active)

    gc = "GameControll"
    intro = overlay("Intro", [
        label("Title", level_title, (0.5, 1), (0, -80), (900, 70), 46, (0.75, 0.08, 0.06)),
        ui("Text", rect((0.5, 0.5), (0, 10), (940, 380)), [text("", 26, (0.85, 0.85, 0.8), "UpperLeft")]),
        button("Skip", "TAP TO BEGIN", (0.5, 0), (0, 70), (320, 70), [bind(gc, "GameControll", "SkipCutscene")])],
        backdrop=(0.01, 0.01, 0.015, 0.96))
    # Restart loads the level itself, straight away: the choices of the menu
    # are still in the store, and the scene button asks for its interstitial.
    restart = button("Restart", "RESTART", (0.5, 0.5), (0, -300), (300, 60),
                     [bind("UI/Pause/Restart", "ButtonScenez", "LoadScene", level_name)])
    restart["components"].append(comp("ButtonScenez"))
    pause = panel("Pause", "PAUSED", [
        button("Resume", "RESUME", (0.5, 0.5), (0, 70), (300, 64), [bind(gc, "GameControll", "PauseGame")]),
        button("Apply", "APPLY", (0.5, 0.5), (0, -150), (300, 60), [bind(gc, "GameControll", "ConfigureApply")]),
        button("Quit", "MAIN MENU", (0.5, 0.5), (0, -230), (300, 60), [bind(gc, "GameControll", "MainMenuExit", 0)]),
        restart],
        extra=[_slider("UI/Pause/Volume", (0.5, 0.5), (0, -20), "VOLUME", 1, 1),
               _slider("UI/Pause/Sensitivity", (0.5, 0.5), (0, -85), "SENSITIVITY", 120, 60)])
    pause["active"] = True  # the controller hides it before the first frame
    over = panel("GameOver", "YOU WERE CAUGHT", [
        label("Sub", "The bell has rung for you.", (0.5, 0.5), (0, 90), (800, 40), 26),
        button("Menu", "MAIN MENU", (0.5, 0.5), (0, -60), (320, 70), [bind(gc, "GameControll", "MainMenuExit", 1)])],
        color=(0.12, 0.0, 0.0, 0.9))
    win = panel("Win", "YOU ESCAPED", [
        label("Sub", "Every note is yours. The night is over.", (0.5, 0.5), (0, 90), (800, 40), 26),
        button("Continue", "CONTINUE", (0.5, 0.5), (0, -60), (320, 70), [bind(gc, "GameControll", "MainMenuExit", 2)])],
        color=(0.02, 0.05, 0.04, 0.9))
    # No backdrop: the security camera's picture fills the screen by itself.
    videcam = overlay("Videcam", [
        label("Rec", "REC", (0, 1), (80, -40), (100, 40), 30, (1, 0.1, 0.1)),
        label("RoomName", "Camera", (0.5, 1), (0, -40), (600, 50), 32, (0.9, 0.95, 0.9)),
        button("Prev", "<", (0, 0.5), (70, 0), (90, 90), [bind(gc, "GameControll", "SetSecurityCamerasChange", -1)]),
        button("Next", ">", (1, 0.5), (-70, 0), (90, 90), [bind(gc, "GameControll", "SetSecurityCamerasChange", 1)]),
        button("Close", "CLOSE", (0.5, 0), (0, 60), (240, 64), [bind(gc, "GameControll", "SetSecurityCameras")])],
        active=False)
    eyes = overlay("EnemyEyes", [
        label("Label", "THROUGH ITS EYES", (0.5, 1), (0, -40), (600, 50), 30, (1, 0.3, 0.25)),
        button("Close", "CLOSE", (0.5, 0), (0, 60), (240, 64), [bind(gc, "GameControll", "SetEnemyEyes")])],
        backdrop=(0.5, 0, 0, 0.18), raycast=False)
    eyes["active"] = True  # hidden by the controller before the first frame
    notes = ui("Notes", full_rect(), children=[
        ui("StageNote", rect((0.5, 0), (0, 200), (760, 90)), [image((0.05, 0.04, 0.03, 0.85))], active=False,
           children=[label("Text", "Chalk on the stage floor: THE LAST BELL RINGS FOR YOU.",
                           (0.5, 0.5), (0, 0), (740, 80), 24, (0.9, 0.85, 0.7))]),
        ui("LobbyNote", rect((0.5, 0), (0, 200), (760, 90)), [image((0.05, 0.04, 0.03, 0.85))], active=False,
           children=[label("Text", "The way out. Did I find every note?",
                           (0.5, 0.5), (0, 0), (740, 80), 24, (0.9, 0.85, 0.7))])])
    tip = ui("Tip", rect((0.5, 0), (0, 130), (900, 40)), [text("", 26, (1, 0.95, 0.8))])
    fade = ui("Fade", screen_rect(), [comp("Animation", playAutomatically=False,
                                           clips=["level_fade_in", "level_fade_out"])],
              children=[ui("Screen", full_rect(), [image((0, 0, 0, 1), raycast=False)])])
    # The panels' holder is no canvas itself: a canvas below another would be
    # laid out as a plain element, and its backdrop could not leave the safe area.
    return [obj("UI", components=[canvas()], children=[game, notes, tip, fade]),
            obj("UI", comment="The panels over the game, each a canvas of its own.",
                children=[intro, videcam, eyes, pause, over, win])]


def mood(ambient=(0.11, 0.115, 0.14), fog=(0.02, 0.022, 0.03), start=4, end=22):
    return obj("Mood", components=[comp("RenderSettings", ambientColor=list(ambient),
                                        backgroundColor=list(fog), fog=True, fogColor=list(fog),
                                        fogStart=start, fogEnd=end)])


def settings():
    return {
        "physics": {
            "gravity": [0, -9.81, 0],
            "queriesHitTriggers": False,
            "ignoreLayerCollisions": [[L_PICKUP, L_PLAYER], [L_PICKUP, L_ENEMY], [L_ENEMY_POINT, L_PLAYER],
                                      [L_ENEMY_POINT, L_ENEMY], [L_PICTURE, L_PLAYER], [L_ENEMY_POINT, L_PICKUP]]},
        "navigation": {"agentRadius": 0.35, "agentHeight": 1.9, "agentMaxClimb": 0.35,
                       "agentMaxSlope": 35, "cellSize": 0.15, "cellHeight": 0.1},
    }


def videcam(name, room, pos, yaw, pitch=25):
    path = "Security/" + name
    return obj(name, position=pos, rotation=(pitch, yaw, 0), components=[
        comp("Videcam", m_camera=path + "/View", m_cameraRoonName=room)],
        children=[
            deco("Housing", (0, 0, -0.15), (0.16, 0.14, 0.32), (0.8, 0.8, 0.78)),
            deco("Led", (0.05, 0.06, 0.01), (0.02, 0.02, 0.02), (1, 0, 0), shape="Sphere",
                 emissive=(1, 0, 0), intensity=3),
            obj("View", active=False, components=[
                comp("Camera", fieldOfView=70, nearClipPlane=0.1, farClipPlane=40, cullingMask=ALL_LAYERS),
                comp("ScanlinesEffect", shader="Scanlines", lineWidth=2, hardness=0.9, displacementSpeed=0.1)])])
