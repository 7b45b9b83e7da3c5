#!/usr/bin/env python3
"""Sends SIGTERM to the program and times its end.

  signal_end.py PID WATCH_MS

Prints one line of figures: "ended=1" or "ended=0" (still running after WATCH_MS), "wall_ms=" the
time from the signal to the process's end (or to the end of the watch), "waited_ms=" the part of
it in which the program's ending threads were ready to run but waited for a processor, "own_ms="
the wall time less that wait, and "peak_rss_kb=" the largest resident size seen meanwhile.

The ending threads are the message thread (the process's first thread), which runs the shutdown,
and the signal watcher (the thread named "signals"), which hands the signal to it. Their wait for
a processor is read from /proc/PID/task/TID/schedstat (its second field). It is the machine's
doing, not the program's: on a loaded machine it stretches the wall time, while what the program
does on the way (its work, a sleep, a wait for another of its threads or for a peer) stays in
the own time. The waits of the threads the shutdown waits for are left in the own time, so the
figure errs on the side of the program being slow.
"""
import os
import signal
import sys
import time

POLL_SECONDS = 0.005
WATCHER_NAME = "signals"


def read(path):
    try:
        with open(path, encoding="ascii", errors="replace") as f:
            return f.read()
    except OSError:
        return None


def ended(pid):
    stat = read("/proc/%d/stat" % pid)
    if stat is None:
        return True
    # The state follows the command name, which may hold blanks and parentheses.
    return stat[stat.rfind(")") + 2:][:1] in ("Z", "X")


def run_queue_wait_ns(pid, tid):
    fields = (read("/proc/%d/task/%d/schedstat" % (pid, tid)) or "").split()
    return int(fields[1]) if len(fields) >= 2 else None


def watcher_tid(pid):
    try:
        tids = [int(t) for t in os.listdir("/proc/%d/task" % pid)]
    except OSError:
        return None
    for tid in tids:
        if (read("/proc/%d/task/%d/comm" % (pid, tid)) or "").strip() == WATCHER_NAME:
            return tid
    return None


def rss_kb(pid):
    for line in (read("/proc/%d/status" % pid) or "").splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: signal_end.py PID WATCH_MS")
    pid, watch_ms = int(sys.argv[1]), int(sys.argv[2])
    threads = [pid]
    watcher = watcher_tid(pid)
    if watcher is not None:
        threads.append(watcher)
    start_wait = {tid: run_queue_wait_ns(pid, tid) for tid in threads}
    last_wait = dict(start_wait)
    peak = rss_kb(pid)

    start = time.monotonic()
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        print("ended=1 wall_ms=0 waited_ms=0 own_ms=0 peak_rss_kb=%d" % peak)
        return
    while True:
        for tid in threads:
            wait = run_queue_wait_ns(pid, tid)
            if wait is not None:
                last_wait[tid] = wait
        done = ended(pid)
        now = time.monotonic()
        if done:
            break
        peak = max(peak, rss_kb(pid))
        if (now - start) * 1000 >= watch_ms:
            break
        time.sleep(POLL_SECONDS)
    wall_ms = (now - start) * 1000
    waited_ms = sum((last_wait[t] or 0) - (start_wait[t] or 0) for t in threads) / 1e6
    print("ended=%d wall_ms=%d waited_ms=%d own_ms=%d peak_rss_kb=%d"
          % (done, wall_ms, waited_ms, wall_ms - waited_ms, peak))


if __name__ == "__main__":
    main()
