#!/usr/bin/env python3
"""How long the program's threads waited for a processor: the part of a time bound that a loaded
machine adds, which the program does not control. A thread's wait is the second field of
/proc/PID/task/TID/schedstat: the time it was ready to run but not running. What the program does
meanwhile (its work, a sleep, a wait for another of its threads or for a peer) is not in it.

  processor_waits.py end PID WATCH_MS
      Sends SIGTERM to the program and times its end. Prints "ended=1" or "ended=0" (still
      running after WATCH_MS), "wall_ms=" the time from the signal to the process's end (or to
      the end of the watch), "waited_ms=" the part of it in which its ending threads waited for a
      processor, "own_ms=" the wall time less that wait, and "peak_rss_kb=" the largest resident
      size seen meanwhile. The ending threads are the message thread (the process's first
      thread), which runs the shutdown, and the signal watcher (the thread named "signals"),
      which hands the signal to it. The waits of the threads the shutdown waits for stay in the
      own time, so that it errs on the side of the program being slow.

  processor_waits.py follow PID THREAD_NAME
      Prints "TIME WAIT_NS" every 10 ms for the thread of that name, TIME in seconds of the
      monotonic clock (Python's time.monotonic(), the same in every process), from when the
      thread is there until it has gone or the process has ended.

  processor_waits.py within SAMPLES T1 T2
      Prints in milliseconds how long the followed thread waited for a processor between T1 and
      T2 (monotonic seconds), from the samples "follow" wrote: only what the samples show inside
      that span, so that it errs on the side of the program being slow.
"""
import os
import signal
import sys
import time

POLL_SECONDS = 0.005
FOLLOW_SECONDS = 0.01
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


def thread_named(pid, name):
    try:
        tids = [int(t) for t in os.listdir("/proc/%d/task" % pid)]
    except OSError:
        return None
    for tid in tids:
        if (read("/proc/%d/task/%d/comm" % (pid, tid)) or "").strip() == name:
            return tid
    return None


def rss_kb(pid):
    for line in (read("/proc/%d/status" % pid) or "").splitlines():
        if line.startswith("VmRSS:"):
            return int(line.split()[1])
    return 0


def end(pid, watch_ms):
    threads = [pid]
    watcher = thread_named(pid, WATCHER_NAME)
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


def follow(pid, name):
    tid = thread_named(pid, name)
    while tid is None and not ended(pid):
        time.sleep(FOLLOW_SECONDS)
        tid = thread_named(pid, name)
    while tid is not None and not ended(pid):
        wait = run_queue_wait_ns(pid, tid)
        if wait is None:
            break
        print("%.6f %d" % (time.monotonic(), wait), flush=True)
        time.sleep(FOLLOW_SECONDS)


def within(samples, t1, t2):
    inside = []
    with open(samples, encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if len(fields) == 2 and t1 <= float(fields[0]) <= t2:
                inside.append(int(fields[1]))
    print("%d" % ((inside[-1] - inside[0]) / 1e6 if len(inside) >= 2 else 0))


def main():
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "end" and len(sys.argv) == 4:
        end(int(sys.argv[2]), int(sys.argv[3]))
    elif command == "follow" and len(sys.argv) == 4:
        follow(int(sys.argv[2]), sys.argv[3])
    elif command == "within" and len(sys.argv) == 5:
        within(sys.argv[2], float(sys.argv[3]), float(sys.argv[4]))
    else:
        sys.exit("usage: processor_waits.py end PID WATCH_MS | follow PID THREAD_NAME | within SAMPLES T1 T2")


if __name__ == "__main__":
    main()
