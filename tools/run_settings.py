#!/usr/bin/env python3
"""Adjusts a run folder's settings.json for tools/run.sh.

usage: run_settings.py SETTINGS --services DIR [--free-ports]

--services DIR  a relative "upgrade.folder" that does not hold the upgrade program ("Upgrade")
                seen from the run folder is set to DIR (absolute), so the upgrade program is
                found from any run folder; an absolute folder the user chose is kept.
--free-ports    every local stand-in's port (gateway, push, marketing, account, web) is set to
                a port free on loopback now, so that a second copy runs beside the first; the
                other web addresses that named the web stand-in follow it.
The run folder's page layouts (Page/, laid out afresh on every run) find the web stand-in
where the settings' "web.siteHost" says.
"""
import argparse
import json
import os
import socket

UPGRADER = "Upgrade"
# Where the shipped page layouts (data/Page) find the web application stand-in.
SHIPPED_WEB_HOST = "127.0.0.1:18083"


def free_ports(count):
    sockets = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            s.bind(("127.0.0.1", 0))
            sockets.append(s)
        return [s.getsockname()[1] for s in sockets]
    finally:
        for s in sockets:
            s.close()


def with_port(host_and_port, port):
    host = host_and_port.rsplit(":", 1)[0] if ":" in host_and_port else host_and_port
    return f"{host}:{port}"


def move_page_addresses(folder, before, after):
    """Rewrites "//BEFORE/" in the page layouts of the folder as "//AFTER/"."""
    if before == after or not os.path.isdir(folder):
        return
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".json"):
            continue
        path = os.path.join(folder, name)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        changed = text.replace(f"//{before}/", f"//{after}/")
        if changed != text:
            with open(path, "w", encoding="utf-8") as f:
                f.write(changed)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("settings")
    parser.add_argument("--services", required=True)
    parser.add_argument("--free-ports", action="store_true")
    args = parser.parse_args()

    with open(args.settings, encoding="utf-8") as f:
        settings = json.load(f)
    run_folder = os.path.dirname(os.path.abspath(args.settings))

    upgrade = settings.setdefault("upgrade", {})
    folder = upgrade.get("folder", "")
    # A folder of that name may stand beside the run folder without the program in it (the
    # sources' services/ beside a run folder made in the checkout).
    if not os.path.isabs(folder) and not os.path.isfile(os.path.join(run_folder, folder, UPGRADER)):
        upgrade["folder"] = os.path.abspath(args.services)

    if args.free_ports:
        gateway, push, marketing, account, web = free_ports(5)
        settings.setdefault("gateway", {})["port"] = gateway
        settings.setdefault("push", {})["port"] = push
        settings.setdefault("marketing", {})["port"] = marketing
        settings.setdefault("account", {})["port"] = account
        site = settings.setdefault("web", {})
        moved = {}
        for key in ("siteHost", "appHost"):
            before = site.get(key, "127.0.0.1")
            site[key] = with_port(before, web)
            moved[before] = site[key]
        # The other web addresses that named the web stand-in follow it.
        for key in ("apiHost", "chatHost"):
            if site.get(key) in moved:
                site[key] = moved[site[key]]
        print(f"run.sh: ports gateway {gateway}, push {push}, marketing {marketing}, "
              f"account {account}, web {web}")

    # The laid-out page layouts name the web stand-in at its shipped address: they follow the
    # address the settings give it (a port chosen now or on an earlier run).
    site_host = settings.get("web", {}).get("siteHost", SHIPPED_WEB_HOST)
    move_page_addresses(os.path.join(run_folder, "Page"), SHIPPED_WEB_HOST, site_host)

    with open(args.settings, "w", encoding="utf-8") as f:
        json.dump(settings, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
