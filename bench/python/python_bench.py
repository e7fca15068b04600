"""The Python benchmark: mslabel's multiscale_labeling and icm_sweeps against PyMaxflow's
alpha-expansion (maxflow.fastmin.aexpansion_grid) and alpha-beta swap (abswap_grid), what a
Python user would pick instead, on the generated problems of the method benchmark
(bench/method/problem.h, written to files by its tool), every energy by mslabel.label_energy.

    python bench/python/python_bench.py TOOL OUT quick|full
    python bench/python/python_bench.py report OUT     # the tables and plot again

TOOL is the method benchmark's mslabel_method_bench (its `generate NAME FILE` writes a
problem), OUT the folder of the problem files and results: OUT/results.tsv, OUT/table.md
and OUT/energy_time.png. ./run.sh bench python runs it (pinned with BENCH_CPU). PyMaxflow's
grid functions take one pair-cost matrix for every neighbour of a 4-connected grid, so they
run on the problems of uniform 4-connected couplings only; expansion needs a metric pair
cost, so not on truncated quadratic costs; the swap's cycles grow with L^2, so it runs up
to 32 labels.
"""

import statistics
import subprocess
import sys
import time
from pathlib import Path

import numpy as np
import scipy.sparse as sp

import mslabel

QUICK = ["512-L4-potts-4", "512-L4-tlin-4", "512-L16-potts-4", "256-L64-potts-4", "192-L256-tlin-4-grey"]
FULL = ["512-L2-potts-4", "512-L2-potts-4-strong", "512-L4-potts-4", "512-L4-tlin-4", "512-L4-potts-8c",
        "512-L16-potts-4", "512-L16-tlin-8c", "512-L16-tquad-4", "512-L32-potts-4", "512-L64-tlin-4",
        "256-L64-potts-4", "256-L128-potts-4", "256-L256-potts-4", "192-L256-tlin-4-grey",
        "192-L256-tquad-4-grey"]


def read_problem(path):
    """A problem file of bench/method/problem.h: "MSLBPRB1", six doubles (rows, cols, N, L,
    pairs, Potts), U (N*L doubles, column-major), V (L*L), the pairs' nodes (two int32
    arrays, 0-based, i < j) and weights."""
    raw = Path(path).read_bytes()
    assert raw[:8] == b"MSLBPRB1", f"{path} is not a problem file"
    rows, cols, N, L, P, potts = (int(x) for x in np.frombuffer(raw, np.float64, 6, 8))
    at = 56
    U = np.frombuffer(raw, np.float64, N * L, at).reshape((N, L), order="F")
    at += 8 * N * L
    V = np.frombuffer(raw, np.float64, L * L, at).reshape((L, L), order="F")
    at += 8 * L * L
    i = np.frombuffer(raw, np.int32, P, at)
    j = np.frombuffer(raw, np.int32, P, at + 4 * P)
    w = np.frombuffer(raw, np.float64, P, at + 8 * P)
    W = sp.csc_array((np.concatenate([w, w]), (np.concatenate([i, j]), np.concatenate([j, i]))), shape=(N, N))
    return {"rows": rows, "cols": cols, "U": U, "V": V, "W": W, "potts": bool(potts), "weights": w,
            "grid4": P == rows * (cols - 1) + (rows - 1) * cols and np.all(w == w[0])}


def timed(call, repeats):
    seconds, result = [], None
    for _ in range(repeats):
        start = time.perf_counter()
        result = call()
        seconds.append(time.perf_counter() - start)
    return result, statistics.median(seconds)


def methods(p, repeats):
    """Each method's labels (as nodes are numbered in the file: column by column) and
    seconds."""
    U, W = p["U"], p["W"]
    V = None if p["potts"] else p["V"]
    rows, cols, L = p["rows"], p["cols"], U.shape[1]
    least = U.argmin(axis=1)
    yield "least cost", least, 0.0
    (l, _, _), s = timed(lambda: mslabel.icm_sweeps(U, W, least, V=V), repeats)
    yield "ICM", l, s
    (l, info), s = timed(lambda: mslabel.multiscale_labeling(U, W, V=V), repeats)
    yield "mslabel", l, s
    (l, info), s = timed(lambda: mslabel.multiscale_labeling(U, W, V=V, cycles=8), repeats)
    yield "mslabel cycles 8", l, s
    if not p["grid4"]:
        return
    import maxflow.fastmin as fastmin

    # The grid functions take the costs as (rows, cols, L) and one pair-cost matrix.
    D = np.ascontiguousarray(U.reshape(cols, rows, L).transpose(1, 0, 2))
    B = p["weights"][0] * p["V"]
    nodes = lambda grid: np.asarray(grid).T.reshape(-1)  # noqa: E731
    if p["potts"] or "-tlin-" in p["name"]:  # Potts and truncated linear costs are metrics
        grid, s = timed(lambda: fastmin.aexpansion_grid(D, B, max_cycles=1), 1)
        yield "PyMaxflow expansion, 1 cycle", nodes(grid), s
        grid, s = timed(lambda: fastmin.aexpansion_grid(D, B), 1)
        yield "PyMaxflow expansion", nodes(grid), s
    if L <= 32:
        grid, s = timed(lambda: fastmin.abswap_grid(D, B), 1)
        yield "PyMaxflow swap", nodes(grid), s


def main(tool, out, mode):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    names = QUICK if mode == "quick" else FULL
    repeats = 1 if mode == "quick" else 3
    lines = []
    for name in names:
        path = out / f"{name}.bin"
        if not path.exists():
            subprocess.run([tool, "generate", name, str(path)], check=True)
        p = read_problem(path)
        p["name"] = name
        for method, labels, seconds in methods(p, repeats):
            energy, data, pair = mslabel.label_energy(p["U"], p["W"], labels, None if p["potts"] else p["V"])
            lines.append((name, method, energy, data, pair, seconds))
            print(f"{name:24s} {method:30s} {energy:14.1f} {seconds:9.3f} s", flush=True)
        path.unlink()
    with open(out / "results.tsv", "w") as f:
        f.write("problem\tmethod\tenergy\tdata\tpair\tseconds\n")
        for row in lines:
            f.write("\t".join(str(x) for x in row) + "\n")
    report(lines, out)


def report(lines, out):
    problems = list(dict.fromkeys(r[0] for r in lines))
    with open(out / "table.md", "w") as f:
        f.write("| problem | method | energy | above the least | seconds |\n|---|---|---|---|---|\n")
        for name in problems:
            rows = [r for r in lines if r[0] == name]
            best = min(r[2] for r in rows if r[1] != "least cost")
            for _, method, energy, _, _, seconds in rows:
                f.write(f"| {name} | {method} | {energy:.1f} | {100 * (energy - best) / best:.3f}% | "
                        f"{seconds:.3f} |\n")
    print((out / "table.md").read_text())
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        import matplotlib.ticker
    except ImportError:
        return
    # Every problem with a comparator; ICM, far above the others, is left out.
    shown = [n for n in problems if sum(1 for r in lines if r[0] == n) > 4]
    columns = 4
    fig, axes = plt.subplots(-(-len(shown) // columns), columns, figsize=(3.3 * columns, 2.6 * -(-len(shown) // columns)),
                             squeeze=False)
    marks = {"mslabel": "o", "mslabel cycles 8": "s", "PyMaxflow expansion, 1 cycle": "^",
             "PyMaxflow expansion": "D", "PyMaxflow swap": "x"}
    for ax in axes.flat[len(shown):]:
        ax.axis("off")
    for ax, name in zip(axes.flat, shown):
        rows = [r for r in lines if r[0] == name and r[1] in marks]
        best = min(r[2] for r in rows)
        for _, method, energy, _, _, seconds in rows:
            ax.plot(seconds, 100 * (energy - best) / best, marks[method], label=method)
        ax.set_xscale("log")
        ax.xaxis.set_minor_formatter(matplotlib.ticker.NullFormatter())
        ax.set_title(name, fontsize=8)
        ax.tick_params(labelsize=7)
    for ax in axes[:, 0]:
        ax.set_ylabel("energy above the least, %", fontsize=7)
    for ax in axes[-1]:
        ax.set_xlabel("seconds (log)", fontsize=7)
    axes.flat[0].legend(fontsize=6)
    fig.tight_layout()
    fig.savefig(out / "energy_time.png", dpi=100)


def report_from(out):
    """The tables and the plot again, from OUT/results.tsv."""
    out = Path(out)
    rows = [line.split("\t") for line in (out / "results.tsv").read_text().splitlines()[1:]]
    report([(r[0], r[1], float(r[2]), float(r[3]), float(r[4]), float(r[5])) for r in rows], out)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "report":
        sys.exit(report_from(sys.argv[2]))
    if len(sys.argv) != 4 or sys.argv[3] not in ("quick", "full"):
        sys.exit("usage: python_bench.py TOOL OUT quick|full")
    main(*sys.argv[1:])
