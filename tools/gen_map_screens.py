#!/usr/bin/env python3
"""Writes the map and daily bonus screen templates and their placeholder sprites.

Run: python3 tools/gen_map_screens.py [OUT_DIR]  (default: the content folder)
"""
import json, os, sys

ROOT = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'content')
UI = 5

def sr(sprite, order, layer='UI', **kw):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayer": layer, "sortingOrder": order}
    c.update(kw); return c

def text(order, size=0.08, color="#4a3322", anchor=None):
    tm = {"type": "TextMesh", "characterSize": size, "fontSize": 32, "color": color, "sortingLayer": "UI", "sortingOrder": order}
    if anchor: tm["anchor"] = anchor
    return [tm, {"type": "CustomText", "sortingLayer": "UI", "order_in_layer": order}]

def obj(name, pos=(0, 0, 0), comps=(), children=(), active=True, scale=None):
    o = {"name": name, "layer": UI, "position": list(pos), "components": list(comps), "children": list(children)}
    if not active: o["active"] = False
    if scale: o["scale"] = list(scale)
    return o

def button(name, pos, sprite, size, order, label=True, face_child=False):
    face = obj("button", (0, 0, -0.01), [sr(sprite, order)], [obj("text", (0, 0, -0.01), text(order + 2, 0.08))] if label else [])
    if face_child:
        return obj(name, pos, [{"type": "BoxCollider2D", "size": list(size)}, {"type": "TouchEvent"}], [face])
    comps = [{"type": "BoxCollider2D", "size": list(size)}, {"type": "TouchEvent"}, sr(sprite, order)]
    return obj(name, pos, comps, [obj("text", (0, 0, -0.01), text(order + 2, 0.08))] if label else [])

def number(name, pos, order, digits, spacing=0.3, scale=0.6, anchor=0):
    slots = [obj(f"d{i}", (-i * spacing, 0, 0), [sr("ui_number_0", order)]) for i in range(digits)]
    return obj(name, pos, [{"type": "Number", "anchor": anchor, "spacing": spacing}], slots, scale=(scale, scale, 1))

# ---- the map -----------------------------------------------------------------
LEFT, BOTTOM, W, H = -15.8, -8.4, 39.4, 9.6
def mp(wx, wy):
    fx = min(max((wx + 290) / 720, 0), 1); fy = min(max((wy + 166) / 174, 0), 1)
    return (round(LEFT + fx * W, 3), round(BOTTOM + fy * H, 3))

PLACES = [("Home", -10, -8), ("Neighbor", -87, 4), ("NeighborBasement", -102, -22), ("Sewer", -60, -72),
          ("Subway", 40, -108), ("Lake", 73, -45), ("Bridge", 108, 4), ("Park", -140, 4), ("Sea", -225, -30),
          ("Cave_0", -200, -140), ("Cave_1", -40, -150), ("Cave_2", 200, -150), ("Cave_3", 300, -132),
          ("UndergroundParking", 168, -62), ("Road_0", 150, -14), ("Store", 244, 4), ("StoreB1F", 298, -55),
          ("Road_1", 330, 4), ("SubwayEnter", 396, 4), ("SubwayStair", 396, -80)]
HINDRANCES = [(-46, 1.5), (-93, 1), (-78, 1), (-102, -8), (64, 1.5), (120, -58), (85, -84), (-60, -77), (114, -21.5),
              (258, 1.5), (150, 1), (229, -40), (297, -40), (222, -90), (226.5, -77.5), (-181.5, -43), (-173.5, -75),
              (-153, -86.5), (248, -3), (-126, -150), (335, -145), (101, -146), (385, -60)]
DISTRICTS = [(-10, -10, -10, -10), (-65, 31, -40, -60), (-104, -70, 16, -45), (35, 111, 16, -60), (35, 111, -58, -70),
             (-174, -105, 16, -62), (116, 185, 16, -33), (116, 220, -34, -80), (116, 220, -80, -100), (191, 297, 16, 1),
             (227, 369, -28, -80), (227, 369, -80, -100), (-169, 111, -64, -99), (-271, -177, -5, -99),
             (374, 419, 16, -119), (-273, 360, -105, -118), (-273, 98, -123, -164), (99, 336, -123, -164)]
WARPS = [(-10, -22.5), (-87, -13), (108, -10), (218, -55), (-140, -25), (250, -15), (-205, -44), (60, -84),
         (22.5, -112), (280.8, -112), (-60, -135)]

def map_screen():
    sc = []
    def rect(name, sprite, l, r, t, b, order=20):
        p0, p1 = mp(l, t), mp(r, b)
        return obj(name, ((p0[0] + p1[0]) / 2 - (LEFT + W / 2), (p0[1] + p1[1]) / 2 - (BOTTOM + H / 2), -0.01),
                   [sr(sprite, order, maskInteraction=1, size=[round(abs(p1[0] - p0[0]), 3), round(abs(p0[1] - p1[1]), 3)])])
    town = [rect("sky", "map_sky", -290, 430, 8, 0), rect("sea", "map_sea", -271, -177, -5, -99),
            rect("subway", "map_subway", -273, 360, -105, -118), rect("home", "map_house", -30, 10, 0, -20),
            rect("neighbor", "map_house", -104, -70, 0, -20), rect("store", "map_store", 191, 297, 16, 1),
            rect("store_b1f", "map_store", 227, 369, -28, -80), rect("parking", "map_parking", 116, 220, -34, -80),
            rect("sewer", "map_subway", -169, 111, -64, -85)]
    sc.append(obj("map", (LEFT + W / 2, BOTTOM + H / 2, 0.2), [sr("map_area", 20, maskInteraction=1)], town))
    sc.append(obj("frame", (LEFT + W / 2, BOTTOM + H / 2, 0.3), [sr("map_frame", 5)]))
    sc.append(obj("train", (0, mp(0, -112)[1], -0.05), [sr("map_train", 30)]))
    sc.append(obj("bg", (LEFT + W / 2, BOTTOM + H / 2, -0.2), [sr("map_overlay", 40)], active=False))
    for i, (_, x, y) in enumerate(PLACES):
        p = mp(x, y)
        sc.append(obj(f"text_{i}", (p[0], p[1], -0.1), text(36, 0.06, "#ffffff"), [obj("bg", (0, 0, 0.01), [sr("map_place_bg", 35)])]))
    for i, (x, y) in enumerate(HINDRANCES):
        p = mp(x, y)
        sc.append(obj(f"hindrance_{i}", (p[0], p[1], -0.08), [sr("map_hindrance", 21)],
                      [obj("text", (0, -0.35, -0.01), text(37, 0.05, "#ffffff"))]))
    for i, (l, r, t, b) in enumerate(DISTRICTS):
        p = mp((l + r) / 2, (t + b) / 2)
        sc.append(obj(f"area_{i}", (p[0], p[1], -0.12), [sr("map_district_bg", 38)],
                      [obj("item", (0, 0, -0.01), [sr("map_district_item", 39)],
                           [number("num", (0.45, 0, -0.01), 39, 2, 0.3, 0.5, 1)])], active=False))
    for i, (x, y) in enumerate(WARPS):
        p = mp(x, y)
        sc.append(obj(f"b_warp_{i}", (p[0], p[1], -0.15), [sr("map_warp", 45), {"type": "BoxCollider2D", "size": [0.7, 0.7]},
                                                          {"type": "TouchEvent"}], active=False))
    warp_info = obj("warp_info", (0, -1.0, -0.5), [sr("map_info_bg", 60)], [
        obj("need_acorn", (0, 0.35, -0.01), [], [obj("label", (-0.6, 0, 0), text(62, 0.07)),
                                                number("text", (1.2, 0, 0), 62, 2, 0.42, 1.0, 1)]),
        button("b_ok", (0.8, -0.45, -0.01), "map_button", (1.3, 0.6), 61, True, True),
        button("b_cancel", (-0.8, -0.45, -0.01), "map_button", (1.3, 0.6), 61, True, True)], active=False)
    contents = obj("contents", (0, 3.0, -1), [{"type": "BoxCollider2D", "size": [40, 22], "offset": [0, -3]}, {"type": "TouchEvent"}], [
        obj("screen_bg", (0, -3.6, 0.5), [sr("map_screen_bg", 1)]),
        obj("title", (0, 3.3, -0.1), text(50, 0.12, "#ffffff")),
        button("b_close", (5.0, 3.3, -0.1), "map_close", (1.0, 1.0), 50, False),
        obj("completed", (-1.0, 2.0, -0.1), [], [obj("text", (-1.4, 0, 0), text(50, 0.08, "#ffffff")),
            number("num_0", (0.9, 0, 0), 50, 3, 0.45, 1.0, 2), number("num_1", (1.5, 0, 0), 50, 1, 0.45, 1.0, 1),
            number("num_2", (1.95, 0, 0), 50, 1, 0.45, 1.0, 1), obj("dot", (1.22, -0.22, 0), [sr("map_dot", 50)]),
            obj("per", (2.5, 0, 0), [{"type": "TextMesh", "text": "%", "characterSize": 0.1, "fontSize": 32, "color": "#ffffff", "sortingLayer": "UI", "sortingOrder": 50}])]),
        obj("scroller", (0, 0, 0), [], sc),
        obj("mole", (0, 0, -0.3), [sr("map_mole", 55)], [obj("bg", (0, 0, 0.01), [sr("map_mole_bg", 54)])]),
        obj("bar", (0, -9.4, -0.2), [{"type": "BoxCollider2D", "size": [9.6, 0.6]}, {"type": "TouchEvent"}, sr("map_bar", 50)],
            [obj("knob", (0, 0, -0.01), [sr("map_knob", 51)])]),
        button("b_item", (-2.0, -10.4, -0.2), "map_button", (2.2, 0.8), 50),
        obj("item_info", (0, -8.7, -0.2), text(52, 0.07, "#ffffff"), active=False),
        button("b_warp", (2.0, -10.4, -0.2), "map_button", (2.2, 0.8), 50),
        warp_info])
    return {"name": "map", "layer": UI, "active": False, "scale": [0.68, 0.68, 1],
            "components": [{"type": "UIMap"}], "children": [contents]}

def map_mask():
    return {"name": "map_mask", "layer": UI, "scale": [13.684, 13.8, 1],
            "components": [{"type": "SpriteMask", "sprite": "map_mask_cell", "isCustomRangeActive": True,
                            "frontSortingLayer": "UI", "frontSortingOrder": 20, "backSortingLayer": "UI",
                            "backSortingOrder": 19}]}

# ---- the daily bonus ---------------------------------------------------------
def bonus_screen():
    total = [obj("card", (0, 0, 0.05), [sr("bonus_card", 101)]), obj("desc", (0, 2.0, -0.02), text(103, 0.07))]
    for i in range(30):
        r, c = divmod(i, 6)
        total.append(obj(f"stamp_{i}", (-2.0 + c * 0.8, 1.2 - r * 0.8, -0.02), [sr("bonus_stamp", 103)]))
    for i in range(3):
        total.append(obj(f"item_{i}", (-1.6 + i * 1.6, -3.0, -0.02), [sr("bonus_slot", 103)], [
            obj("icon", (0, 0, -0.01), [sr("item_question", 104)]), obj("question", (0, 0, -0.02), [sr("bonus_question", 105)]),
            obj("days", (0, -0.75, -0.01), text(104, 0.06), )]))
    daily = obj("daily", (0, 3.6, -0.1), [sr("bonus_daily_bg", 101)], [
        obj("desc", (-0.9, 0, -0.02), text(103, 0.07)),
        obj("b_get", (1.7, 0, -0.02), [{"type": "BoxCollider2D", "size": [1.6, 0.9]}, {"type": "TouchEvent"}], [
            obj("button", (0, 0, 0), [sr("bonus_get", 104)], [obj("icon", (-0.4, 0, -0.01), [sr("acorn_normal", 105)], scale=(0.45, 0.45, 1)),
                                                              number("text", (0.5, 0, -0.01), 105, 3, 0.25, 0.55, 1)])])])
    achieved = obj("achieved", (0, 0, -1.0), [], [
        obj("bg", (0, 0, 0.01), [sr("bonus_banner", 510)], [obj("shadow", (0.06, -0.06, 0.01), [sr("bonus_banner_shadow", 509)])]),
        obj("text", (0, 0, -0.01), text(512, 0.1, "#ffffff"))], active=False)
    return {"name": "daily_bonus", "layer": UI, "active": False, "position": [0, 0, -2],
            "components": [{"type": "UIDailyBonus"}], "children": [
                obj("panel", (0, 0, 0.2), [sr("bonus_panel", 100)]),
                obj("title", (0, 5.2, -0.1), text(103, 0.1, "#ffffff")),
                button("b_close", (2.9, 5.2, -0.1), "map_close", (1.0, 1.0), 103, False),
                daily, obj("total", (0, -0.4, -0.1), [], total), achieved]}

def afterglow():
    def glow(sprite, order):
        return {"type": "SpriteRenderer", "sortingLayer": "UI", "sortingOrder": order, "sprite": sprite}
    return {"name": "effect_afterglow", "layer": UI, "components": [glow("itemget_afterglow", 100)], "children": [
        {"name": "ray", "layer": UI, "position": [0, 0, 0.01], "rotation": 45,
         "components": [glow("itemget_afterglow_ray", 101)]}]}

def paper():
    return {"name": "effect_paper", "position": [0, 0, -0.5], "components": [
        {"type": "EffectObject"},
        {"type": "ParticleSystem", "duration": 2.5, "loop": False, "playOnAwake": True, "count": 60,
         "startLifetime": 2.4, "startSpeed": 7.0, "spread": 120.0, "gravity": 6.0, "startSize": 0.22, "seed": 7},
        {"type": "ParticleSystemRenderer", "sprite": "effect_paper_0", "sortingLayer": "UI", "sortingOrder": 90}]}

SPRITES = {
    "map_area": {"size": [39.4, 9.6], "shape": "rect", "color": "#8bc34a"},
    "map_sky": {"size": [39.4, 0.45], "shape": "rect", "color": "#81d4fa"},
    "map_sea": {"size": [5.15, 5.15], "shape": "rect", "color": "#1e88e5"},
    "map_subway": {"size": [34.8, 0.72], "shape": "rect", "color": "#9e9e9e"},
    "map_house": {"size": [1.4, 1.2], "shape": "rect", "color": "#ffcc80"},
    "map_store": {"size": [5.8, 1.0], "shape": "rect", "color": "#ce93d8"},
    "map_parking": {"size": [5.7, 2.5], "shape": "rect", "color": "#bcaaa4"},
    "map_frame": {"size": [39.6, 9.8], "shape": "rect", "color": "#3e2a1e"},
    "map_mask_cell": {"size": [0.0201, 0.0201], "shape": "rect", "color": "#ffffff", "pivot": [0, 1]},
    "map_screen_bg": {"size": [60, 30], "shape": "rect", "color": "#2b1d14"},
    "map_overlay": {"size": [39.4, 9.6], "shape": "rect", "color": "#00000080"},
    "map_train": {"size": [1.2, 0.35], "shape": "rounded", "color": "#1e88e5"},
    "map_place_bg": {"size": [1.0, 0.32], "shape": "rounded", "color": "#00000099"},
    "map_hindrance": {"size": [0.5, 0.5], "shape": "circle", "color": "#e53935", "label": "!"},
    "map_district_bg": {"size": [1.3, 0.7], "shape": "rounded", "color": "#fff6e0"},
    "map_district_item": {"size": [0.45, 0.45], "shape": "circle", "color": "#ffb300"},
    "map_warp": {"size": [0.6, 0.6], "shape": "circle", "color": "#ffffff", "label": "W"},
    "map_info_bg": {"size": [3.2, 1.7], "shape": "rounded", "color": "#fff6e0"},
    "map_button": {"size": [2.2, 0.8], "shape": "rounded", "color": "#fafafa"},
    "map_close": {"size": [0.9, 0.9], "shape": "circle", "color": "#e57373", "label": "x"},
    "map_dot": {"size": [0.1, 0.1], "shape": "circle", "color": "#ffffff"},
    "map_mole": {"size": [0.45, 0.45], "shape": "circle", "color": "#795548", "label": "M"},
    "map_mole_bg": {"size": [0.7, 0.7], "shape": "circle", "color": "#ffffff"},
    "map_bar": {"size": [9.2, 0.2], "shape": "rounded", "color": "#bdbdbd"},
    "map_knob": {"size": [0.5, 0.5], "shape": "circle", "color": "#ffffff"},
    "bonus_panel": {"size": [7.0, 12.0], "shape": "rounded", "color": "#6d4c41"},
    "bonus_card": {"size": [6.2, 7.4], "shape": "rounded", "color": "#fff6e0"},
    "bonus_stamp": {"size": [0.66, 0.66], "shape": "circle", "color": "#e53935", "label": "*"},
    "bonus_slot": {"size": [1.2, 1.2], "shape": "rounded", "color": "#ffe082"},
    "bonus_question": {"size": [0.8, 0.8], "shape": "circle", "color": "#bdbdbd", "label": "?"},
    "bonus_daily_bg": {"size": [6.2, 1.3], "shape": "rounded", "color": "#fff6e0"},
    "bonus_get": {"size": [1.6, 0.9], "shape": "rounded", "color": "#66bb6a"},
    "bonus_banner": {"size": [4.0, 1.0], "shape": "rounded", "color": "#f9a825"},
    "bonus_banner_shadow": {"size": [4.0, 1.0], "shape": "rounded", "color": "#00000066"},
    "bonus_afterglow": {"size": [4.0, 4.0], "shape": "circle", "color": "#fff17680"},
    "bonus_flash": {"size": [2.0, 2.0], "shape": "circle", "color": "#ffffffa0"},
    "confetti": {"size": [0.2, 0.2], "shape": "rect", "color": "#ff4081"},
}

def write(rel, data):
    os.makedirs(os.path.dirname(os.path.join(ROOT, rel)), exist_ok=True)
    with open(os.path.join(ROOT, rel), 'w') as f:
        json.dump(data, f, indent=1); f.write('\n')

write('resources/Prefab/ui_map.json', map_screen())
write('resources/Prefab/map_mask.json', map_mask())
write('resources/Prefab/ui_daily_bonus.json', bonus_screen())
write('resources/Prefab/effect_afterglow.json', afterglow())
write('resources/Prefab/effect_paper.json', paper())
write('sprites/map.json', SPRITES)
