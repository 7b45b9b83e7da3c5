#!/usr/bin/env python3
"""Reads every source file of the program, the formula engine, the data module, the platform layer
and the stand-ins and fails on an include that runs against the floors: a floor may include its own
folders and the floors below it; a subsystem no other subsystem (but the K-line chart the drawing
layer); the formula engine no screens; the data module and the platform layer nothing of the
program; the stand-ins nothing of the client but the gateway's message definitions.

usage: include_scan.py REPO
"""
import pathlib
import re
import sys

SUBSYSTEMS = {"quotes", "minute", "kline", "drawing", "formula_editor", "account", "web"}
PROGRAM_TOPS = {"look", "frame", "shell"} | SUBSYSTEMS
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}


def program_floor(top):
    """The floor of a folder below QvStock/: 0 look, 1 frame, 2 subsystems, 3 shell."""
    if top == "look":
        return 0
    if top == "frame":
        return 1
    if top in SUBSYSTEMS:
        return 2
    if top == "shell":
        return 3
    return None


def first_part(include):
    return include.split("/", 1)[0] if "/" in include else None


def fault_of(area, top, include):
    """What is wrong with the include in a file of AREA (QvStock/TOP, QvData2, platform,
    services), or None."""
    target = first_part(include)
    if target is None:
        return None
    if area == "QvStock" and top == "formula":
        if target in PROGRAM_TOPS:
            return "the formula engine includes a screen floor"
        return None
    if area == "QvStock":
        floor = program_floor(top)
        if floor is None or target not in PROGRAM_TOPS:
            return None
        target_floor = program_floor(target)
        if target_floor > floor:
            return "includes a floor above its own"
        if floor == 2 and target_floor == 2 and target != top and not (top == "kline" and target == "drawing"):
            return "includes another subsystem"
        return None
    if area in ("QvData2", "platform"):
        if target in PROGRAM_TOPS or target == "formula":
            return "includes the program"
        if area == "platform" and target == "QvData2":
            return "the platform layer includes the data module"
        return None
    if area == "services":
        if target in PROGRAM_TOPS or target == "formula":
            return "a stand-in includes the program"
        if target == "QvData2" and not include.startswith("QvData2/dzh_proto/"):
            return "a stand-in includes the client's code"
    return None


def scan(repo):
    faults = []
    for area in ("QvStock", "QvData2", "platform", "services"):
        root = repo / area
        for path in sorted(root.rglob("*")):
            if path.suffix not in SOURCE_SUFFIXES or not path.is_file():
                continue
            relative = path.relative_to(root)
            top = relative.parts[0] if len(relative.parts) > 1 else ""
            text = path.read_text(encoding="utf-8", errors="replace")
            for include in INCLUDE.findall(text):
                fault = fault_of(area, top, include)
                if fault:
                    faults.append(f"{path.relative_to(repo)}: {fault}: {include}")
    return faults


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    faults = scan(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} upward includes" if faults else "no upward include")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
