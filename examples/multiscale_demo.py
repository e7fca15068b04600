"""The multiscale demo: an image of five regions (grey levels 0, 0.25, ..., 1) with Gaussian
noise of sigma 0.35, so that the per-pixel decision gets more than half of the pixels
wrong, labelled on 4-connected Potts couplings of weight 1 by (a) the per-pixel least cost,
(b) ICM, (c) the multiscale method, and with the pair costs V = min(|a - b|, 2) by (b') ICM
and (d) the multiscale method. The Python counterpart of multiscale_demo.m (its table and
picture; not its plots).

    python examples/multiscale_demo.py [OUT_DIR [N]]   # writes OUT_DIR/multiscale_demo.png
"""

import os
import sys
import time

import numpy as np

import mslabel


def make_image(n, rng):
    y, x = np.meshgrid((np.arange(n) + 0.5) / n, (np.arange(n) + 0.5) / n, indexing="ij")
    clean = np.zeros((n, n), dtype=np.int64)
    clean[(x - 0.35) ** 2 + (y - 0.4) ** 2 < 0.23 ** 2] = 1          # a disc
    clean[(abs(x - 0.75) < 0.16) & (abs(y - 0.27) < 0.18)] = 2       # a rectangle
    clean[y > 1.17 - 0.8 * x] = 3                                    # a wedge
    clean[(abs(x - 0.31) < 0.12) & (y > 0.74)] = 4                   # a bar
    levels = np.linspace(0, 1, 5)
    sigma = 0.35
    return clean, levels[clean] + sigma * rng.standard_normal((n, n)), levels, sigma


def main(out_dir=".", n=256):
    n = int(n)
    clean, noisy, levels, sigma = make_image(n, np.random.default_rng(1))
    U = mslabel.image_unary_costs(noisy, levels, sigma)
    W = mslabel.grid_couplings((n, n), 4, 1.0)
    a = np.arange(5)
    V = np.minimum(abs(a[:, None] - a[None, :]), 2).astype(float)
    truth = clean.reshape(-1)
    print(f"{n}-by-{n} image, 5 labels, noise sigma {sigma:.2f} (label levels {levels[1] - levels[0]:.2f} "
          "apart), lambda 1")
    rows = []

    def row(name, labels, sweeps, seconds, kind):
        energy = mslabel.label_energy(U, W, labels, None if kind == "Potts" else V)[0]
        rows.append((name, kind, energy, np.mean(labels == truth), sweeps, seconds))

    t = time.perf_counter()
    l_pixel = U.argmin(axis=1)
    row("(a) per-pixel least cost", l_pixel, 0, time.perf_counter() - t, "Potts")
    t = time.perf_counter()
    l_icm, sweeps, _ = mslabel.icm_sweeps(U, W, l_pixel)
    row("(b) ICM", l_icm, sweeps, time.perf_counter() - t, "Potts")
    t = time.perf_counter()
    l_ms, info = mslabel.multiscale_labeling(U, W, init=l_pixel)
    row("(c) multiscale", l_ms, sum(r.preSweeps + r.sweeps for r in info.levels), time.perf_counter() - t, "Potts")
    t = time.perf_counter()
    l_icm_v, sweeps_v, _ = mslabel.icm_sweeps(U, W, l_pixel, V=V)
    row("(b') ICM with V", l_icm_v, sweeps_v, time.perf_counter() - t, "V")
    t = time.perf_counter()
    l_ms_v, info_v = mslabel.multiscale_labeling(U, W, V=V)
    row("(d) multiscale with V", l_ms_v, sum(r.preSweeps + r.sweeps for r in info_v.levels),
        time.perf_counter() - t, "V")

    print(f"| {'method':<24} | cost  | {'energy':>12} | {'right':>7} | sweeps | time (s) |")
    print(f"|{'-' * 26}|-------|{'-' * 14}|{'-' * 9}|--------|----------|")
    for name, kind, energy, right, sweeps, seconds in rows:
        print(f"| {name:<24} | {kind:<5} | {energy:12.1f} | {100 * right:6.2f}% | {sweeps:6d} | {seconds:8.3f} |")
    finest = sum(r.preSweeps + r.sweeps for r in info.levels if r.level == 1)
    print(f"sweeps: for the multiscale rows, all sweeps at all levels of all cycles ({info.cycles} cycles, "
          f"{finest} on the finest level)")
    gap = np.ones((n, 4))
    picture = np.hstack([levels[clean], gap, np.clip(noisy, 0, 1), gap, levels[l_icm].reshape(n, n), gap,
                         levels[l_ms].reshape(n, n)])
    path = os.path.join(out_dir, "multiscale_demo.png")
    mslabel.write_png(path, picture)
    print(f"wrote {path} (clean, noisy, ICM, multiscale)")


if __name__ == "__main__":
    main(*sys.argv[1:3])
