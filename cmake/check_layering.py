#!/usr/bin/env python3
"""Fails on an include that reaches outside a target's declared dependencies.

Reads the target list that CMake writes (layering.txt: one target a line, tab-separated: name,
folder, sources, dependencies, include roots; lists separated by ','). A header belongs to the
target that builds its .cpp, else to every target of its folder. A file of target T may include
a header of T or of a target that T depends on, directly or through its dependencies; so a
platform file that includes a game header fails here, however the include path is set.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def main():
    if len(sys.argv) != 2 or sys.argv[1] in ("-h", "--help"):
        print("usage: check_layering.py LAYERING_TXT", file=sys.stderr)
        return 2
    targets = {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            if not line.strip():
                continue
            name, folder, sources, deps, roots = line.rstrip("\n").split("\t")
            targets[name] = {
                "folder": os.path.realpath(folder),
                "sources": [os.path.realpath(os.path.join(folder, s)) for s in sources.split(",") if s],
                "deps": [d for d in deps.split(",") if d],
                "roots": [os.path.realpath(r) for r in roots.split(",") if r],
            }

    closure = {}

    def reach(name, seen=None):
        if name in closure:
            return closure[name]
        seen = seen or set()
        out = {name}
        for dep in targets[name]["deps"]:
            if dep in targets and dep not in seen:
                out |= reach(dep, seen | {name})
        closure[name] = out
        return out

    owners_by_cpp = {}
    for name, t in targets.items():
        for s in t["sources"]:
            owners_by_cpp.setdefault(os.path.splitext(s)[0], set()).add(name)

    def owners(header):
        stem = os.path.splitext(header)[0]
        if stem in owners_by_cpp:
            return owners_by_cpp[stem]
        folder = os.path.dirname(header)
        return {n for n, t in targets.items() if t["folder"] == folder}

    # The files of each target: its sources and the headers beside them that it owns.
    files = {}
    for name, t in targets.items():
        for s in t["sources"]:
            files.setdefault(s, set()).add(name)
        folders = {t["folder"]} | {os.path.dirname(s) for s in t["sources"]}
        for folder in folders:
            if not os.path.isdir(folder):
                continue
            for entry in os.listdir(folder):
                path = os.path.join(folder, entry)
                if entry.endswith(".h") and name in owners(path):
                    files.setdefault(path, set()).add(name)

    faults = []
    for path in sorted(files):
        users = files[path]
        allowed = set().union(*(reach(u) for u in users))
        roots = set().union(*(targets[u]["roots"] for u in users))
        try:
            text = open(path, encoding="utf-8").read()
        except OSError as e:
            faults.append(f"{path}: cannot read: {e}")
            continue
        for match in INCLUDE.finditer(text):
            written = match.group(1)
            candidates = [os.path.join(os.path.dirname(path), written)]
            candidates += [os.path.join(r, written) for r in sorted(roots)]
            found = next((os.path.realpath(c) for c in candidates if os.path.isfile(c)), None)
            if not found:
                continue  # generated or from a library: not ours to check
            theirs = owners(found)
            if theirs and not theirs & allowed:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(
                    f"{os.path.relpath(path)}:{line}: includes \"{written}\" of "
                    f"{' or '.join(sorted(theirs))}, which {' / '.join(sorted(users))} does not "
                    f"depend on")
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} include(s) outside the declared dependencies")
        return 1
    print(f"layering: {len(files)} files of {len(targets)} targets include only what they depend on")
    return 0


if __name__ == "__main__":
    sys.exit(main())
