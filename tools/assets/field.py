"""The size of the play field: how big the pieces are in the world, where the ground and
the slingshot stand, how far the player pulls and how the camera is authored. The
template, structure and scene generators all read these numbers; change them here and
regenerate (tools/assets/gen_assets.py, tools/levels/make_structures.py,
tools/scenes/make_home_scene.py), then check with `levelcheck --framing`.

Pieces are authored in units of their own (the block sizes of
assets/Sprites/Blocks/shapes.json, the pig and bird radii of gen_assets.py, the
structure layouts of tools/levels/maps.py); the scales below turn them into world
units. The world itself (25.5 x 11.58, x from -12.75 to 12.75) does not change."""

# Blocks and pigs: world units per authored unit (structures grow about their anchor).
PIECE_SCALE = 1.6
# Birds: their templates carry this scale, so sprite, collider and line-up spacing follow.
BIRD_SCALE = 1.4
# The pull circle's radius (every bird's _dragRadius). Each bird's _launchForce is its
# authored force for a pull of 1 divided by this, so the strongest launch stays the same.
PULL_RADIUS = 1.6

# The ground's surface.
GROUND_TOP = -4.35
# The slingshot's marker, the same in every level. Far enough from the world's left end
# (-12.75) that a line-up of five birds, 1.75 bird widths apart, stays inside it.
SLING_X = -7.6
# The slingshot art, scaled like the birds; its trunk stands on the ground and its fork
# tips sit just below the waiting bird's centre (see gen_assets.py).
SLING_ART_SCALE = 1.4

# The camera as authored in the home scene. Its orthographic size fixes the narrowest
# view (2 x size high, at any window shape: at least 2x zoom up to 21:9 in a world
# 25.5 wide); its x lies far enough right that a pan at any zoom reaches the world's
# right end; a level start moves it to (0, -1).
CAMERA_SIZE = 2.65
CAMERA_POSITION = (7.5, -1.0, -10.0)

# ---- derived: the slingshot's parts, from its art (Sprites/Slingshot/ANCHORS.txt) ----
SELECT = (-0.15, 0.8)           # the selection point from the slingshot's position (a game constant)
_ART_HALF_HEIGHT = 0.85         # Slingshot_back/front.svg: 80 x 170 px at 100 px a unit, pivot at the centre
_ART_TIPS = ((-0.28, 0.755), (0.28, 0.715))  # back and front fork tips from the pivot
_TIP_DROP = 0.25                # the tips sit this far below the waiting bird's centre: the front band crosses its body, not its eyes
SLING_ART = (SELECT[0], SELECT[1] - _TIP_DROP - SLING_ART_SCALE * (_ART_TIPS[0][1] + _ART_TIPS[1][1]) / 2)
SLING_TIPS = tuple((round(SLING_ART[0] + SLING_ART_SCALE * x, 4), round(SLING_ART[1] + SLING_ART_SCALE * y, 4))
                   for x, y in _ART_TIPS)
SLING = (SLING_X, round(GROUND_TOP - (SLING_ART[1] - SLING_ART_SCALE * _ART_HALF_HEIGHT), 4))
