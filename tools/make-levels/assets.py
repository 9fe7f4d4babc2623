"""Names of the sounds (content/sounds) and sprites (content/sprites) the
levels use, from content/ASSETS.md. A name that content does not have is
left out of the level (the field stays empty)."""

FOOTSTEPS = ["footstep_01", "footstep_02", "footstep_03", "footstep_04"]
ENEMY_STEPS = ["footstep_wood_01", "footstep_wood_02"]
BREATHING = "breathing_heavy"
DYING = "sting_gameover"
CATCH = "catch"
KILL = "kill"
TYPING = ["typing_click"]
TYPING_SPACE = "typing_click"
PAPER_PICKUP = "paper"
PAPER_READ = ["paper", "whisper"]
ITEM_PICKUP = "pickup"
DOOR_OPEN = "door_open"
DOOR_CLOSE = "door_close"
AUTO_OPEN = "door_open"
AUTO_CLOSE = "door_close"
UNLOCK = "door_locked"
VIDECAM_ON = "camera_switch"
VIDECAM_OFF = "camera_switch"
VIDECAM_CHANGE = "camera_switch"
CRASH = "impact"
REACTION = "whisper"
FUSE_BOX = "fuse_insert"
AMBIENCE = "ambience_level"

# the image on each of the eight notes, also its icon in the counter
PICTURE_ICONS = ["picture_%02d" % i for i in (1, 2, 3, 4, 5, 6, 7, 8)]
ICON_EYE_PILL = "icon_eye_pill"
ICON_KEY = "icon_key"
ICON_FUSE = "icon_fuse"
SLOT_FRAME = "ui_button_small"
EMPTY_SLOT = "ui_black"
JOYSTICK_BORDER = "ui_joystick_base"
JOYSTICK_KNOB = "ui_joystick_knob"
RUN_ARROW = "ui_btn_run"
BUTTON = "ui_button"
PANEL = "ui_panel_wide"
DIALOG_BOX = "ui_dialog_box"
CROSSHAIR = "ui_crosshair"
BAR_BG = "ui_bar_bg"
BAR_FILL = "ui_bar_fill_stamina"
VIGNETTE = "ui_vignette"
BTN_RUN = "ui_btn_run"
BTN_CROUCH = "ui_btn_crouch"
BTN_PAUSE = "ui_btn_pause"
BTN_EYE = "ui_btn_eye"
BTN_LEFT = "ui_btn_left"
BTN_RIGHT = "ui_btn_right"
BTN_CLOSE = "ui_btn_close"
