#!/usr/bin/env bash
# Lays out a run-time folder: the program and its library, PinYin.txt beside them, the data
# folders and the settings file. Files the user changed there are kept.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$1"
run="$2"
mkdir -p "$run"
cp -f "$build/bin/QvStock" "$run/QvStock"
# The browser host beside the program, with its start pages.
cp -f "$build/bin/qv_browser_host" "$run/qv_browser_host"
mkdir -p "$run/loadError"
cp -f "$build/bin/loadError/"*.html "$run/loadError/"
cp -f "$build"/QvData2/libQvData2.so* "$run/" 2>/dev/null || true
cp -f "$build/PinYin.txt" "$run/PinYin.txt"
# Data folders: copy what is missing, never overwrite what is there.
cp -rn "$repo/data/." "$run/"
# The settings hold the gateway credentials: readable by their owner only.
chmod 600 "$run/settings.json"
# The page layouts: the program's own, so a new checkout replaces them; other files there are kept.
mkdir -p "$run/Page"
cp -f "$repo/data/Page/"*.json "$run/Page/"
# The detail panel's item layout is the program's own too.
mkdir -p "$run/CommodityProperty"
cp -f "$repo/data/CommodityProperty/StockInfoDetailLayout.xml" "$run/CommodityProperty/"
# The skin pictures drawn at build time (res/, res/white/, res/head_portraits/default.png):
# they are the program's own, so a new build replaces them; other pictures there are kept.
mkdir -p "$run/res"
cp -rf "$build/res/." "$run/res/"
# The system formula file compiled at build time: the program's own, so a new build replaces
# it; the user's formula files beside it are kept.
mkdir -p "$run/Formula"
cp -f "$build/Formula/sysFormula.dat" "$run/Formula/sysFormula.dat"
