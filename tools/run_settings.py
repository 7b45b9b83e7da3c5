#!/usr/bin/env python3
"""Adjusts a run folder's settings.json for tools/run.sh.

usage: run_settings.py SETTINGS --services DIR [--free-ports]

--services DIR  a relative "upgrade.folder" that does not hold the upgrade program ("Upgrade")
                seen from the run folder is set to DIR (absolute), so the upgrade program is
                found from any run folder; an absolute folder the user chose is kept.
--free-ports    every local stand-in's port (gateway, push, marketing, account, web) is set to
                a port free on loopback now, so that a second copy runs beside the first.
"""
import argparse
import json
import os
import socket

UPGRADER = "Upgrade"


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
        for key in ("siteHost", "appHost"):
            site[key] = with_port(site.get(key, "127.0.0.1"), web)
        print(f"run.sh: ports gateway {gateway}, push {push}, marketing {marketing}, "
              f"account {account}, web {web}")

    with open(args.settings, "w", encoding="utf-8") as f:
        json.dump(settings, f, ensure_ascii=False, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
