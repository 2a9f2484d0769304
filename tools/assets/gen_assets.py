import json, os, math, sys
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import field  # noqa: E402  the size of the play field: piece scales, pull, slingshot
# Writes the piece templates, physics materials and animations under OUT, its one
# argument, which stands for assets/. The block shapes are read from the repository's
# assets/ (tools/art/blocks.py writes them).
if len(sys.argv) != 2:
    sys.exit(f"usage: {sys.argv[0]} OUT   (OUT stands for assets/)")
REPO_ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
A = sys.argv[1]
G = A + '/Prefabs/GameWorld'

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        f.write(json.dumps(data, indent=2) + '\n')

shapes = json.load(open(REPO_ASSETS + '/Sprites/Blocks/shapes.json'))
KINDS = ['wood','stone','sstone','ice','block','sblock','icewood','btriangle','squre','kice','ktriangl',
         'bice','sice','coco','piller','blockline','box','tipanu','cross','troly','wheels','trianglebox','spiller']
LIFE = [15,15,20,20,20,20,20,20,20,15,25,30,20,25,30,35,20,100,15,100,35,25,30]
POINTS = [25,30,25,25,30,25,25,30,30,25,35,30,25,30,35,50,30,25,25,25,40,35,35]
SLOTS = ['wood', 'stone', 'ice', 'block']           # debris and sprite names per material slot
MATS = ['Wood', 'Stone', 'Ice', 'Iron']             # physics materials per slot
SOUND = ['wood', 'stone', 'ice', 'metal']
DENSITY = [3.0, 6.0, 2.5, 8.0]                      # kg per square unit, per slot
ROUND = {'tipanu', 'wheels'}

# ---- physics materials ----
for name, fr, bo in [('Wood', 0.6, 0.05), ('Stone', 0.8, 0.0), ('Ice', 0.12, 0.05), ('Iron', 0.5, 0.02),
                     ('Character', 0.7, 0.1)]:
    write(f'{A}/PhysicsMaterials/{name}.json', {'physicsMaterial': {'friction': fr, 'bounciness': bo}})

# ---- second debris look per slot ----
for slot in SLOTS:
    write(f'{G}/Particles/Debris/Debris_{slot}_1.json', {'object': {'name': f'Debris_{slot}_1', 'components': [
        {'type': 'SpriteRenderer', 'sprite': f'Sprites/Particles/Debris_{slot}_1', 'sortingLayer': 5}]}})

def polygon_area(pts):
    return abs(sum(pts[i][0]*pts[(i+1)%len(pts)][1] - pts[(i+1)%len(pts)][0]*pts[i][1] for i in range(len(pts)))) / 2

def debris_effect(looks, vmin=1, vmax=5, lifetime=(0.5, 1.1), system=0.25):
    return {'type': 'ParticleSystemVorl', '_minVel': vmin, '_maxVel': vmax, '_minAngle': 0, '_maxAngle': 360,
            '_minMass': 0.7, '_maxMass': 1.3, '_minLifetime': lifetime[0], '_maxLifetime': lifetime[1],
            '_systemLifetime': system, '_shootingRate': 0.0, '_addNoise': True, '_applyGravity': True,
            '_particleSprites': [{'template': t} for t in looks]}

# ---- blocks ----
for k, kind in enumerate(KINDS):
    sh = shapes[kind]
    slot = sh['slot']
    if sh['shape'] == 'box':
        collider = {'type': 'BoxCollider2D', 'size': sh['size']}
        area = sh['size'][0] * sh['size'][1]
    else:
        collider = {'type': 'PolygonCollider2D', 'points': sh['points']}
        area = polygon_area(sh['points'])
    collider['sharedMaterial'] = f'PhysicsMaterials/{MATS[slot]}'
    # Structures stand PIECE_SCALE times as big as authored; a block's mass shrinks by
    # the same factor, so a bird's hit still topples as many blocks as it would at scale 1
    # (toppling a block takes its weight times its size).
    body = {'type': 'Rigidbody2D', 'mass': round(area * DENSITY[slot] / field.PIECE_SCALE, 4),
            'angularDamping': 1.5 if kind in ROUND else 0.05}
    s = SLOTS[slot]
    write(f'{G}/Blocks/{kind}.json', {'object': {'name': kind, 'tag': 'Rect', 'components': [
        {'type': 'SpriteRenderer', 'sprite': f'Sprites/Blocks/{kind}_0'},
        body, collider,
        {'type': 'AudioSource', 'playOnAwake': False},
        {'type': 'BlockVorl', '_life': LIFE[k], '_points': POINTS[k], 'IsSoundd': False,
         '_sprites': [f'Sprites/Blocks/{kind}_{i}' for i in range(4)],
         '_clips': [f'Sounds/{SOUND[slot]}_damage_0', f'Sounds/{SOUND[slot]}_destroy']},
        {'type': 'TestEnumScript', '_material': k},
        debris_effect([f'Prefabs/GameWorld/Particles/Debris/Debris_{s}',
                       f'Prefabs/GameWorld/Particles/Debris/Debris_{s}_1']),
    ]}})

# ---- character particles ----
for colour in ['red', 'blue', 'yellow', 'black', 'white']:
    write(f'{G}/Particles/Characters/Feather_{colour}.json', {'object': {'name': f'Feather_{colour}', 'components': [
        {'type': 'SpriteRenderer', 'sprite': f'Sprites/Particles/Feather_{colour}', 'sortingLayer': 5}]}})
write(f'{G}/Particles/Characters/PigDebris.json', {'object': {'name': 'PigDebris', 'components': [
    {'type': 'SpriteRenderer', 'sprite': 'Sprites/Particles/PigDebris', 'sortingLayer': 5}]}})
write(f'{G}/Particles/Characters/Smoke.json', {'object': {'name': 'Smoke', 'components': [
    {'type': 'SpriteRenderer', 'sprite': 'Sprites/Particles/Smoke', 'sortingLayer': 5}]}})

# ---- the black bird's blast: a flash and a ring, scaled by BlastEffect to the blast's reach ----
write(f'{G}/Particles/Blast.json', {'object': {'name': 'Blast', 'components': [
    {'type': 'BlastEffect', '_duration': 0.45}], 'children': [
    {'name': 'Flash', 'components': [{'type': 'SpriteRenderer', 'sprite': 'Sprites/Effects/BlastFlash',
                                      'sortingLayer': 5, 'sortingOrder': 10}]},
    {'name': 'Ring', 'components': [{'type': 'SpriteRenderer', 'sprite': 'Sprites/Effects/BlastRing',
                                     'sortingLayer': 5, 'sortingOrder': 11}]}]}})

# ---- points shown in the world where a piece broke ----
write(f'{G}/Particles/ScorePopup.json', {'object': {'name': 'ScorePopup', 'components': [
    {'type': 'ScorePopup', '_digits': [f'Sprites/Effects/Digit_{d}' for d in range(10)],
     '_height': 0.55, '_rise': 0.8, '_duration': 1.1, '_sortingLayer': 10}]}})

# ---- animation controllers ----
def state(name, frames, fps=12, loop=True, nxt=None):
    s = {'name': name, 'frames': frames, 'fps': fps, 'loop': loop}
    if nxt: s['next'] = nxt
    return s

BIRDS = {  # name: (colour, authored radius, mass, launch force for a pull of 1, wood damage)
    'BirdRed': ('red', 0.22, 1.0, 14.0, 1.0),
    'BirdBlue': ('blue', 0.16, 0.6, 8.4, 0.8),
    'BirdYellow': ('yellow', 0.22, 1.0, 14.0, 1.5),
    'BirdBlack': ('black', 0.27, 1.6, 22.4, 1.0),
    'BirdWhite': ('white', 0.29, 1.4, 19.6, 1.0),
}
for name in BIRDS:
    p = f'Sprites/Birds/{name}'
    states = [state('idle', [f'{p}_idle'], 4),
              state('blink', [f'{p}_blink_0', f'{p}_blink_1', f'{p}_blink_0'], 14, False, 'idle'),
              state('flying', [f'{p}_flying_0', f'{p}_flying_1'], 8),
              # knocked out: eyes shut until the bird comes to rest and bursts into feathers
              state('die', [f'{p}_blink_1'], 4)]
    if name == 'BirdBlack':
        # The fuse: the bird swells and glows in pulses for over a second, time enough to
        # bounce or roll off what it hit, then bursts; a tap blows it at once, where it is.
        fuse = [f'{p}_explode_{i % 2}' for i in range(10)]
        states.append(state('explode', fuse + [f'{p}_explode_2', f'{p}_explode_3'], 8, False))
    write(f'{A}/Animations/Birds/{name}.json', {'animator': {'layers': [{'name': 'Base', 'default': 'idle', 'states': states}]}})

PIGS = {'BasicSmall': (0.21, 0.6, 8), 'BasicMedium': (0.29, 1.0, 12), 'BasicBig': (0.40, 1.8, 18)}
for name in PIGS:
    p = f'Sprites/Pigs/{name}'
    states = [state('idle', [f'{p}_idle'], 4),
              state('blink', [f'{p}_blink_0', f'{p}_blink_1', f'{p}_blink_0'], 14, False, 'idle'),
              state('die', [f'{p}_die_{i}' for i in range(3)], 12, False)]
    write(f'{A}/Animations/Pigs/{name}.json', {'animator': {'layers': [{'name': 'Base', 'default': 'idle', 'states': states}]}})

# ---- birds ----
# Clip slots (OBJECTS_SFX): 0 hit, 1 death, 2 war cry at the launch, 3 picked up,
# 6 the special power (the black bird's lit fuse; its death is the blast).
BIRD_CRY = {'BirdRed': 'red', 'BirdBlue': 'blue', 'BirdYellow': 'yellow', 'BirdBlack': 'black', 'BirdWhite': 'white'}
def bird_clips(name):
    clips = ['Sounds/bird_hit', 'Sounds/explosion' if name == 'BirdBlack' else 'Sounds/bird_die',
             f'Sounds/bird_flying_{BIRD_CRY[name]}', 'Sounds/bird_select']
    if name != 'BirdRed':
        clips += [None, None, f'Sounds/special_{BIRD_CRY[name]}']
    return clips
# Linear and angular damping from a bird's first contact on: it stops rolling soon; and
# its rest checks, the first 1 s after that contact, then every 0.05 s. A damped roll
# fades out slowly: the last second before 0.001 units/s moves a bird by a pixel or two,
# so the bird counts as at rest below REST_SPEED.
AFTER_HIT = (1.0, 8.0)
REST_CHECKS = (1.0, 0.05)
REST_SPEED = 0.05

# A bird template carries the birds' scale, so its sprite, collider (and the white bird's
# egg) grow together. The pull radius and the launch force are set together: a full pull
# gives the same impulse whatever the radius.
def launch_force(force):
    return round(force / field.PULL_RADIUS, 4)

# The special birds' templates carry their own classes (and the white bird its egg)
# and are kept by hand from here on; only the red bird is still generated, and the
# hand-kept ones take their clips, their damping after a hit, their scale, pull and
# launch force from here (below).
HAND_KEPT = {'BirdBlue', 'BirdYellow', 'BirdBlack', 'BirdWhite'}
for name, (colour, radius, mass, force, wood) in BIRDS.items():
    if name in HAND_KEPT:
        continue
    write(f'{G}/Characters/Birds/{name}.json', {'object': {'name': name, 'tag': 'Bird',
                                                           'scale': [field.BIRD_SCALE, field.BIRD_SCALE, 1], 'components': [
        {'type': 'SpriteRenderer', 'sprite': f'Sprites/Birds/{name}_idle', 'sortingOrder': 3},
        {'type': 'Animator', 'controller': f'Animations/Birds/{name}'},
        {'type': 'Rigidbody2D', 'mass': mass, 'angularDamping': 2.5, 'linearDamping': 0.05, 'bullet': True},
        {'type': 'CircleCollider2D', 'radius': radius, 'sharedMaterial': 'PhysicsMaterials/Character'},
        {'type': 'AudioSource', 'playOnAwake': False},
        debris_effect([f'Prefabs/GameWorld/Particles/Characters/Feather_{colour}'], 1, 4, (0.6, 1.2), 0.2),
        {'type': 'BirdVorl', '_life': 10, '_clips': bird_clips(name),
         '_linearDampingAfterHit': AFTER_HIT[0], '_angularDampingAfterHit': AFTER_HIT[1],
         '_firstRestCheck': REST_CHECKS[0], '_restCheckInterval': REST_CHECKS[1], '_restSpeed': REST_SPEED,
         '_maxTimeToBlink': 3, '_dragSpeed': 10, '_dragRadius': field.PULL_RADIUS, '_launchGravity': 1,
         '_woodDamage': wood, '_stoneDamage': 1, '_iceDamage': 1, '_blockDamage': 1,
         '_jumpForce': round(mass * 150, 3), '_launchForce': launch_force(force), '_maxTimeToJump': 3},
    ]}})

# ---- pigs ----
# A level puts its pigs at scale 1, so a pig's size is in its collider and in its
# sprites' pixels per unit (the pig art's own generator writes those).
for name, (radius, mass, life) in PIGS.items():
    p = f'Sprites/Pigs/{name}'
    radius = round(radius * field.PIECE_SCALE, 4)
    write(f'{G}/Characters/Pigs/{name}.json', {'object': {'name': name, 'components': [
        {'type': 'SpriteRenderer', 'sprite': f'{p}_idle', 'sortingOrder': 1},
        {'type': 'Animator', 'controller': f'Animations/Pigs/{name}'},
        {'type': 'Rigidbody2D', 'mass': mass, 'angularDamping': 3.0, 'linearDamping': 0.05},
        {'type': 'CircleCollider2D', 'radius': radius, 'sharedMaterial': 'PhysicsMaterials/Character'},
        {'type': 'AudioSource', 'playOnAwake': False},
        debris_effect(['Prefabs/GameWorld/Particles/Characters/PigDebris',
                       'Prefabs/GameWorld/Particles/Characters/Smoke'], 1, 4, (0.4, 0.9), 0.2),
        {'type': 'VLPig', '_life': life, '_maxTimeToBlink': 3,
         '_sprites': [f'{p}_hurt_{i}' for i in range(4)],
         '_clips': ['Sounds/pig_damage', 'Sounds/pig_die']},
    ]}})

# ---- slingshot ----
S = list(field.SELECT)  # selection point from the slingshot's position
k = field.SLING_ART_SCALE
art = {'position': [field.SLING_ART[0], round(field.SLING_ART[1], 4), 0], 'scale': [k, k, 1]}
band_w = round(0.07 * k, 4)
(bx, by), (fx, fy) = field.SLING_TIPS
# The largest bird, pulled to the edge of the pull circle, is still inside the trigger,
# so every launched bird passes through it.
largest = max(r for _, r, *_ in BIRDS.values()) * field.BIRD_SCALE
write(f'{G}/Slingshot.json', {'object': {'name': 'Slingshot', 'children': [
    # Back to front: the back arm, its band and the pouch behind the bird (order 3), then
    # the front band and the front arm over it.
    {'name': 'Back', **art, 'components': [{'type': 'SpriteRenderer', 'sprite': 'Sprites/Slingshot/Slingshot_back', 'sortingOrder': 0}]},
    {'name': 'BandBack', 'components': [
        {'type': 'LineRenderer', 'color': '#4a2312', 'sortingOrder': 1, 'startWidth': band_w, 'endWidth': band_w},
        {'type': 'SlingshotVorl', '_positionOffset': [bx, by, 0], '_width': band_w}]},
    {'name': 'slingshot_base', 'position': [S[0], S[1], 1], 'scale': [k, k, 1], 'components': [
        {'type': 'SpriteRenderer', 'sprite': 'Sprites/Slingshot/Slingshot_pouch', 'sortingOrder': 2}]},
    {'name': 'BandFront', 'components': [
        {'type': 'LineRenderer', 'color': '#4a2312', 'sortingOrder': 5, 'startWidth': band_w, 'endWidth': band_w},
        {'type': 'SlingshotVorl', '_positionOffset': [fx, fy, 0], '_width': band_w}]},
    {'name': 'Front', **art, 'components': [{'type': 'SpriteRenderer', 'sprite': 'Sprites/Slingshot/Slingshot_front', 'sortingOrder': 6}]},
    {'name': 'SlingshotArea', 'tag': 'Slingshot', 'position': [S[0], S[1], 0], 'components': [
        {'type': 'CircleCollider2D', 'isTrigger': True, 'radius': round(field.PULL_RADIUS + largest + 0.15, 3)}]},
]}})

# The hand-kept special birds take their clips, their damping after a hit, the black
# bird's blast and the play field's bird scale, pull and launch force from here.
for name in sorted(HAND_KEPT):
    kept = json.load(open(f'{REPO_ASSETS}/Prefabs/GameWorld/Characters/Birds/{name}.json'))
    kept['object']['scale'] = [field.BIRD_SCALE, field.BIRD_SCALE, 1]
    for c in kept['object']['components']:
        if c['type'].startswith('Bird'):
            c['_clips'] = bird_clips(name)
            c['_linearDampingAfterHit'], c['_angularDampingAfterHit'] = AFTER_HIT
            c['_firstRestCheck'], c['_restCheckInterval'] = REST_CHECKS
            c['_restSpeed'] = REST_SPEED
            c['_dragRadius'] = field.PULL_RADIUS
            c['_launchForce'] = launch_force(BIRDS[name][3])
            if name == 'BirdBlack':
                # the blast reaches as many blocks as a radius of 2 did at piece scale 1
                c.update({'_explosionArea': round(2.0 * field.PIECE_SCALE, 3), '_explosionPower': 8, '_explosionDamage': 30,
                          '_blastEffect': {'template': 'Prefabs/GameWorld/Particles/Blast'}})
    write(f'{G}/Characters/Birds/{name}.json', kept)

print('ok', len(KINDS), 'blocks')
