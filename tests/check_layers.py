#!/usr/bin/env python3
"""Fails when a source file includes a folder its library does not depend on.

The allowed pairs come from the build (CMakeLists.txt's mole_folder calls,
written to layers.txt): each line is `folder: dep,dep | File.cpp:folder,...`,
the part after the bar naming the few files allowed to reach above their own
folder. Dependencies are transitive. An allowance no file uses any more fails
too, so the list stays true.

    check_layers.py SOURCE_DIR LAYERS_TXT
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_layers(path):
    deps, upward = {}, {}
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if not line:
            continue
        name, rest = line.split(":", 1)
        dep_part, _, up_part = rest.partition("|")
        deps[name.strip()] = {d for d in dep_part.strip().split(",") if d}
        ups = {}
        for entry in up_part.split():
            fname, _, folders = entry.partition(":")
            ups[fname] = set(folders.split(","))
        upward[name.strip()] = ups
    return deps, upward


def closure(deps):
    out = {}
    for name in deps:
        seen, todo = set(), list(deps[name])
        while todo:
            d = todo.pop()
            if d in seen:
                continue
            seen.add(d)
            todo.extend(deps.get(d, ()))
        out[name] = seen
    return out


def folder_of(include, folders):
    # The longest declared folder the include lies in ("engine/sdl" before "engine").
    best = None
    for f in folders:
        if include.startswith(f + "/") and (best is None or len(f) > len(best)):
            best = f
    if best is None and "/" in include:
        best = include.split("/", 1)[0]
    return best


def main():
    src, layers_txt = sys.argv[1], sys.argv[2]
    deps, upward = read_layers(layers_txt)
    allowed = closure(deps)
    folders = set(deps)
    errors = []
    used = set()
    for folder in sorted(folders):
        d = os.path.join(src, folder)
        for fname in sorted(os.listdir(d)):
            if not fname.endswith((".h", ".cpp")):
                continue
            for n, line in enumerate(open(os.path.join(d, fname), encoding="utf-8"), 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                to = folder_of(m.group(1), folders)
                if to is None or to == folder or to in allowed[folder]:
                    continue
                if to in upward[folder].get(fname, ()):
                    used.add((folder, fname, to))
                    continue
                errors.append(f"{folder}/{fname}:{n}: includes {m.group(1)}, but {folder} may not use {to}")
    for folder, ups in upward.items():
        for fname, tos in ups.items():
            for to in tos:
                if (folder, fname, to) not in used:
                    errors.append(f"{folder}/{fname}: allowed to use {to} but no longer includes it")
    # Every folder of sources is declared.
    for entry in sorted(os.listdir(src)):
        p = os.path.join(src, entry)
        if entry in folders or not os.path.isdir(p) or entry in ("tests", "bench", "tools", "build") or entry.startswith((".", "build")):
            continue
        if any(f.endswith(".cpp") for f in os.listdir(p)):
            errors.append(f"{entry}/: a folder of sources that no library declares")
    for e in errors:
        print(e)
    if errors:
        print(f"{len(errors)} include(s) outside the layers")
        return 1
    total = sum(1 for _ in used)
    print(f"layers hold: {len(folders)} folders, {total} named upward uses")
    return 0


if __name__ == "__main__":
    sys.exit(main())
