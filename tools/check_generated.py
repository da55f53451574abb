#!/usr/bin/env python3
"""Runs every content generator of tools/ into a temporary folder and compares
what it writes with the checked-in content folder. Exits 1 on any difference.

Run: python3 tools/check_generated.py
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")


def first_difference(a, b, path=""):
    if type(a) is not type(b):
        return "%s: %r vs %r" % (path or "/", a, b)
    if isinstance(a, dict):
        for k in sorted(set(a) | set(b)):
            if k not in a or k not in b:
                return "%s/%s: only in the %s" % (path, k, "generated" if k in a else "checked-in")
            d = first_difference(a[k], b[k], "%s/%s" % (path, k))
            if d:
                return d
        return None
    if isinstance(a, list):
        if len(a) != len(b):
            return "%s: %d entries vs %d" % (path or "/", len(a), len(b))
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, "%s[%d]" % (path, i))
            if d:
                return d
        return None
    return None if a == b else "%s: %r vs %r" % (path or "/", a, b)


def compare(generated, checked_in):
    if not os.path.exists(checked_in):
        return "not checked in"
    with open(generated, "rb") as f:
        mine = f.read()
    with open(checked_in, "rb") as f:
        theirs = f.read()
    if generated.endswith(".json"):
        try:
            return first_difference(json.loads(mine), json.loads(theirs))
        except ValueError as e:
            return "not JSON: %s" % e
    return None if mine == theirs else "bytes differ"


def main():
    generators = sorted(n for n in os.listdir(HERE) if n.endswith(".py") and n != os.path.basename(__file__))
    faults = 0
    for name in generators:
        with tempfile.TemporaryDirectory() as out:
            run = subprocess.run([sys.executable, os.path.join(HERE, name), out], capture_output=True, text=True)
            if run.returncode != 0:
                print("%s: failed (%d)\n%s" % (name, run.returncode, run.stderr))
                faults += 1
                continue
            written = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs)
            if not written:
                print("%s: wrote nothing" % name)
                faults += 1
            for rel in written:
                why = compare(os.path.join(out, rel), os.path.join(CONTENT, rel))
                if why:
                    print("%s: content/%s differs: %s" % (name, rel, why))
                    faults += 1
            print("%s: %d files" % (name, len(written)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
