#!/usr/bin/python3
"""The stand-in's structure search beside RDKit's over the real structures
of tools/sample/nci.qds: for each query the hits of both (they must be the
same records) and the time of one search, min and median over the rounds,
the two sides alternated in each round.

A developer tool, run by hand: needs python3-rdkit (bash tools/setup.sh
--dev) and a native build with the benchmarks (qvxbuild, vugq,
vug_real_bench):

    /usr/bin/python3 tools/vug/rdkit_compare.py [--build build/native] [--rounds 7] [--diff]

The stand-in's side is bench/vug_real_bench (each query's time a round);
its opening of the library, its first search after opening and
`vugq search` as a whole process (over the sample and over this set) are
listed after the table. RDKit's is a SubstructLibrary of cached
molecules with pattern fingerprints, one thread, the query a SMARTS that means what the stand-in's
line means: aromatic atoms and bonds as written, an unbracketed atom any
hydrogens and charge, `[OH]` at least one hydrogen. --diff lists the
records only one side finds; --more compares only the hits of more
queries (rings, aromatic atoms, groups).
"""

import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdSubstructLibrary

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name, the stand-in's query line, the same query as SMARTS
QUERIES = [
    ("benzene", "c1ccccc1", "c1:c:c:c:c:c:1"),
    ("pyridine", "c1ccncc1", "c1:c:c:n:c:c:1"),
    ("acid", "CC(=O)[OH]", "C-C(=O)-[O;!H0]"),
    ("steroid", "C1CCC2C(C1)CCC1C2CCC2CCCC21", "C1-C-C-C2-C(-C-1)-C-C-C1-C-2-C-C-C2-C-C-C-C-2-1"),
    ("chain", "CCNC(=O)", "C-C-N-C=O"),
]

# More rings, to hold the two aromaticity models against each other (--more).
MORE = [
    ("furan", "c1ccoc1", "c1:c:c:o:c:1"),
    ("thiophene", "c1ccsc1", "c1:c:c:s:c:1"),
    ("pyrrole", "c1cc[nH]c1", "c1:c:c:[n;!H0]:c:1"),
    ("imidazole", "c1cncn1", "c1:c:n:c:n:1"),
    ("naphthalene", "c1ccc2ccccc2c1", "c1:c:c:c2:c:c:c:c:c:2:c:1"),
    ("pyrimidine", "c1cncnc1", "c1:c:n:c:n:c:1"),
    ("aromatic N", "c:n", "c:n"),
    ("aromatic O", "c:o", "c:o"),
    ("aromatic S", "c:s", "c:s"),
    ("aromatic C", "c:c", "c:c"),
    ("nitro", "[N+](=O)[O-]", "[N+](=O)[O-]"),
    ("amide", "NC=O", "N-C=O"),
    # Substituents on aromatic atoms, any bonds, nitro both ways, a phosphazene.
    ("aryl OH", "c[OH]", "c-[O;!H0]"),
    ("aryl OMe", "cO[CH3]", "c-O-[C;H3]"),
    ("aryl CHO", "c[CH]=O", "c-[C;!H0]=O"),
    ("diaryl SO2", "cS(=O)(=O)c", "c-S(=O)(=O)-c"),
    ("N-methyl", "[CH3]n", "[C;H3]-n"),
    ("any ring", "c1~c~c~c~c~c1", "c1~c~c~c~c~c1"),
    ("nitro N5", "c1ccccc1N(=O)=O", "c1:c:c:c:c:c:1-[N+](=O)-[O-]"),
    ("nitro", "c1ccccc1[N+](=O)[O-]", "c1:c:c:c:c:c:1-[N+](=O)-[O-]"),
    ("P=N", "P=N", "P=N"),
]


def structure_smiles(path):
    """The smiles of each [structure] of the description, in order."""
    out = []
    section = None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            section = line
        elif section == "[structure]" and line.startswith("smiles ="):
            out.append(line.split("=", 1)[1].strip())
    return out


def stand_in_hits(build, base, line):
    text = subprocess.run([os.path.join(build, "bin", "vugq"), "search", base, line], check=True,
                          capture_output=True, text=True).stdout.split("\n")
    return [int(l.split()[0]) for l in text[1:] if l.strip()]


def stand_in_round(build, base):
    """One time (ms) per benchmark of the library (each query, the opening,
    the first search), the benchmark run once over it."""
    env = dict(os.environ, QVX_VUG_REAL_LIB=base)
    out = subprocess.run([os.path.join(build, "bin", "vug_real_bench"), "--benchmark_filter=BM_VugReal",
                          "--benchmark_format=json", "--benchmark_min_time=0.2"],
                         check=True, capture_output=True, text=True, env=env).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        name = b["name"][len("BM_VugReal"):].lstrip("/")
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        times[name] = b["real_time"] * scale
    return times


def rdkit_time(lib, query, count):
    """Mean time of one search (ms) over at least 0.2 s."""
    n = 0
    start = time.perf_counter()
    while True:
        lib.GetMatches(query, maxResults=count + 1, numThreads=1)
        n += 1
        spent = time.perf_counter() - start
        if spent >= 0.2:
            return spent / n * 1e3


def whole_process(build, base, line, runs=20):
    """Mean time (ms) of `vugq search` as a process, over `runs` runs."""
    cmd = [os.path.join(build, "bin", "vugq"), "search", base, line]
    start = time.perf_counter()
    for _ in range(runs):
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL)
    return (time.perf_counter() - start) / runs * 1e3


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--build", default="build/native")
    p.add_argument("--rounds", type=int, default=7)
    p.add_argument("--diff", action="store_true")
    p.add_argument("--set", default=os.path.join(ROOT, "tools/sample/nci.qds"))
    p.add_argument("--more", action="store_true", help="hits only, of more queries")
    args = p.parse_args()
    RDLogger.DisableLog("rdApp.*")

    work = tempfile.mkdtemp(prefix="vug-rdkit-")
    try:
        return compare(args, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def compare(args, work):
    subprocess.run([os.path.join(args.build, "bin", "qvxbuild"), args.set, work], check=True,
                   stdout=subprocess.DEVNULL)
    base = os.path.join(work, os.path.splitext(os.path.basename(args.set))[0])
    sample = os.path.join(work, "sample")
    subprocess.run([os.path.join(args.build, "bin", "qvxbuild"), os.path.join(ROOT, "tools/sample/compounds.qds"), sample], check=True,
                   stdout=subprocess.DEVNULL)
    processes = [("vugq search, the sample", os.path.join(sample, "compounds")),
                 ("vugq search, this set", base)]

    smiles = structure_smiles(args.set)
    lib = rdSubstructLibrary.SubstructLibrary(rdSubstructLibrary.CachedMolHolder(),
                                              rdSubstructLibrary.PatternHolder())
    for s in smiles:
        m = Chem.MolFromSmiles(s)
        if m is None:
            sys.exit("RDKit cannot read " + s)
        lib.AddMol(m)

    queries = [(name, line, Chem.MolFromSmarts(smarts)) for name, line, smarts in (MORE if args.more else QUERIES)]
    rows = []
    agree = True
    for name, line, q in queries:
        ours = stand_in_hits(args.build, base, line)
        theirs = sorted(lib.GetMatches(q, maxResults=len(smiles) + 1, numThreads=1))
        rows.append([name, len(ours), len(theirs), [], []])
        if ours != theirs:
            agree = False
            if args.diff:
                for r in sorted(set(ours) - set(theirs)):
                    print("%s: stand-in only %d %s" % (name, r, smiles[r]))
                for r in sorted(set(theirs) - set(ours)):
                    print("%s: RDKit only %d %s" % (name, r, smiles[r]))

    if args.more:
        for name, ours, theirs, _, _ in rows:
            print("%-12s %6d %6d" % (name, ours, theirs))
        return 0 if agree else 1

    before = load()
    others = {}
    spawned = [[] for _ in processes]
    for _ in range(args.rounds):
        times = stand_in_round(args.build, base)
        for row, (name, _, q) in zip(rows, queries):
            row[3].append(times.pop(name))
            row[4].append(rdkit_time(lib, q, len(smiles)))
        for name, t in times.items():
            others.setdefault(name, []).append(t)
        for k, (_, at) in enumerate(processes):
            spawned[k].append(whole_process(args.build, at, "c1ccccc1"))
    after = load()

    print("%d structures, %d rounds, load %s before, %s after" % (len(smiles), args.rounds, before, after))
    print("%-9s %9s %9s %21s %21s %7s" % ("query", "hits", "RDKit", "stand-in ms min/med", "RDKit ms min/med",
                                         "ratio"))
    for name, ours, theirs, t1, t2 in rows:
        m1, m2 = statistics.median(t1), statistics.median(t2)
        print("%-9s %9d %9d %10.3f %10.3f %10.3f %10.3f %6.1fx" % (name, ours, theirs, min(t1), m1, min(t2), m2,
                                                                 m2 / m1))
    print("ratio: RDKit's median over the stand-in's")
    print("%-34s %10s %10s" % ("stand-in alone, ms", "min", "median"))
    for name, t in sorted(others.items()):
        print("%-34s %10.3f %10.3f" % (name, min(t), statistics.median(t)))
    for (name, _), t in zip(processes, spawned):
        print("%-34s %10.3f %10.3f" % (name + " c1ccccc1", min(t), statistics.median(t)))
    if not agree:
        print("the hits differ (--diff lists them)")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
