"""Stereo with the multiscale method: a rectified random-dot pair with a known disparity map
(a background at 2, a disc at 6, a square at 10; noise 0.1), its matching costs, a truncated
linear prior on 4-connected couplings of weight 0.2, and the bad pixels (disparity more than
1 off, over the pixels whose match lies inside the right image) of the per-pixel choice, ICM
and the multiscale method. The Python counterpart of stereo_example.m.

    python examples/stereo_example.py [OUT_DIR]     # writes OUT_DIR/stereo_example.png
"""

import math
import os
import sys

import numpy as np

import mslabel


def make_pair(rows, cols, rng):
    y, x = np.meshgrid((np.arange(rows) + 0.5) / rows, (np.arange(cols) + 0.5) / cols, indexing="ij")
    truth = np.full((rows, cols), 2)
    truth[(x - 0.35) ** 2 + (y - 0.5) ** 2 < 0.22 ** 2] = 6
    truth[(abs(x - 0.72) < 0.15) & (abs(y - 0.45) < 0.25)] = 10
    right = (rng.random((rows, cols)) > 0.5).astype(float)
    left = (rng.random((rows, cols)) > 0.5).astype(float)
    r, c = np.indices((rows, cols))
    source = c - truth
    inside = source >= 0
    left[inside] = right[r[inside], source[inside]]
    return left + 0.1 * rng.standard_normal((rows, cols)), right + 0.1 * rng.standard_normal((rows, cols)), truth


def main(out_dir=".", n=96):
    rows, cols = n, round(4 * n / 3)
    disparities = np.arange(12)
    left, right, truth = make_pair(rows, cols, np.random.default_rng(1))
    scored = (np.arange(cols) - truth >= 0).reshape(-1)

    U = mslabel.stereo_unary_costs(left, right, disparities, truncation=1)
    V = mslabel.pair_cost_matrix("truncated linear", disparities.size, truncation=2)
    W = mslabel.grid_couplings((rows, cols), 4, 0.2)

    l_pixel = U.argmin(axis=1)
    l_icm, _, _ = mslabel.icm_sweeps(U, W, l_pixel, math.inf, V=V)
    l_multi, info = mslabel.multiscale_labeling(U, W, V=V, seed=1)

    print(f"{rows}-by-{cols} random-dot pair, disparities 0 to {disparities[-1]}, noise 0.1")
    print(f"{'method':<22} {'bad':>9} {'energy':>12} {'data':>12} {'pair':>12}")
    for name, l in [("per-pixel least cost", l_pixel), ("ICM", l_icm), ("multiscale", l_multi)]:
        d = disparities[l]
        bad = np.mean(np.abs(d[scored] - truth.reshape(-1)[scored]) > 1)
        energy, data, pair = mslabel.label_energy(U, W, l, V)
        print(f"{name:<22} {100 * bad:8.2f}% {energy:12.1f} {data:12.1f} {pair:12.1f}")
    print(f"(bad: disparity more than 1 from the truth; multiscale: {info.cycles} cycles)")

    scale = lambda l: disparities[l].reshape(rows, cols) / disparities[-1]  # noqa: E731
    gap = np.ones((rows, 4))
    picture = np.hstack([np.clip(left, 0, 1), gap, truth / disparities[-1], gap, scale(l_pixel), gap,
                         scale(l_icm), gap, scale(l_multi)])
    path = os.path.join(out_dir, "stereo_example.png")
    mslabel.write_png(path, picture)
    print(f"wrote {path} (left image, truth, per pixel, ICM, multiscale)")


if __name__ == "__main__":
    main(*sys.argv[1:2])
