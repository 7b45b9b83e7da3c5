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
PROGRAM_TOPS = {"data_rules", "look", "frame", "shell"} | SUBSYSTEMS
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}


def program_floor(top):
    """The floor of a folder below QvStock/: -1 data rules, 0 look, 1 frame, 2 subsystems, 3 shell."""
    if top == "data_rules":
        return -1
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


def source_files(root):
    """Every source file below root, in a steady order."""
    for path in sorted(root.rglob("*")):
        if path.suffix in SOURCE_SUFFIXES and path.is_file():
            yield path


def run(scan, usage, summary):
    """A scan's program: scan(REPO) from the command line gives the faults, printed one a line and
    then summary(count of faults); the exit status is 1 when there are any."""
    if len(sys.argv) != 2:
        print(usage, file=sys.stderr)
        return 2
    faults = scan(pathlib.Path(sys.argv[1]))
    for fault in faults:
        print(fault)
    print(summary(len(faults)))
    return 1 if faults else 0


def scan(repo):
    faults = []
    for area in ("QvStock", "QvData2", "platform", "services"):
        root = repo / area
        for path in source_files(root):
            relative = path.relative_to(root)
            top = relative.parts[0] if len(relative.parts) > 1 else ""
            text = path.read_text(encoding="utf-8", errors="replace")
            for include in INCLUDE.findall(text):
                fault = fault_of(area, top, include)
                if fault:
                    faults.append(f"{path.relative_to(repo)}: {fault}: {include}")
    return faults


if __name__ == "__main__":
    sys.exit(run(scan, __doc__, lambda count: f"{count} upward includes" if count else "no upward include"))
