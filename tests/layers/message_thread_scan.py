#!/usr/bin/env python3
"""Reads every source file of the program and fails on a way to the message thread beside the one
the program has: a model or component that has new data posts a typed change to its listener
(data_rules/model_change.h) and reads it back in handleMessage.

What it refuses, in a class's list of bases (with or without "juce::"):
  - Message: a message class of its own. Allowed only in the files of MESSAGE_CLASSES.
  - AsyncUpdater: a wake-up that a data thread could trigger. Allowed only in the files of
    ALLOWED_UPDATERS, each read by hand and found to hand over no data (triggered on the message
    thread alone, or only waking the loop), with the reason beside it. The scan cannot tell from
    which thread an update is triggered: a new one is refused until someone reads it and adds it.

The rule is by file: a file in one of the lists may hold such classes; no other file may.

usage: message_thread_scan.py REPO
"""
import re
import sys

sys.dont_write_bytecode = True  # the source tree gets no cache of the shared scan's module
from include_scan import run, source_files  # noqa: E402

# The message classes there may be, by file below QvStock/, and why each is one.
MESSAGE_CLASSES = {
    "data_rules/model_change.h": "the typed change itself",
    "frame/components/calls_message.h":
        "component messages: the router's JSON texts from one component to another, not data",
}

# The updaters there may be, by file below QvStock/, and what triggers each. All but the first are
# triggered on the message thread alone, to put work off until the events of this round are done.
ALLOWED_UPDATERS = {
    "look/desktop/queued_x_events.h":
        "no data: Xlib's hook, on whichever thread made an X request, wakes the loop to read the "
        "events that request left queued",
    "kline/model/calc_max_min_value.h": "the panes report their ranges as the chart lays out; one pass follows",
    "kline/title/title_legend.h": "a change of look; the values are coloured again once",
    "kline/indicator/legend.h": "a change of look; the values are coloured again once",
    "minute/pane/main_block.h": "the model's listener and the overlays' changes; the legend follows once",
    "minute/pane/second_block.h": "a recomputed formula; the legend follows once",
    "minute/chart/cross_star.h": "the crosshair's moves; its labels follow once",
    "minute/chart/minute_view.h": "layout; the panes' lines are laid out again once",
}

CLASS_HEAD = re.compile(r"\b(?:class|struct)\s+[A-Za-z_]\w*(?:\s+final)?\s*:(?!:)([^;{]*)\{", re.MULTILINE)
BASE_NAME = re.compile(r"(?:\b(?:public|protected|private|virtual)\s+)*(?:::)?(?:juce\s*::\s*)?([A-Za-z_]\w*)\s*(?:<.*)?$",
                       re.DOTALL)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)


def bases_of(text):
    """The base class names (without namespace and template arguments) of each class head."""
    # Comments go, their line breaks stay: a line number counts in the file as it is.
    code = COMMENT.sub(lambda comment: "\n" * comment.group(0).count("\n"), text)
    for head in CLASS_HEAD.finditer(code):
        line = code.count("\n", 0, head.start()) + 1
        for base in head.group(1).split(","):
            found = BASE_NAME.search(base.strip())
            if found:
                yield line, found.group(1)


def faults_of(relative, text):
    """What is wrong in one file (its path below QvStock/, as text)."""
    faults = []
    for line, base in bases_of(text):
        if base == "Message" and relative not in MESSAGE_CLASSES:
            faults.append(f"{relative}:{line}: a message class of its own; post a typed change "
                          "(data_rules/model_change.h)")
        if base == "AsyncUpdater" and relative not in ALLOWED_UPDATERS:
            faults.append(f"{relative}:{line}: an AsyncUpdater nobody has read and found to hand over no "
                          "data; post a typed change, or read it and add it with its reason")
    return faults


def scan(repo):
    root = repo / "QvStock"
    faults = []
    for path in source_files(root):
        relative = path.relative_to(root).as_posix()
        faults += faults_of(relative, path.read_text(encoding="utf-8", errors="replace"))
    for listed in list(MESSAGE_CLASSES) + list(ALLOWED_UPDATERS):
        if not (root / listed).is_file():
            faults.append(f"{listed}: allowed, but there is no such file")
    return faults


if __name__ == "__main__":
    sys.exit(run(scan, __doc__,
                 lambda count: f"{count} other ways to the message thread" if count else "one way to the message thread"))
