#!/usr/bin/env python3
"""The run command's settings: where the upgrade program is looked for from a run folder, and
the free ports a second copy's stand-ins take."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "run_settings.py")


class RunSettingsTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.root = self.scratch.name
        self.services = os.path.join(self.root, "build", "services")
        os.makedirs(self.services)
        open(os.path.join(self.services, "Upgrade"), "w").close()

    def tearDown(self):
        self.scratch.cleanup()

    def adjust(self, run_folder, settings, *extra):
        os.makedirs(run_folder, exist_ok=True)
        path = os.path.join(run_folder, "settings.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(settings, f)
        subprocess.run([sys.executable, SCRIPT, path, "--services", self.services, *extra], check=True,
                       stdout=subprocess.DEVNULL)
        with open(path, encoding="utf-8") as f:
            return json.load(f)

    def test_the_upgrade_folder_holds_the_upgrade_program_from_any_run_folder(self):
        beside_build = os.path.join(self.root, "build", "run")
        elsewhere = os.path.join(self.root, "copy2")
        # A services/ folder without the program beside the run folder (the sources' own).
        os.makedirs(os.path.join(self.root, "services"))
        chosen = os.path.join(self.root, "mine")
        cases = [
            ("relative, holding the program", beside_build, "../services", "../services"),
            ("relative, naming no folder", elsewhere, "../services/none", self.services),
            ("relative, a folder without the program", elsewhere, "../services", self.services),
            ("absolute, chosen by the user", elsewhere, chosen, chosen),
            ("missing", elsewhere, None, self.services),
        ]
        for name, run_folder, folder, expected in cases:
            with self.subTest(name):
                upgrade = {} if folder is None else {"folder": folder, "sha256": ""}
                settings = self.adjust(run_folder, {"upgrade": upgrade})
                self.assertEqual(settings["upgrade"]["folder"], expected)

    def test_free_ports_are_distinct_and_keep_the_hosts(self):
        settings = self.adjust(os.path.join(self.root, "run"),
                               {"gateway": {"host": "127.0.0.1", "port": 8300},
                                "web": {"siteHost": "localhost:8500", "appHost": "127.0.0.1"}},
                               "--free-ports")
        ports = [settings[name]["port"] for name in ("gateway", "push", "marketing", "account")]
        site_host, site_port = settings["web"]["siteHost"].rsplit(":", 1)
        app_host, app_port = settings["web"]["appHost"].rsplit(":", 1)
        self.assertEqual((site_host, app_host), ("localhost", "127.0.0.1"))
        self.assertEqual(site_port, app_port)
        ports.append(int(site_port))
        self.assertEqual(len(set(ports)), 5, ports)
        self.assertEqual(settings["gateway"]["host"], "127.0.0.1")

    def test_web_addresses_and_page_layouts_follow_the_web_stand_in(self):
        shipped = "127.0.0.1:18083"
        layout = '{"url": "http://%s/#/news/latest?token=#token#", "other": "http://example.com:18083/"}'
        web = {key: shipped for key in ("siteHost", "appHost", "apiHost", "chatHost")}
        # A run folder laid out afresh (the shipped layouts) under settings of: a copy on free
        # ports now; an earlier copy's free ports, kept in the run folder; the shipped ports.
        cases = [
            ("free ports now", dict(web), ["--free-ports"], None),
            ("free ports of an earlier run", dict(web, siteHost="127.0.0.1:40123", appHost="127.0.0.1:40123",
                                                  apiHost="127.0.0.1:40123", chatHost="127.0.0.1:40123"), [],
             "127.0.0.1:40123"),
            ("shipped ports", dict(web), [], shipped),
        ]
        for name, given, extra, expected in cases:
            with self.subTest(name):
                run_folder = os.path.join(self.root, name.replace(" ", "_"))
                os.makedirs(os.path.join(run_folder, "Page"))
                page = os.path.join(run_folder, "Page", "news.json")
                with open(page, "w", encoding="utf-8") as f:
                    f.write(layout % shipped)
                settings = self.adjust(run_folder, {"web": given}, *extra)
                site = settings["web"]["siteHost"]
                if expected is not None:
                    self.assertEqual(site, expected)
                else:
                    self.assertNotEqual(site, shipped)
                for key in ("appHost", "apiHost", "chatHost"):
                    self.assertEqual(settings["web"][key], site, key)
                with open(page, encoding="utf-8") as f:
                    self.assertEqual(f.read(), layout % site)


if __name__ == "__main__":
    unittest.main()
