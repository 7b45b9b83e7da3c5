#!/usr/bin/env python3
"""The include scan judges an include by the file it names, however the include is spelled: a
small tree of floors, one file including another in each of the ways a path can be written."""
import os
import pathlib
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # the source tree gets no cache of the scan's module
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_scan  # noqa: E402

# The files of the small tree; every include of a case names one of them.
FILES = [
    "QvStock/data_rules/model_change.h",
    "QvStock/kline/model/k_data.h",
    "QvStock/kline/overlay/shape_overlay_data.h",
    "QvStock/kline/overlay/overlay_view.h",
    "QvStock/kline/chart/k_chart.h",
    "QvStock/look/skin/skins.h",
    "QvStock/look/widgets/beside.h",
    "QvStock/frame/components/status_bar.h",
    "QvStock/drawing/line_manager.h",
    "QvStock/web/web_content_types.h",
    "QvStock/shell/main/main_content.h",
    "QvStock/formula/include/formula/bar_set.h",
    "QvData2/include/QvData2/records.h",
    "QvData2/dzh_proto/dzh.pb.h",
    "platform/include/platform/process.h",
]

ABOVE = "includes a floor above its own"
CLIMBS = "climbs out of the include trees"
OUT_OF_FLOOR = "reaches out of its floor by a relative path"

# (the including file, its include directive, the fault, or None)
CASES = [
    # A file of the look and the frame above it, in every spelling.
    ("QvStock/look/widgets/w.cpp", '"frame/components/status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '"../../frame/components/status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '"./../../frame/components/status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '"..//../frame/./components//status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '"look/../frame/components/status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '"look/widgets/../../frame/components/status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '<frame/components/status_bar.h>', ABOVE),
    ("QvStock/look/widgets/w.cpp", '<../../frame/components/status_bar.h>', CLIMBS),
    ("QvStock/look/widgets/w.cpp", '"../../../QvStock/frame/components/status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '"../../../../QvStock/frame/components/status_bar.h"', CLIMBS),
    ("QvStock/look/widgets/w.cpp", '"{repo}/QvStock/frame/components/status_bar.h"', ABOVE),
    ("QvStock/look/widgets/w.cpp", '"/usr/include/frame/components/status_bar.h"',
     "names a file outside the sources by its whole path"),
    ("QvStock/look/widgets/w.cpp", "QV_STATUS_BAR_HEADER", "includes a file named by a macro"),
    ("QvStock/look/widgets/w.cpp", '  "frame/components/status_bar.h"  // the bar', ABOVE),
    # ... and what it may include.
    ("QvStock/look/widgets/w.cpp", '"look/skin/skins.h"', None),
    ("QvStock/look/widgets/w.cpp", '"../skin/skins.h"', None),
    ("QvStock/look/widgets/w.cpp", '"beside.h"', None),
    ("QvStock/look/widgets/w.cpp", '"data_rules/model_change.h"', None),
    ("QvStock/look/widgets/w.cpp", '<juce_gui_basics/juce_gui_basics.h>', None),
    # Another floor below is named from its tree, not reached by climbing.
    ("QvStock/frame/components/f.cpp", '"look/skin/skins.h"', None),
    ("QvStock/frame/components/f.cpp", '"../../look/skin/skins.h"', OUT_OF_FLOOR),
    ("QvStock/frame/components/f.cpp", '"../../shell/main/main_content.h"', ABOVE),
    # The K-line data models stand below the look, in the chart's folder.
    ("QvStock/kline/model/k.cpp", '"data_rules/model_change.h"', None),
    ("QvStock/kline/model/k.cpp", '"formula/bar_set.h"', None),
    ("QvStock/kline/model/k.cpp", '"QvData2/records.h"', None),
    ("QvStock/kline/model/k.cpp", '"kline/overlay/shape_overlay_data.h"', None),
    ("QvStock/kline/model/k.cpp", '"../overlay/shape_overlay_data.h"', None),
    ("QvStock/kline/model/k.cpp", '"look/skin/skins.h"', ABOVE),
    ("QvStock/kline/model/k.cpp", '"kline/chart/k_chart.h"', ABOVE),
    ("QvStock/kline/model/k.cpp", '"../chart/k_chart.h"', ABOVE),
    ("QvStock/kline/model/k.cpp", '"kline/overlay/overlay_view.h"', ABOVE),
    ("QvStock/kline/model/k.cpp", '"drawing/line_manager.h"', ABOVE),
    ("QvStock/kline/overlay/shape_overlay_data.cpp", '"kline/overlay/overlay_view.h"', ABOVE),
    ("QvStock/kline/chart/c.cpp", '"kline/model/k_data.h"', None),
    ("QvStock/kline/chart/c.cpp", '"../model/k_data.h"', OUT_OF_FLOOR),
    # Subsystems: the K-line chart hosts the drawing layer; no other meets another.
    ("QvStock/kline/chart/c.cpp", '"drawing/line_manager.h"', None),
    ("QvStock/kline/chart/c.cpp", '"web/web_content_types.h"', "includes another subsystem"),
    ("QvStock/kline/chart/c.cpp", '"../../web/web_content_types.h"', "includes another subsystem"),
    ("QvStock/drawing/d.cpp", '"kline/chart/k_chart.h"', "includes another subsystem"),
    ("QvStock/shell/main/m.cpp", '"web/web_content_types.h"', None),
    # The formula engine, the data module, the platform layer and the stand-ins.
    ("QvStock/formula/src/f.cpp", '"look/skin/skins.h"', "the formula engine includes a screen floor"),
    ("QvStock/formula/src/f.cpp", '"../../look/skin/skins.h"', "the formula engine includes a screen floor"),
    ("QvData2/src/d.cpp", '"look/skin/skins.h"', "includes the program"),
    ("QvData2/src/d.cpp", '"../../QvStock/look/skin/skins.h"', "includes the program"),
    ("platform/src/p.cpp", '"QvData2/records.h"', "the platform layer includes the data module"),
    ("platform/src/p.cpp", '"../../QvData2/include/QvData2/records.h"', "the platform layer includes the data module"),
    ("services/gateway/g.cpp", '"QvData2/dzh_proto/dzh.pb.h"', None),
    ("services/gateway/g.cpp", '"QvData2/records.h"', "a stand-in includes the client's code"),
    ("services/gateway/g.cpp", '"../../QvStock/frame/components/status_bar.h"', "a stand-in includes the program"),
]


class IncludeScanTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.repo = pathlib.Path(self.scratch.name)
        for name in FILES:
            (self.repo / name).parent.mkdir(parents=True, exist_ok=True)
            (self.repo / name).write_text("#pragma once\n")

    def tearDown(self):
        self.scratch.cleanup()

    def test_each_spelling_is_judged_by_the_file_it_names(self):
        for including, directive, fault in CASES:
            directive = directive.replace("{repo}", str(self.repo))
            with self.subTest(including=including, include=directive):
                path = self.repo / including
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(f"// {including}\n#include {directive}\n")
                found = include_scan.scan(self.repo)
                path.unlink()
                expected = [f"{including}: {fault}: {directive.strip()}"] if fault else []
                self.assertEqual(found, expected)

    def test_a_directive_is_found_however_it_is_laid_out(self):
        path = self.repo / "QvStock/look/widgets/w.cpp"
        path.write_text('int a;\n  #  include "frame/components/status_bar.h"\n'
                        '#include_next "shell/main/main_content.h"\n#define X 1\n')
        found = include_scan.scan(self.repo)
        self.assertEqual(len(found), 2, found)


if __name__ == "__main__":
    unittest.main()
