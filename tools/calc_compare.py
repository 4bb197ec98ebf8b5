#!/usr/bin/env python3
"""Runs two norvex-calc programs on the same varied samples (--json --lines)
and checks that every number agrees to a relative tolerance, every text
exactly: for changes meant to make the computing cheaper, not different.

  tools/calc_compare.py OLD_NORVEX_CALC NEW_NORVEX_CALC [--tolerance 1e-6]

With --exact, for changes that should write the same bytes: standard output
and exit status of every run must be identical as JSON, CSV and table.
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile

# Tablets and films, one to several elements, K and L edges, secondary
# fluorescence on and off, pile-up, filters, both detectors, chambers.
CASES = [
    ["--target", "Fe2O3", "--binder", "BN", "--target-mg", "20", "--binder-mg", "100"],
    ["--target", "CuO", "--binder", "C6H10O5", "--mol-percent", "5", "--unit", "mm", "--thickness", "1",
     "--target-density", "6.3", "--pileup"],
    ["--target", "YBa2Cu3O7", "--binder", "C6H10O5", "--target-density", "6.3", "--target-mg", "30",
     "--binder-mg", "120", "--excitation", "20", "--end", "22"],
    ["--target", "YBa2Cu3O7", "--binder", "C6H10O5", "--target-density", "6.3", "--target-mg", "30",
     "--binder-mg", "120", "--excitation", "20", "--end", "22", "--no-secondary"],
    ["--target", "[PbWO4]10[Au]5[Bi2O3]5", "--binder", "BN", "--target-density", "8.5", "--target-mg", "20",
     "--binder-mg", "150", "--excitation", "20", "--start", "5", "--end", "22"],
    ["--target", "PbO", "--binder", "H3BO3", "--edge", "Pb:LIII", "--target-mg", "15", "--binder-mg", "100",
     "--detector", "Ge", "--fwhm", "auto", "--integrated"],
    ["--target", "K2PtCl4", "--binder", "C2H4", "--edge", "Pt:LIII", "--solve-edge-step", "1",
     "--filter1", "Al:0.05:2.7", "--polarisation", "0.9", "--scatter-angle", "90"],
    ["--target", "CeO2", "--binder", "BN", "--edge", "Ce:LIII", "--mol-percent", "2", "--thickness", "0.5",
     "--target-density", "7.2", "--i0", "1e12", "--dead-time-us", "2", "--deadtime-model", "non-paralysable"],
    ["--film", "--target", "NiO", "--binder", "Si3N4", "--unit", "nm", "--thickness", "200",
     "--base-thickness", "0.5", "--target-density", "6.7", "--binder-density", "3.2"],
    ["--film", "--target", "SrTiO3", "--binder", "", "--unit", "um", "--thickness", "2",
     "--target-density", "5.1", "--incidence", "10", "--exit", "80"],
    ["--target", "MnO2", "--binder", "C6H10O5", "--target-mg", "5", "--binder-mg", "150", "--excitation", "12",
     "--distance", "10", "--air-mm", "100", "--detector-radius", "0.4", "--i0", "2e10",
     "--chamber", "I0=N2:0.5,He:0.5@20", "--chamber", "It=Ar@30", "--chamber", "Iref=Kr:0.2,N2:0.8@30",
     "--flux", "1e10"],
    ["--target", "ZnO", "--binder", "BN", "--target-mg", "10", "--binder-mg", "100", "--energy", "9.8",
     "--chamber", "I0=air@15", "--chamber", "It=Xe:0.1,Ne:0.9@30", "--amplifier-volts", "2", "--gain", "1e-8"],
    ["--target", "CuSO4.5H2O", "--binder", "BN", "--target-mg", "3", "--solve-mu-t", "1.5",
     "--pileup", "--pileup-time-us", "0.5", "--wanted-noise", "1e-4"],
    ["--target", "UO2", "--binder", "BN", "--edge", "U:LIII", "--target-density", "10.9", "--target-mg", "10", "--binder-mg", "150",
     "--excitation", "25", "--end", "25"],
    ["--target", "Ga2O3", "--binder", "C2H4", "--edge", "Ga:K", "--target-mg", "3", "--binder-mg", "200",
     "--crystal-mm", "1", "--be-um", "25", "--noise-fwhm", "0.08"],
]

# A batch of sample files, as the benchmark writes them.
TARGETS = ["Fe2O3", "CuO", "NiO", "ZnO", "PbO", "CeO2", "SrTiO3", "YBa2Cu3O7", "K2PtCl4", "MnO2"]
BINDERS = ["BN", "C6H10O5", "C2H4", "H3BO3"]
UNITS = ["mm", "um", "cm"]


def write_recipes(folder, count):
    paths = []
    for i in range(count):
        u = i % 3
        thickness = [0.5 + 0.01 * (i % 50), 100 + i % 400, 0.05 + 0.001 * (i % 50)][u]
        path = os.path.join(folder, "r%d.norvex" % i)
        with open(path, "w") as f:
            json.dump({"format": 1, "target": TARGETS[i % 10], "binder": BINDERS[i % 4], "mol_percent": 1 + i % 40,
                       "thickness_unit": UNITS[u], "thickness": thickness, "target_density": 5}, f)
        paths.append(path)
    return paths


def run(program, args, cwd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    p = subprocess.run([program, "--json", "--lines"] + args, cwd=cwd, env=env, capture_output=True, text=True)
    if p.returncode not in (0, 1):
        sys.exit("%s failed (%d): %s" % (program, p.returncode, p.stderr))
    return p.returncode, json.loads(p.stdout)


def run_bytes(program, args, cwd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    p = subprocess.run([program] + args, cwd=cwd, env=env, capture_output=True)
    return p.returncode, p.stdout, p.stderr


def compare(a, b, where, tolerance, worst, problems):
    if isinstance(a, bool) or isinstance(b, bool) or a is None or b is None or isinstance(a, str):
        if a != b:
            problems.append("%s: %r against %r" % (where, a, b))
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)):
        scale = max(abs(a), abs(b))
        diff = abs(a - b) / scale if scale > 0 and math.isfinite(scale) else (0 if a == b else math.inf)
        if diff > worst[0]:
            worst[:] = [diff, where]
        if diff > tolerance:
            problems.append("%s: %r against %r (%.3g relative)" % (where, a, b, diff))
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            problems.append("%s: %d items against %d" % (where, len(a), len(b)))
        for i, (x, y) in enumerate(zip(a, b)):
            compare(x, y, "%s[%d]" % (where, i), tolerance, worst, problems)
    elif isinstance(a, dict) and isinstance(b, dict):
        if a.keys() != b.keys():
            problems.append("%s: keys %s against %s" % (where, sorted(a.keys() ^ b.keys()), ""))
        for k in a.keys() & b.keys():
            compare(a[k], b[k], "%s.%s" % (where, k), tolerance, worst, problems)
    else:
        problems.append("%s: %r against %r" % (where, a, b))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tolerance", type=float, default=1e-6)
    parser.add_argument("--batch", type=int, default=200, help="sample files in the batch run")
    parser.add_argument("--exact", action="store_true", help="identical bytes as JSON, CSV and table")
    opts = parser.parse_args()
    opts.before, opts.after = os.path.abspath(opts.before), os.path.abspath(opts.after)
    worst = [0.0, ""]
    problems = []
    numbers = 0
    with tempfile.TemporaryDirectory() as folder:  # no user's Dens.dat
        runs = [(" ".join(c), c) for c in CASES]
        files = write_recipes(folder, opts.batch)
        runs.append(("batch of %d files" % opts.batch, files))
        runs.append(("the same solved for edge step 1", files + ["--solve-edge-step", "1"]))
        # A wanted mu t met, then an edge step solved: the binder follows.
        kept = os.path.join(folder, "kept.norvex")
        with open(kept, "w") as f:
            json.dump({"format": 1, "target": "Fe2O3", "binder": "BN", "target_mg": 2, "binder_mg": 100}, f)
        runs.append(("mu t 3 kept, edge step 1.2", [kept, "--solve-mu-t", "3", "--solve-edge-step", "1.2"]))
        if opts.exact:
            # Faults reported in the output too: a file that cannot be read, a
            # wanted value that cannot be met (exit status 2).
            runs.append(("a missing file among others", [files[0], os.path.join(folder, "none.norvex"), files[1]]))
            runs.append(("an edge step that cannot be met", [files[0], "--solve-edge-step", "400"]))
            for name, args in runs:
                for form in (["--json", "--lines"], ["--csv", "--lines"], ["--lines"], ["--json"], ["--csv"], []):
                    old = run_bytes(opts.before, form + args, folder)
                    new = run_bytes(opts.after, form + args, folder)
                    same = old == new
                    numbers += len(old[1])
                    if not same:
                        problems.append("%s %s: output differs" % (" ".join(form), name[:60]))
                    print("%-6s %s %s (%d bytes)" % ("same" if same else "DIFFER", " ".join(form), name[:80], len(old[1])))
            for p in problems[:40]:
                print(p)
            print("%d bytes compared, %d runs differ" % (numbers, len(problems)))
            return 1 if problems else 0
        for name, args in runs:
            old = run(opts.before, args, folder)
            new = run(opts.after, args, folder)
            if old[0] != new[0]:
                problems.append("%s: exit status %d against %d" % (name, old[0], new[0]))
            before = len(problems)
            compare(old[1], new[1], name[:60], opts.tolerance, worst, problems)
            numbers += len(json.dumps(old[1]))
            print("%-6s %s" % ("ok" if len(problems) == before else "DIFFER", name[:100]))
    for p in problems[:40]:
        print(p)
    print("worst relative difference %.3g at %s" % (worst[0], worst[1]))
    print("%d differences beyond %g" % (len(problems), opts.tolerance))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
