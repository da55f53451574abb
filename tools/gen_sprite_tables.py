#!/usr/bin/env python3
"""Writes the registry templates and their placeholder sprite tables.

content/resources/PrefabData/SpriteAsset.json names every sprite the registry
hands out; content/sprites/{ui,items,clothes}.json define them as
placeholder shapes (the pedestrians' are the town's, in town_life.json). Run after
changing the lists: python3 tools/gen_sprite_tables.py [OUT_DIR]  (default: the
content folder)
"""
import colorsys
import hashlib
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def item_names():
    text = (ROOT / "core/Kinds.h").read_text()
    body = re.search(r"enum class ItemType : int32_t \{(.*?)\};", text, re.S).group(1)
    names, value = [], -2
    for part in body.split(","):
        part = part.strip()
        if not part:
            continue
        m = re.match(r"(\w+)(?:\s*=\s*(-?\d+))?", part)
        name, v = m.group(1), m.group(2)
        value = int(v) if v is not None else value + 1
        if name in ("None", "Max"):
            continue
        while len(names) < value:
            names.append(None)
        names.append(name)
    return names


def slot_count(map_name):
    text = (ROOT / "town/Item.cpp").read_text()
    body = re.search(r"Item::%s\{(.*?)\};" % map_name, text, re.S).group(1)
    return max(int(v) for v in re.findall(r",\s*(\d+)\}", body)) + 1


def snake(name):
    return re.sub(r"(?<=[a-z0-9])(?=[A-Z])", "_", name).lower()


def colour(key, s=0.45, v=0.85):
    h = int(hashlib.md5(key.encode()).hexdigest()[:4], 16) / 65535.0
    r, g, b = colorsys.hsv_to_rgb(h, s, v)
    return "#%02x%02x%02x" % (round(r * 255), round(g * 255), round(b * 255))


def sprite(size, shape, col, label=None, pivot=None):
    d = {"size": size, "shape": shape, "color": col}
    if pivot:
        d["pivot"] = pivot
    if label:
        d["label"] = label
    return d


def main():
    existing = json.loads((ROOT / "content/sprites.json").read_text())
    ui, items_t, clothes_t = {}, {}, {}

    def define(table, name, d):
        if name not in existing:
            table[name] = d
        return name

    reg = {"name": "SpriteAsset", "components": []}
    c = {"type": "SpriteAsset"}

    c["ui_number"] = [define(ui, "ui_number_%d" % i, sprite([0.4, 0.56], "rounded", "#fff6e0", str(i)))
                      for i in range(10)]
    names = item_names()
    c["items"] = [define(items_t, "item_icon_" + snake(n), sprite([1.0, 1.0], "rounded", colour(n), n[:8]))
                  if n else "" for n in names]
    c["rare"] = [define(ui, "rare_" + n, sprite([0.5, 0.5], "circle", col, lab))
                 for n, col, lab in (("normal", "#c8c8c8", "N"), ("gem", "#6ec6ff", "G"), ("reward", "#ffd54a", "R"))]
    define(items_t, "bonus_almond", sprite([0.7, 0.5], "ellipse", "#d9a066", "almond"))
    define(items_t, "bonus_larva", sprite([0.8, 0.4], "rounded", "#f3e7b1", "larva"))
    c["bonuses"] = ["bonus_almond", "bonus_larva", "acorn_normal", "acorn_silver", "acorn_gold", "acorn_normal",
                    "acorn_rainbow"]
    c["ui_stomach"] = define(ui, "ui_stomach", sprite([0.6, 0.6], "circle", "#f08a5d", "food"))
    c["ui_lock"] = define(ui, "ui_stomach_lock", sprite([0.6, 0.6], "rounded", "#9aa5b1", "lock"))
    c["text_levelup"] = define(ui, "text_levelup", sprite([1.6, 0.5], "rounded", "#ff7043", "LEVEL UP"))
    c["text_max"] = define(ui, "text_max", sprite([1.2, 0.5], "rounded", "#ab47bc", "MAX"))
    c["buttons"] = [define(ui, "button_normal", sprite([2.4, 0.8], "rounded", "#fafafa")),
                    define(ui, "button_worn", sprite([2.4, 0.8], "rounded", "#ffcc80"))]
    c["button_onoff"] = [define(ui, "button_off", sprite([1.4, 0.7], "rounded", "#b0bec5", "OFF")),
                         define(ui, "button_on", sprite([1.4, 0.7], "rounded", "#81c784", "ON"))]
    c["button_cry"] = [define(ui, "button_cry_" + n, sprite([1.4, 0.7], "rounded", col, lab))
                       for n, col, lab in (("off", "#b0bec5", "OFF"), ("few", "#aed581", "FEW"),
                                           ("many", "#66bb6a", "MANY"))]
    c["button_red_press"] = define(ui, "button_red_press", sprite([2.4, 0.8], "rounded", "#e57373"))
    pictures = ["Oper_0", "Oper_1", "Obstacles_0", "Obstacles_1", "NearestNode_0", "NearestNode_1",
                "NearestNode_2", "Parameter_0", "Parameter_1", "Parameter_2", "Parameter_3", "Parameter_4",
                "Parameter_5", "MapHindrance", "MoreAcorn"]
    # The help pictures (the first seven) stand under two lines of text; the
    # others are lower strips under a taller text (the box's picture heights).
    c["message_pictures"] = [define(ui, "message_picture_" + snake(p),
                                    sprite([4.8, 3.0 if i < 7 else 1.6], "rounded", colour(p, 0.25, 0.95), p))
                             for i, p in enumerate(pictures)]

    # The mole's outfits: a front sprite per slot; turning frames for a few.
    head, body, arm = slot_count("HeadClothes"), slot_count("BodyClothes"), slot_count("ArmClothes")
    suits = {5, 6, 7, 8, 9, 14}  # whole-body outfits also dress the hip, stomach, feet and upper arms
    c["head_clothes"] = [define(clothes_t, "clothes_head_%d" % i, sprite([0.6, 0.3], "rounded", colour("h%d" % i)))
                         for i in range(head)]
    c["body_clothes"] = [define(clothes_t, "clothes_body_%d" % i, sprite([0.9, 0.5], "rounded", colour("b%d" % i)))
                         for i in range(body)]
    layers = {"hip": [0.7, 0.5], "stomach": [0.5, 0.4], "foot": [0.32, 0.22], "arm_upper": [0.32, 0.22]}
    for layer, size in layers.items():
        c[layer + "_clothes"] = [define(clothes_t, "clothes_%s_%d" % (layer, i), sprite(size, "rounded", colour("b%d" % i)))
                                 if i in suits else "" for i in range(body)]
    c["arm_clothes"] = [define(clothes_t, "clothes_arm_%d" % i, sprite([0.34, 0.26], "rounded", colour("a%d" % i)))
                        for i in range(arm)]
    c["head_rotate_clothes"] = [["clothes_head_0_r0"]] + [[] for _ in range(head - 1)]
    body_rot = [["clothes_body_0_r0", "clothes_body_0_r1"]]
    for i in range(1, body):
        if i in suits:
            body_rot.append([define(clothes_t, "clothes_body_%d_r0" % i, sprite([0.7, 0.5], "rounded", colour("b%d" % i)))])
        else:
            body_rot.append([])
    c["body_rotate_clothes"] = body_rot

    # Pedestrians: every layer's slots name the town's pedestrian sprites
    # (content/sprites/town_life.json): "human_adult_" or "human_kids_", the
    # layer, and the look of the slot.
    looks = {
        "hair": (["men_midium", "men_short", "long_perm", "soft_curls", "elegant_black", "mustache"],
                 ["men_midium", "men_center", "dango", "long"]),
        "skin": (["white", "black", "brown"], ["white", "black", "brown"]),
        "top": (["shirt", "y_shirt", "turtle"], ["shirt", "polo_shirt"]),
        "bottoms": (["jeans", "skirt"], ["jeans"]),
        "shoes": (["brown", "sneakers", "boots", "loafers", "sports"], ["sneakers"]),
    }
    groups = [("hair", ["hair"]), ("skin", ["head", "neck", "hand_L", "hand_R"]),
              ("top", ["body", "body_color", "body_shadow", "arm_L", "arm_L_color", "arm_L_shadow", "arm_R",
                       "arm_R_color", "arm_R_shadow"]),
              ("bottoms", ["hip", "hip_color", "hip_shadow_L", "hip_shadow_R", "things_L", "things_L_color",
                           "things_L_shadow", "things_R", "things_R_color", "things_R_shadow", "legs_L",
                           "legs_L_color", "legs_L_shadow", "legs_R", "legs_R_color", "legs_R_shadow"]),
              ("shoes", ["shoes"])]
    for group, layers in groups:
        grown, kids = looks[group]
        for layer in layers:
            c["human_" + layer] = ["human_adult_%s_%s" % (layer.lower(), look) for look in grown]
            c["kids_" + layer] = ["human_kids_%s_%s" % (layer.lower(), look) for look in kids]

    reg["components"].append(c)
    dest = Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT / "content"

    def out(p, d):
        (dest / p).parent.mkdir(parents=True, exist_ok=True)
        (dest / p).write_text(json.dumps(d, indent=1, ensure_ascii=False) + "\n")

    out("resources/PrefabData/SpriteAsset.json", reg)
    out("sprites/ui.json", ui)
    out("sprites/items.json", items_t)
    out("sprites/clothes.json", clothes_t)


if __name__ == "__main__":
    main()
