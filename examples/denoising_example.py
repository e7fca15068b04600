"""Denoising with 256 labels: an image of 256 grey levels with Gaussian noise of sigma 0.1,
restored under a truncated quadratic prior (neighbours k grey levels apart pay 8 times what a
pixel pays for being k levels off, up to k = 30) by ICM and by the multiscale method. The
Python counterpart of denoising_example.m.

    python examples/denoising_example.py [OUT_DIR]   # writes OUT_DIR/denoising_example.png
"""

import math
import os
import sys

import numpy as np

import mslabel


def make_image(n):
    y, x = np.meshgrid((np.arange(n) + 0.5) / n, (np.arange(n) + 0.5) / n, indexing="ij")
    clean = 0.25 + 0.35 * x
    clean[(x - 0.4) ** 2 + (y - 0.45) ** 2 < 0.2 ** 2] = 0.85
    bar = (abs(x - 0.75) < 0.12) & (abs(y - 0.7) < 0.2)
    clean[bar] = 0.1 + 0.3 * y[bar]
    return np.round(255 * clean) / 255


def main(out_dir=".", n=96):
    sigma = 0.1
    clean = make_image(n)
    noisy = clean + sigma * np.random.default_rng(1).standard_normal((n, n))
    levels = np.arange(256) / 255

    U = mslabel.image_unary_costs(noisy, levels, sigma)
    V = mslabel.pair_cost_matrix("truncated quadratic", 256, truncation=30 ** 2,
                                 weight=8 / (2 * (255 * sigma) ** 2))
    W = mslabel.grid_couplings((n, n), 4, 1.0)

    l_pixel = U.argmin(axis=1)
    l_icm, _, _ = mslabel.icm_sweeps(U, W, l_pixel, math.inf, V=V)
    l_multi, info = mslabel.multiscale_labeling(U, W, V=V, seed=1)

    print(f"{n}-by-{n} image of 256 grey levels, noise sigma {sigma:.2f} ({255 * sigma:.1f} grey levels)")
    print(f"{'method':<24} {'mean error':>11} {'energy':>12} {'data':>12} {'pair':>12}")
    for name, l in [("noisy (per-pixel level)", l_pixel), ("ICM", l_icm), ("multiscale", l_multi)]:
        error = 255 * np.mean(np.abs(levels[l] - clean.reshape(-1)))
        energy, data, pair = mslabel.label_energy(U, W, l, V)
        print(f"{name:<24} {error:11.2f} {energy:12.1f} {data:12.1f} {pair:12.1f}")
    print(f"(mean absolute error against the clean image, in grey levels; multiscale: {info.cycles} cycles)")

    gap = np.ones((n, 4))
    picture = np.hstack([clean, gap, np.clip(noisy, 0, 1), gap, mslabel.labels_to_image(l_icm, (n, n), levels),
                         gap, mslabel.labels_to_image(l_multi, (n, n), levels)])
    path = os.path.join(out_dir, "denoising_example.png")
    mslabel.write_png(path, picture)
    print(f"wrote {path} (clean, noisy, ICM, multiscale)")


if __name__ == "__main__":
    main(*sys.argv[1:2])
