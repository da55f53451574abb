# Writes the town-life content: the placeholder sprites of the cars, the train
# and the pedestrians (content/sprites/town_life.json), the templates
# Prefab/car, Prefab/train, Prefab/human_adult, Prefab/human_kids and
# Prefab/town_people, and the pedestrians' clips.
# Run: python3 tools/town_life_content.py [OUT_DIR]  (default: the content folder)
import json, math, os, copy, sys
ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content')
for sub in ('sprites', 'resources/Prefab', 'clips'):
    os.makedirs(os.path.join(ROOT, sub), exist_ok=True)
W = '#ffffff'
sprites = {}
def spr(name, size, shape='rect', color=W, pivot=None):
    assert name not in sprites, name
    d = {'size': [round(size[0], 3), round(size[1], 3)], 'shape': shape, 'color': color}
    if pivot: d['pivot'] = list(pivot)
    sprites[name] = d

# ---------------------------------------------------------------- cars
spr('car_base', (3.1, 1.2), 'rounded', '#2b2b2b', (0.5, 0))
spr('car_cabin', (2.4, 1.0), 'rounded', '#2b2b2b', (0.5, 0))
spr('car_body_color', (2.9, 0.85), 'rounded', W, (0.5, 0))
spr('car_roof_color', (2.2, 0.25), 'rounded', W, (0.5, 0))
spr('car_body_shadow', (2.9, 0.22), 'rect', W, (0.5, 0))
spr('car_cabin_shadow', (2.2, 0.12), 'rect', W, (0.5, 0))
spr('car_mirror', (0.35, 0.22), 'ellipse', W)
spr('car_grille', (1.0, 0.22), 'rect', W)
spr('car_bumper', (2.9, 0.14), 'rect', W, (0.5, 0))
spr('car_glass', (2.0, 0.62), 'rounded', '#a9d8f0', (0.5, 0))
spr('car_signal_box', (0.9, 0.55), 'rounded', '#333333')
spr('car_signal_lamp', (0.36, 0.36), 'circle', W)
spr('car_signal_pole', (0.12, 1.0), 'rect', '#555555', (0.5, 0))
# ---------------------------------------------------------------- train
spr('train_panel', (1, 1), 'rect', '#d9dde2', (0, 0))
spr('train_interior', (1, 1), 'rect', '#3a4150', (0, 0))
spr('train_stripe', (1, 1), 'rect', '#2e9e5b', (0, 0))
spr('train_roof', (1, 1), 'rounded', '#8f99a4', (0, 0))
spr('train_door', (5.1, 7.6), 'rect', '#c4cad1', (0.5, 0))
spr('train_door_glass', (1.6, 2.6), 'rounded', '#50607a')
spr('train_bogie', (7.0, 1.0), 'rounded', '#2a2a2a', (0.5, 0.5))
spr('train_light', (0.5, 0.5), 'circle', '#fff3b0')

# ---------------------------------------------------------------- people
PARTS = ["HandR", "ArmRColor", "ArmRShadow", "ArmR", "FootR", "FootL", "HipColor", "HipShadowL", "HipShadowR", "Hip",
         "LegsRColor", "LegsRShadow", "LegsR", "ThingsRColor", "ThingsRShadow", "ThingsR", "LegsLColor", "LegsLShadow",
         "LegsL", "ThingsLColor", "ThingsLShadow", "ThingsL", "Neck", "BodyColor", "BodyShadow", "Body", "Head", "Hair",
         "HandL", "ArmLColor", "ArmLShadow", "ArmL"]
def snake(s):
    out = ''
    for i, c in enumerate(s):
        if c.isupper() and i: out += '_'
        out += c.lower()
    return out
PN = [snake(p) for p in PARTS]
# part object positions (adult); pictures face left
POS = {
 'hand_r': (0.42, 1.75), 'arm_r_color': (0.42, 2.3), 'arm_r_shadow': (0.47, 2.3), 'arm_r': (0.42, 2.64),
 'foot_r': (0.05, 0.07), 'foot_l': (-0.21, 0.07),
 'hip_color': (0, 1.72), 'hip_shadow_l': (-0.26, 1.66), 'hip_shadow_r': (0.26, 1.66), 'hip': (0, 1.9),
 'legs_r_color': (0.13, 0.52), 'legs_r_shadow': (0.19, 0.52), 'legs_r': (0.13, 0.16),
 'things_r_color': (0.13, 1.2), 'things_r_shadow': (0.2, 1.2), 'things_r': (0.13, 1.2),
 'legs_l_color': (-0.13, 0.52), 'legs_l_shadow': (-0.07, 0.52), 'legs_l': (-0.13, 0.16),
 'things_l_color': (-0.13, 1.2), 'things_l_shadow': (-0.06, 1.2), 'things_l': (-0.13, 1.2),
 'neck': (0, 2.84), 'body_color': (0, 2.35), 'body_shadow': (0.28, 2.35), 'body': (0, 2.72),
 'head': (0, 3.2), 'hair': (0.06, 3.36),
 'hand_l': (-0.42, 1.75), 'arm_l_color': (-0.42, 2.3), 'arm_l_shadow': (-0.37, 2.3), 'arm_l': (-0.42, 2.64)}
KF = 0.72  # children's size
SKIN = {'white': '#f6d7c0', 'black': '#7a4a2e', 'brown': '#c08a5a'}
HAIR = {'men_midium': ('ellipse', 0.64, 0.36, '#5a3a22', None), 'men_short': ('ellipse', 0.6, 0.26, '#222222', None),
        'long_perm': ('rounded', 0.72, 0.82, '#8a5a2a', (0.1, 0.72)), 'soft_curls': ('circle', 0.72, 0.72, '#4a2a1a', (0.3, 0.45)),
        'elegant_black': ('rounded', 0.66, 0.95, '#111111', (0.1, 0.78)), 'mustache': ('ellipse', 0.62, 0.3, '#8a8a8a', None)}
KHAIR = {'men_midium': ('ellipse', 0.64, 0.36, '#4a2a1a', None), 'men_center': ('ellipse', 0.5, 0.42, '#222222', None),
         'dango': ('circle', 0.44, 0.44, '#6a3a1a', (0.3, 0.2)), 'long': ('rounded', 0.7, 0.9, '#3a2010', (0.1, 0.78))}
SHOES = {'brown': ('#6b3f1f', 0.16), 'sneakers': ('#f0f0f0', 0.16), 'boots': ('#3a2a1a', 0.34), 'loafers': ('#222222', 0.14),
         'sports': ('#e04040', 0.18)}
KSHOES = {'sneakers': ('#4aa0e0', 0.16)}
DARK = '#00000040'

def top_sprites(who, f, body):
    p = 'human_%s_' % who
    for side, sx in (('l', -1), ('r', 1)):
        spr(p + 'arm_%s_color_%s' % (side, body), (0.22 * f, (0.82 if body != 'polo_shirt' else 0.45) * f), 'rounded', W, (0.5, 0.5 if body != 'polo_shirt' else 0.05))
        spr(p + 'arm_%s_shadow_%s' % (side, body), (0.08 * f, 0.7 * f), 'rect', W)
        spr(p + 'arm_%s_%s' % (side, body), (0.24 * f, 0.1 * f), 'rect', DARK)
    spr(p + 'body_color_%s' % body, (0.8 * f, 0.95 * f), 'rounded', W)
    spr(p + 'body_shadow_%s' % body, (0.14 * f, 0.86 * f), 'rect', W)
    collar = {'shirt': ('ellipse', 0.34, 0.12, DARK), 'y_shirt': ('triangle', 0.32, 0.3, '#ffffff'),
              'turtle': ('rect', 0.32, 0.18, DARK), 'polo_shirt': ('triangle', 0.34, 0.2, '#ffffffc0')}[body]
    spr(p + 'body_%s' % body, (collar[1] * f, collar[2] * f), collar[0], collar[3])

def bottoms_sprites(who, f, b):
    p = 'human_%s_' % who
    skirt = b == 'skirt'
    spr(p + 'hip_color_%s' % b, ((0.94 if skirt else 0.74) * f, (0.7 if skirt else 0.44) * f), 'rounded', W, (0.5, 0.75 if skirt else 0.5))
    for side in 'lr':
        spr(p + 'hip_shadow_%s_%s' % (side, b), (0.1 * f, 0.3 * f), 'rect', W)
    spr(p + 'hip_%s' % b, (0.76 * f, 0.08 * f), 'rect', '#3a2a1a')
    for side in 'lr':
        if skirt:
            spr(p + 'things_%s_color_%s' % (side, b), (0.46 * f, 0.42 * f), 'rect', W, (0.5, 0.0))
            spr(p + 'things_%s_shadow_%s' % (side, b), (0.08 * f, 0.4 * f), 'rect', W, (0.5, 0.0))
            spr(p + 'things_%s_%s' % (side, b), (0.16 * f, 0.5 * f), 'rect', SKIN['white'] + '00')
            spr(p + 'legs_%s_color_%s' % (side, b), (0.0, 0.0), 'rect', W)
            spr(p + 'legs_%s_shadow_%s' % (side, b), (0.0, 0.0), 'rect', W)
            spr(p + 'legs_%s_%s' % (side, b), (0.16 * f, 1.05 * f), 'rect', '#e8c4a8', (0.5, 0.0))
        else:
            spr(p + 'things_%s_color_%s' % (side, b), (0.28 * f, 0.72 * f), 'rect', W)
            spr(p + 'things_%s_shadow_%s' % (side, b), (0.08 * f, 0.66 * f), 'rect', W)
            spr(p + 'things_%s_%s' % (side, b), (0.02 * f, 0.6 * f), 'rect', DARK)
            spr(p + 'legs_%s_color_%s' % (side, b), (0.24 * f, 0.76 * f), 'rect', W)
            spr(p + 'legs_%s_shadow_%s' % (side, b), (0.08 * f, 0.7 * f), 'rect', W)
            spr(p + 'legs_%s_%s' % (side, b), (0.25 * f, 0.06 * f), 'rect', DARK)

for who, f, hairs, bodies, bottoms, shoes in (
        ('adult', 1.0, HAIR, ['shirt', 'y_shirt', 'turtle'], ['jeans', 'skirt'], SHOES),
        ('kids', KF, KHAIR, ['shirt', 'polo_shirt'], ['jeans'], KSHOES)):
    for name, (shape, w, h, col, piv) in hairs.items():
        spr('human_%s_hair_%s' % (who, name), (w * f, h * f), shape, col, piv)
    for skin, col in SKIN.items():
        spr('human_%s_head_%s' % (who, skin), (0.56 * f * (1.12 if who == 'kids' else 1), 0.56 * f * (1.12 if who == 'kids' else 1)), 'circle', col)
        spr('human_%s_neck_%s' % (who, skin), (0.2 * f, 0.2 * f), 'rect', col)
        spr('human_%s_hand_l_%s' % (who, skin), (0.2 * f, 0.2 * f), 'circle', col)
        spr('human_%s_hand_r_%s' % (who, skin), (0.2 * f, 0.2 * f), 'circle', col)
    for b in bodies: top_sprites(who, f, b)
    for b in bottoms: bottoms_sprites(who, f, b)
    for s, (col, h) in shoes.items():
        spr('human_%s_shoes_%s' % (who, s), (0.42 * f, h * f), 'ellipse', col, (0.5, 0.3))

with open(os.path.join(ROOT, 'sprites', 'town_life.json'), 'w') as fp:
    json.dump(sprites, fp, indent=1)

# ---------------------------------------------------------------- person templates
def person(who, f):
    kids = who == 'kids'
    look = {'hair': 'men_midium', 'skin': 'white', 'body': 'shirt', 'bottoms': 'jeans', 'shoes': 'sneakers' if kids else 'brown'}
    def sprite_of(pn):
        p = 'human_%s_' % who
        if pn == 'hair': return p + 'hair_' + look['hair']
        if pn in ('head', 'neck', 'hand_l', 'hand_r'): return p + pn + '_' + look['skin']
        if pn.startswith('foot'): return p + 'shoes_' + look['shoes']
        if pn.startswith(('arm', 'body')): return p + pn + '_' + look['body']
        return p + pn + '_' + look['bottoms']
    body_c, body_s = [0.33, 0.52, 0.78, 1], [0.2, 0.36, 0.6, 1]
    bot_c, bot_s = [0.2, 0.26, 0.32, 1], [0.14, 0.18, 0.24, 1]
    kids_body = [0.95, 0.75, 0.2, 1]
    children = []
    for i, pn in enumerate(PN):
        x, y = POS[pn]
        comp = {'type': 'SpriteRenderer', 'sprite': sprite_of(pn), 'sortingLayer': 'Scenery', 'sortingOrder': 200 + i}
        if pn in ('body_color', 'arm_l_color', 'arm_r_color'): comp['color'] = kids_body if kids else body_c
        if pn in ('body_shadow', 'arm_l_shadow', 'arm_r_shadow'): comp['color'] = body_s
        if pn in ('hip_color', 'things_l_color', 'things_r_color', 'legs_l_color', 'legs_r_color'): comp['color'] = bot_c
        if pn in ('hip_shadow_l', 'hip_shadow_r', 'things_l_shadow', 'things_r_shadow', 'legs_l_shadow', 'legs_r_shadow'): comp['color'] = bot_s
        children.append({'name': pn, 'position': [round(x * f, 3), round(y * f, 3), 0], 'components': [comp]})
    clips = ['human_%s_stay' % who, 'human_%s_walk' % who] + (['human_kids_slide'] if kids else [])
    return {'name': 'human_' + who,
            'components': [{'type': 'Animation', 'clips': clips, 'playAutomatically': False},
                           {'type': 'AudioSource', 'clip': 'Sound/se_walk_0', 'volume': 1.0}],
            'children': [{'name': 'contents', 'children': children}]}

for who, f in (('adult', 1.0), ('kids', KF)):
    with open(os.path.join(ROOT, 'resources', 'Prefab', 'human_%s.json' % who), 'w') as fp:
        json.dump(person(who, f), fp, indent=1)

# ---------------------------------------------------------------- clips
def track(path, keys):
    return {'path': path, 'property': 'position', 'keys': [[round(k[0], 4), round(k[1], 4), round(k[2], 4)] for k in keys]}
def write_clip(name, length, wrap, tracks):
    with open(os.path.join(ROOT, 'clips', name + '.json'), 'w') as fp:
        json.dump({'length': length, 'wrap': wrap, 'tracks': tracks, 'events': []}, fp, indent=1)
for who, f in (('adult', 1.0), ('kids', KF)):
    L = 0.6
    ts = [0, L / 4, L / 2, 3 * L / 4, L]
    swing = [0, 1, 0, -1, 0]
    tr = [track('contents', [(t, 0, (0.05 * f if i % 2 else 0)) for i, t in enumerate(ts)])]
    for pn in PN:
        x, y = POS[pn]
        x, y = x * f, y * f
        if pn.startswith(('foot', 'legs')): amp = 0.16 * f
        elif pn.startswith(('arm', 'hand')): amp = -0.12 * f
        else: continue
        side = -1 if ('_l' in pn) else 1
        tr.append(track('contents/' + pn, [(t, x + side * amp * swing[i], y) for i, t in enumerate(ts)]))
    write_clip('human_%s_walk' % who, L, 'loop', tr)
    rest = [track('contents', [(0, 0, 0), (1.0, 0, 0.02 * f), (2.0, 0, 0)])]
    for pn in PN:  # the limbs back at rest after a walk
        if pn.startswith(('foot', 'legs', 'arm', 'hand')):
            x, y = POS[pn]
            rest.append(track('contents/' + pn, [(0, x * f, y * f), (2.0, x * f, y * f)]))
    write_clip('human_%s_stay' % who, 2.0, 'loop', rest)
# the slide: sitting, legs forward
tr = [track('contents', [(0, 0, -0.3 * KF), (1.0, 0, -0.3 * KF)])]
for pn in PN:
    if pn.startswith(('foot', 'legs')):
        x, y = POS[pn]
        tr.append(track('contents/' + pn, [(0, x * KF - 0.35 * KF, y * KF + 0.35 * KF), (1.0, x * KF - 0.35 * KF, y * KF + 0.35 * KF)]))
write_clip('human_kids_slide', 1.0, 'clamp', tr)

# ---------------------------------------------------------------- the town's people
CATS = ['Home', 'ShoppingL', 'ShoppingR', 'ShoppingDepthL', 'ShoppingDepthR', 'ShoppingB1FL', 'ShoppingB1F',
        'ShoppingB1FR', 'SubwayL', 'SubwayR', 'ParkL', 'ParkR', 'Seaside']
# category: list of (type, gender)
CREW = {
 'Home': [(0, 1)],
 'ShoppingL': [(0, -1), (0, -1), (1, -1)], 'ShoppingR': [(0, -1), (0, -1)],
 'ShoppingDepthL': [(0, -1), (1, -1)], 'ShoppingDepthR': [(0, -1)],
 'ShoppingB1FL': [(0, -1), (0, -1)], 'ShoppingB1F': [(0, -1), (1, -1)], 'ShoppingB1FR': [(0, -1), (0, -1)],
 'SubwayL': [(0, -1), (0, -1), (0, -1)], 'SubwayR': [(0, -1), (0, -1), (1, -1)],
 'ParkL': [(1, -1), (1, -1)], 'ParkR': [(1, -1), (1, -1)], 'Seaside': [(0, -1), (0, -1), (1, -1)]}
B1F_OFFSET = -15.2  # the shop's basement floor is where the mole walks it
people = []
n = 0
for ci, cat in enumerate(CATS):
    for (t, g) in CREW[cat]:
        comp = {'type': 'Human', 'category': ci, 'human_type': t, 'gender': g}
        if cat.startswith('ShoppingB1F'): comp['offset_y'] = B1F_OFFSET
        people.append({'name': 'human_%02d_%s' % (n, snake(cat)), 'template': 'Prefab/human_' + ('kids' if t else 'adult'),
                       'components': [comp]})
        n += 1
with open(os.path.join(ROOT, 'resources', 'Prefab', 'town_people.json'), 'w') as fp:
    json.dump({'name': 'people', 'children': people}, fp, indent=1)
print(len(sprites), 'sprites', n, 'people')

# ---------------------------------------------------------------- car template
def sr(sprite, layer, order, **kw):
    d = {'type': 'SpriteRenderer', 'sprite': sprite, 'sortingLayer': layer, 'sortingOrder': order}
    d.update(kw)
    return d
SF = 'SceneryFront'
car_parts = [('base', 'car_base', (0, 0), 100), ('cabin', 'car_cabin', (0, 0.85), 101), ('body', 'car_body_color', (0, 0.12), 102),
             ('roof', 'car_roof_color', (0, 1.6), 102), ('cabin_shadow', 'car_cabin_shadow', (0, 0.85), 102),
             ('body_shadow', 'car_body_shadow', (0, 0.12), 103), ('bumper', 'car_bumper', (0, 0.05), 104),
             ('grille', 'car_grille', (0, 0.5), 104), ('glass', 'car_glass', (0, 0.95), 105),
             ('mirror_l', 'car_mirror', (-1.35, 1.05), 105), ('mirror_r', 'car_mirror', (1.35, 1.05), 105)]
car = {'name': 'car', 'components': [{'type': 'AudioSource', 'clip': 'Sound/se_car_0', 'loop': True, 'volume': 0.0}],
       'children': [
           {'name': 'contents', 'position': [0, -0.5, -0.2], 'children': [
               {'name': n, 'position': [p[0], p[1], 0], 'components': [sr(s, SF, o)]} for n, s, p, o in car_parts]},
           {'name': 'signal_pole', 'position': [0, 2.6, 0], 'components': [sr('car_signal_pole', 'Scenery', 10)]},
           {'name': 'signal_box', 'position': [0, 3.7, 0], 'components': [sr('car_signal_box', 'Scenery', 11)]},
           {'name': 'signal', 'position': [0, 3.7, -0.01], 'components': [sr('car_signal_lamp', 'Scenery', 12)]}]}
with open(os.path.join(ROOT, 'resources', 'Prefab', 'car.json'), 'w') as fp:
    json.dump(car, fp, indent=1)

# ---------------------------------------------------------------- train template
GF = 'GroundFront'
LEN, H, LOW, UP = 66.0, 7.8, 3.8, 6.8
def piece(name, sprite, x, y, w, h, order):
    return {'name': name, 'position': [round(x, 3), round(y, 3), 0], 'components': [sr(sprite, GF, order, size=[round(w, 3), round(h, 3)])]}
ch = [piece('interior', 'train_interior', 0, 0, LEN, H, 0)]
segs = [(0, 24.75), (29.85, 50.85), (55.95, LEN)]
k = 0
for a, b in segs:
    ch.append(piece('wall_low_%d' % k, 'train_panel', a, 0, b - a, LOW, 100))
    ch.append(piece('wall_up_%d' % k, 'train_panel', a, UP, b - a, H - UP, 100))
    ch.append(piece('stripe_%d' % k, 'train_stripe', a, 1.2, b - a, 0.4, 101))
    n = max(1, int(round((b - a) / 6.0)))
    for i in range(n + 1):
        x = a + (b - a) * i / n - (0.0 if i == 0 else (0.6 if i == n else 0.3))
        ch.append(piece('pillar_%d_%d' % (k, i), 'train_panel', x, LOW, 0.6, UP - LOW, 100))
    k += 1
ch.append(piece('roof', 'train_roof', -0.2, H, LEN + 0.4, 0.6, 100))
for i, x in enumerate((10.0, 56.0)):
    ch.append({'name': 'bogie_%d' % i, 'position': [x, -0.3, 0], 'components': [sr('train_bogie', GF, 99)]})
ch.append({'name': 'light', 'position': [0.8, 2.4, 0], 'components': [sr('train_light', GF, 102)]})
for g, gx in ((0, 12.0), (1, 38.1)):
    ch.append({'name': 'door_%d' % g, 'position': [gx, 0, 0], 'children': [
        {'name': 'leaf_%d' % l, 'position': [lx, 0, 0], 'components': [sr('train_door', GF, 90)],
         'children': [{'name': 'glass', 'position': [0, 4.6, 0], 'components': [sr('train_door_glass', GF, 91)]}]}
        for l, lx in ((0, 12.75), (1, 17.85))]})
ch.append({'name': 'audio_run', 'components': [{'type': 'AudioSource', 'clip': 'Sound/se_train_0', 'loop': True}]})
ch.append({'name': 'audio_door', 'components': [{'type': 'AudioSource', 'clip': 'Sound/se_train_1'}]})
train = {'name': 'train', 'components': [{'type': 'Train', 'door_0': ['door_0/leaf_0', 'door_0/leaf_1'],
                                          'door_1': ['door_1/leaf_0', 'door_1/leaf_1'],
                                          'audio_run': 'audio_run', 'audio_door': 'audio_door'}],
         'children': ch}
with open(os.path.join(ROOT, 'resources', 'Prefab', 'train.json'), 'w') as fp:
    json.dump(train, fp, indent=1)
