#!/usr/bin/env python3
"""`vugq search` as a whole process: the wall time of each run, from the
start of the process to its end (os.posix_spawn to os.waitpid, output to
/dev/null), the binaries given taken in turn run by run; min and median per
binary and query, the load average before and after.

    bench/vugq_process.py [--runs N] QUERY [QUERY...] -- VUGQ LIB [VUGQ LIB...]

Each binary searches its own library LIB (a cache it cannot take makes it
read the drawings: a binary of another cache version wants a library built
by its own qvxbuild). /bin/true is timed the same way, for what starting a process
costs from here."""
import os
import statistics
import sys
import time


def run(cmd, null):
    """The wall time (ms) of one run of cmd and its exit status."""
    start = time.perf_counter()
    pid = os.posix_spawn(cmd[0], cmd, os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    _, status = os.waitpid(pid, 0)
    return (time.perf_counter() - start) * 1e3, status


def main(argv):
    runs = 101
    if len(argv) >= 2 and argv[0] == "--runs":
        runs = int(argv[1])
        argv = argv[2:]
    cut = argv.index("--") if "--" in argv else -1
    if cut < 1 or (len(argv) - cut - 1) < 2 or (len(argv) - cut - 1) % 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    queries, pairs = argv[:cut], argv[cut + 1:]
    binaries = list(zip(pairs[0::2], pairs[1::2]))
    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    sides = [("/bin/true", ["/bin/true"])]
    for q in queries:
        for b, lib in binaries:
            sides.append(("%s %s %s" % (b, lib, q), [b, "search", lib, q]))
    null = os.open(os.devnull, os.O_WRONLY)
    for name, cmd in sides:  # once each before timing
        if run(cmd, null)[1] != 0:
            print("%s: exit status %d" % (name, run(cmd, null)[1]), file=sys.stderr)
            return 1
    times = {name: [] for name, _ in sides}
    for _ in range(runs):
        for name, cmd in sides:
            times[name].append(run(cmd, null)[0])
    for name, _ in sides:
        t = times[name]
        print("%-72s min %6.2f ms  median %6.2f ms  (%d runs)" % (name, min(t), statistics.median(t), len(t)))
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
