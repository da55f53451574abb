#!/usr/bin/env python3
"""Writes the item book and wardrobe templates and their placeholder sprites.

Run: python3 tools/book_content.py [OUT_DIR]  (default: the content folder)
The wardrobe's preview mole copies the rig of the scene's mole.
"""
import copy
import json
import os
import sys

UI = 5
SCROLL = 9


def sprite(name, sprite_name, order, pos=(0, 0, 0), size=None, active=True, children=None, color=None):
    c = {"type": "SpriteRenderer", "sprite": sprite_name, "sortingLayer": "UI", "sortingOrder": order}
    if size:
        c["size"] = list(size)
    if color:
        c["color"] = color
    o = {"name": name, "layer": UI, "position": list(pos), "components": [c]}
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def label(name, pos, size, order, color=(0.25, 0.16, 0.08, 1), anchor=4, box_width=None):
    text = {"type": "CustomText", "sortingLayer": "UI", "order_in_layer": order}
    if box_width:
        text.update({"valid_scale": True, "valid_scale_x": box_width})
    return {"name": name, "layer": UI, "position": list(pos), "components": [
        {"type": "TextMesh", "characterSize": size, "anchor": anchor, "alignment": 1 if anchor % 3 == 1 else 0,
         "color": list(color), "sortingLayer": "UI", "sortingOrder": order},
        text]}


def receiver(name, pos, size, layer=UI, drag=False, children=None, components=None):
    o = {"name": name, "layer": layer, "position": list(pos),
         "components": [{"type": "BoxCollider2D", "size": list(size)},
                        {"type": "TouchEvent", "use_drag": drag}] + (components or [])}
    if children:
        o["children"] = children
    return o


def number(name, pos, anchor):
    digits = [{"name": "d%d" % i, "layer": UI, "components": [
        {"type": "SpriteRenderer", "sortingLayer": "UI", "sortingOrder": 46, "size": [0.3, 0.42]}]}
        for i in range(3)]
    return {"name": name, "layer": UI, "position": list(pos),
            "components": [{"type": "Number", "anchor": anchor, "spacing": 0.3}], "children": digits}


def cell(i, wardrobe):
    kids = [sprite("frame", "book_cell", 32, (0, 0, 0.01)),
            sprite("icon", "book_cell", 33, (0, 0, -0.01), size=(1.3, 1.3)),
            sprite("question", "book_question", 33, (0, 0, -0.01))]
    if wardrobe:
        kids.append(sprite("chk", "book_chk", 34, (0.6, 0.6, -0.02), active=False))
    return receiver("item_%d" % i, (-2.1 + 2.1 * i, 0, 0), (1.9, 1.9), children=kids)


def rows(count, top, wardrobe):
    return [{"name": "container_%d" % r, "layer": UI, "position": [0, round(top - 3.2 * r, 3), 0],
             "children": [cell(i, wardrobe) for i in range(3)]} for r in range(count)]


def bar(pos, knob_top, height):
    return {"name": "bar", "layer": UI, "position": list(pos),
            "components": [{"type": "SpriteRenderer", "sprite": "book_bar", "size": [0.22, height],
                            "sortingLayer": "UI", "sortingOrder": 40}],
            "children": [sprite("knob", "book_knob", 41, (0, knob_top, -0.01)),
                         receiver("touch", (0, 0, -0.1), (0.9, height), layer=SCROLL)]}


def bubble(wardrobe):
    kids = [sprite("bg", "book_desc_bg", 50, (0, 0, 0), size=(4, 1.3),
                   children=[sprite("shadow", "book_desc_shadow", 49, (0.08, -0.08, 0.01), size=(4, 1.3))]),
            label("text", (0, 0.05 if not wardrobe else 0.25, -0.01), 0.1, 52)]
    if wardrobe:
        kids.append(receiver("b_wear", (0, -0.35, -0.05), (1.6, 0.55), children=[
            {"name": "button", "layer": UI, "components": [
                {"type": "SpriteRenderer", "sprite": "button_normal", "size": [1.6, 0.55],
                 "sortingLayer": "UI", "sortingOrder": 53}],
             "children": [label("text", (0, 0, -0.01), 0.08, 54)]}]))
        size = (4, 1.5)
        kids[0]["components"][0]["size"] = list(size)
        kids[0]["children"][0]["components"][0]["size"] = list(size)
    else:
        kids.append(sprite("rare", "rare_normal", 52, (0, 0.75, -0.01), size=(0.5, 0.5)))
        kids.append(sprite("icon_clothes", "book_icon_clothes", 52, (-1.45, 0, -0.01), active=False))
        size = (4, 1.3)
    return {"name": "desc", "layer": UI, "position": [0, 0, -0.5], "active": False,
            "components": [{"type": "BoxCollider2D", "size": list(size)}, {"type": "TouchEvent"}],
            "children": kids}


def header(height, center_y, title):
    return [sprite("header", "book_panel", 44, (0, center_y, 0.05), size=(7.6, height)), title]


# The title sits below the acorn counter that the screen keeps at its top-left
# corner (in the book, left of the found counter) and shrinks to its room.
TITLE = label("title", (-3.45, 0.8, -0.01), 0.11, 46, anchor=3, box_width=4.1)


def book():
    contents = receiver("contents", (0, 4.6, 0), (7.5, 13.4), layer=SCROLL, drag=True, children=(
        header(2.4, 1.7, TITLE) + [
            number("num_0", (1.75, 0.95, -0.01), 2),
            sprite("slash", "book_slash", 46, (1.95, 0.95, -0.01)),
            number("num_1", (2.15, 0.95, -0.01), 1),
            receiver("b_close", (3.1, 1.68, -0.05), (0.8, 0.8),
                     children=[sprite("button", "book_close", 47)]),
            {"name": "scroller", "layer": UI, "children": rows(6, -0.6, False)},
            bar((3.45, -5.3, -0.02), 6.5, 13.4)]))
    contents["components"][0]["offset"] = [0, -4.6]
    bar_obj = contents["children"][-1]
    bar_obj["scale"] = [1, 0.8, 1]
    return {"name": "item", "layer": UI, "active": False,
            "components": [{"type": "UIItem", "description": "desc",
                            "num_0": "contents/num_0", "num_1": "contents/num_1"}],
            "children": [sprite("bg", "book_bg", 30, (0, -0.4, 0.1), size=(7.6, 14.2)), contents, bubble(False)]}


def preview_mole():
    scene = json.load(open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "map_0.json")))

    def find(o):
        if o.get("name") == "mole" and any(c.get("type") == "Mole" for c in o.get("components", [])):
            return o
        for c in o.get("children", []):
            r = find(c)
            if r:
                return r
        return None

    mole = next(m for m in (find(o) for o in scene["objects"]) if m)
    rig = copy.deepcopy(next(c for c in mole["children"] if c["name"] == "contents"))

    def restyle(o):
        o["layer"] = UI
        comps = []
        for c in o.get("components", []):
            if c["type"] == "Animation":
                continue
            if c["type"] == "SpriteRenderer":
                c["sortingLayer"] = "UI"
                c["sortingOrder"] = 60 + int(c.get("sortingOrder", 0))
            comps.append(c)
        o["components"] = comps
        for ch in o.get("children", []):
            restyle(ch)

    restyle(rig)
    return {"name": "mole", "layer": UI, "position": [0, -0.45, -0.2], "scale": [1.3, 1.3, 1],
            "components": [{"type": "MoleSleeping"}], "children": [rig]}


def wardrobe():
    contents = receiver("contents", (0, 4.6, 0), (7.5, 13.4), layer=SCROLL, drag=True, children=(
        header(4.45, 0.675, TITLE) + [
            receiver("b_close", (3.1, 1.68, -0.05), (0.8, 0.8),
                     children=[sprite("button", "book_close", 47)]),
            sprite("stage", "book_stage", 45, (0, -0.9, 0.02), size=(3.2, 0.3)),
            {"name": "scroller", "layer": UI, "children": rows(5, -2.6, True)},
            bar((3.45, -6.35, -0.02), 5.1, 10.4)]))
    contents["components"][0]["offset"] = [0, -4.6]
    mole = preview_mole()
    mole["position"] = [0, 4.6 - 0.45, -0.2]
    return {"name": "clothes", "layer": UI, "active": False,
            "components": [{"type": "UIClothes", "description": "desc", "mole": "mole"}],
            "children": [sprite("bg", "book_bg", 30, (0, -0.4, 0.1), size=(7.6, 14.2)), contents, mole,
                         bubble(True)]}


SPRITES = {
    "book_bg": {"size": [7.6, 13.4], "shape": "rect", "color": "#f6ead2"},
    "book_panel": {"size": [7.6, 1.6], "shape": "rect", "color": "#e9d3a8"},
    "book_stage": {"size": [3.2, 0.3], "shape": "rounded", "color": "#c9ab7a"},
    "book_cell": {"size": [1.9, 1.9], "shape": "rounded", "color": "#fffaf0"},
    "book_question": {"size": [0.9, 0.9], "shape": "circle", "color": "#cbb894", "label": "?"},
    "book_chk": {"size": [0.55, 0.55], "shape": "circle", "color": "#58b368", "label": "v"},
    "book_bar": {"size": [0.22, 10.0], "shape": "rounded", "color": "#d8c29a"},
    "book_knob": {"size": [0.45, 1.0], "shape": "rounded", "color": "#8a6a3e"},
    "book_close": {"size": [0.7, 0.7], "shape": "circle", "color": "#b8553d", "label": "X"},
    "book_slash": {"size": [0.12, 0.42], "shape": "rect", "color": "#5a4228"},
    "book_desc_bg": {"size": [4.0, 1.3], "shape": "rounded", "color": "#fffdf6"},
    "book_desc_shadow": {"size": [4.0, 1.3], "shape": "rounded", "color": "#00000040"},
    "book_icon_clothes": {"size": [0.5, 0.5], "shape": "circle", "color": "#6fa8dc", "label": "W"},
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
    os.makedirs(os.path.join(out, "resources", "Prefab"), exist_ok=True)
    os.makedirs(os.path.join(out, "sprites"), exist_ok=True)
    for name, obj in (("ui_item", book()), ("ui_clothes", wardrobe())):
        with open(os.path.join(out, "resources", "Prefab", "%s.json" % name), "w") as f:
            json.dump(obj, f, indent=1)
            f.write("\n")
    with open(os.path.join(out, "sprites", "book.json"), "w") as f:
        json.dump(SPRITES, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
