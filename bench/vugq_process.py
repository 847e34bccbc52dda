#!/usr/bin/env python3
"""`vugq search` as a whole process: the wall time of each run, from the
start of the process to its end (Python's subprocess.run, output to
/dev/null), the binaries given taken in turn run by run; min and median per
binary and query, the load average before and after.

    bench/vugq_process.py [--runs N] LIB QUERY [QUERY...] -- VUGQ [VUGQ...]

Each binary reads LIB as it finds it (a cache it cannot take makes it read
the drawings). /bin/true is timed the same way, for what starting a process
costs from here."""
import os
import statistics
import subprocess
import sys
import time


def main(argv):
    runs = 101
    if len(argv) >= 2 and argv[0] == "--runs":
        runs = int(argv[1])
        argv = argv[2:]
    if "--" not in argv or argv.index("--") < 2 or argv.index("--") == len(argv) - 1:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    cut = argv.index("--")
    lib, queries, binaries = argv[0], argv[1:cut], argv[cut + 1:]
    print("load average before: %.2f %.2f %.2f" % os.getloadavg())
    sides = [("/bin/true", ["/bin/true"])]
    for q in queries:
        for b in binaries:
            sides.append(("%s %s" % (b, q), [b, "search", lib, q]))
    for _, cmd in sides:  # once each before timing
        subprocess.run(cmd, stdout=subprocess.DEVNULL, check=cmd[0] == "/bin/true")
    times = {name: [] for name, _ in sides}
    for _ in range(runs):
        for name, cmd in sides:
            start = time.perf_counter()
            subprocess.run(cmd, stdout=subprocess.DEVNULL)
            times[name].append((time.perf_counter() - start) * 1e3)
    for name, _ in sides:
        t = times[name]
        print("%-60s min %6.2f ms  median %6.2f ms  (%d runs)" % (name, min(t), statistics.median(t), len(t)))
    print("load average after: %.2f %.2f %.2f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
