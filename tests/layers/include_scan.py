#!/usr/bin/env python3
"""Reads every source file of the program, the formula engine, the data module, the platform layer
and the stand-ins and fails on an include that runs against the floors: a floor may include its own
folders and the floors below it; a subsystem no other subsystem (but the K-line chart the drawing
layer); the K-line data models nothing above the data rules, the data module and the formula
engine; the formula engine no screens; the data module and the platform layer nothing of the
program; the stand-ins nothing of the client but the gateway's message definitions.

An include is judged by the file it names, however it is spelled. A quoted include is looked up
beside the including file first, as the compiler does: "../../frame/x.h" in a file of the look
names a file of the frame. Otherwise it names a file through the include trees, where each floor's
folder stands for QvStock/<floor>, so "look/../frame/x.h" names the frame's x.h as well. In the
program's floors a path that climbs ("..") or starts at the root stays inside the including file's
floor (another floor is named from its tree, "look/..."), and no include climbs out of the trees
or names its file by a macro.

The build runs this before it compiles the floors, and the test layers_include_scan runs it again.

usage: include_scan.py REPO
"""
import os
import pathlib
import posixpath
import re
import sys

SUBSYSTEMS = {"quotes", "minute", "kline", "drawing", "formula_editor", "account", "web"}
PROGRAM_TOPS = {"data_rules", "look", "frame", "shell"} | SUBSYSTEMS
# The floor of each part of the program, from the bottom; the K-line data models stand in the
# K-line chart's folder but below the look.
LEVELS = {"data_rules": 0, "kline_data": 1, "look": 2, "frame": 3, "shell": 5}
KLINE_DATA_FILES = {"kline/overlay/shape_overlay_data.h", "kline/overlay/shape_overlay_data.cpp"}
DIRECTIVE = re.compile(r'^\s*#\s*include(?:_next)?\b[ \t]*(.*)$', re.MULTILINE)
NAMED = re.compile(r'^([<"])([^>"]*)[>"]')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".inc"}
AREAS = ("QvStock", "QvData2", "platform", "services")


def unit_of(place):
    """The part of the program a path below QvStock/ belongs to: a floor's name ("kline_data" for
    the K-line data models, a subsystem's name), "formula" for the engine; None for none."""
    parts = place.split("/")
    top = parts[0]
    if top == "kline" and (parts[1:2] == ["model"] or place in KLINE_DATA_FILES):
        return "kline_data"
    if top in PROGRAM_TOPS or top == "formula":
        return top
    return None


def level_of(unit):
    return LEVELS.get(unit, 4)


def target_of(landing):
    """(area, unit) of a path relative to the repository; area None outside the four areas."""
    area, _, rest = landing.partition("/")
    if area not in AREAS:
        return None, None
    return area, unit_of(rest) if area == "QvStock" else None


def program_fault(unit, target_unit):
    """What is wrong with a file of the program's UNIT including one of TARGET_UNIT, or None."""
    if target_unit is None:
        return None
    if unit == "formula":
        return None if target_unit == "formula" else "the formula engine includes a screen floor"
    if target_unit == "formula":
        return None
    if level_of(target_unit) > level_of(unit):
        return "includes a floor above its own"
    both_subsystems = unit in SUBSYSTEMS and target_unit in SUBSYSTEMS
    if both_subsystems and target_unit != unit and not (unit == "kline" and target_unit == "drawing"):
        return "includes another subsystem"
    return None


def area_fault(area, unit, landing):
    """What is wrong with a file of AREA (of UNIT in the program) including the file at LANDING
    (relative to the repository), or None."""
    target_area, target_unit = target_of(landing)
    if area == "QvStock":
        return program_fault(unit, target_unit) if target_area == "QvStock" else None
    if target_area == "QvStock":
        return "a stand-in includes the program" if area == "services" else "includes the program"
    if area == "platform" and target_area == "QvData2":
        return "the platform layer includes the data module"
    if area == "services" and target_area == "QvData2" and not landing.startswith("QvData2/dzh_proto/"):
        return "a stand-in includes the client's code"
    return None


def name_landing(name):
    """Where an include path names a file through the include trees, relative to the repository:
    the program's floors and the formula engine below QvStock/, the data module and the platform
    layer by their folders; None for any other library's."""
    top = name.split("/", 1)[0]
    if top in PROGRAM_TOPS or top == "formula":
        return "QvStock/" + name
    if top in ("QvData2", "platform"):
        return name
    return None


def include_fault(repo, path, area, unit, directive):
    """What is wrong with one include directive (the text after "#include") of the file at PATH
    of AREA (and UNIT in the program), or None."""
    named = NAMED.match(directive)
    if not named:
        return "includes a file named by a macro" if area == "QvStock" else None
    quoted, include = named.group(1) == '"', named.group(2)
    climbs = include.startswith("/") or ".." in include.split("/")
    beside = os.path.realpath(path.parent / include)
    if quoted and os.path.isfile(beside):
        landing = os.path.relpath(beside, os.path.realpath(repo)).replace(os.sep, "/")
    elif include.startswith("/"):
        landing = None
    else:
        name = posixpath.normpath(include)
        if name.split("/", 1)[0] == "..":
            return "climbs out of the include trees" if area == "QvStock" else None
        landing = name_landing(name)
    if area == "QvStock" and include.startswith("/") and landing is None:
        return "names a file outside the sources by its whole path"
    fault = area_fault(area, unit, landing) if landing is not None else None
    if fault is None and area == "QvStock" and climbs and target_of(landing)[1] != unit:
        fault = "reaches out of its floor by a relative path"
    return fault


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
    for area in AREAS:
        for path in source_files(repo / area):
            place = path.relative_to(repo / area).as_posix()
            unit = unit_of(place) if area == "QvStock" else None
            if area == "QvStock" and unit is None:
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for directive in DIRECTIVE.findall(text):
                fault = include_fault(repo, path, area, unit, directive.strip())
                if fault:
                    faults.append(f"{path.relative_to(repo)}: {fault}: {directive.strip()}")
    return faults


if __name__ == "__main__":
    sys.exit(run(scan, __doc__, lambda count: f"{count} upward includes" if count else "no upward include"))
