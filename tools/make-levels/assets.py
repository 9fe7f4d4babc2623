"""Names of the sounds (content/sounds) and sprites (content/sprites) the
levels use. A name that content does not have is left out of the level
(the field stays empty), so the levels load before every asset exists."""

FOOTSTEPS = ["step_0", "step_1", "step_2", "step_3"]
ENEMY_STEPS = ["enemy_step_0", "enemy_step_1"]
BREATHING = "breathing"
DYING = "player_dying"
CATCH = "enemy_catch"
KILL = "enemy_kill"
TYPING = ["typing_0", "typing_1", "typing_2"]
TYPING_SPACE = "typing_space"
PAPER_PICKUP = "paper_pickup"
PAPER_READ = ["paper_read_0", "paper_read_1"]
ITEM_PICKUP = "item_pickup"
DOOR_OPEN = "door_open"
DOOR_CLOSE = "door_close"
AUTO_OPEN = "auto_door_open"
AUTO_CLOSE = "auto_door_close"
UNLOCK = "door_unlock"
VIDECAM_ON = "camera_on"
VIDECAM_OFF = "camera_off"
VIDECAM_CHANGE = "camera_switch"
CRASH = "vase_crash"
REACTION = "lamp_creak"
FUSE_BOX = "fuse_box"
AMBIENCE = "ambience"

PICTURE_ICONS = ["picture_%d" % i for i in range(8)]
ICON_EYE_PILL = "icon_eye_pill"
ICON_KEY = "icon_key"
ICON_FUSE = "icon_fuse"
SLOT_FRAME = "slot_frame"
EMPTY_SLOT = "slot_empty"
JOYSTICK_BORDER = "joystick_border"
JOYSTICK_KNOB = "joystick_knob"
RUN_ARROW = "run_arrow"
