"""Segmenting a noisy colour image, twice: into k = 3 classes (levels by k-means, costs with
sigma estimated from the image, Potts couplings of weight 1), and a foreground (the class of
a pixel of the object) against its background (a pixel's background cost is its least cost
over the other classes; contrast-sensitive 8-connected couplings, so that the boundary
follows the colour edges). The Python counterpart of segmentation_example.m.

    python examples/segmentation_example.py [OUT_DIR]   # writes OUT_DIR/segmentation_example.png
"""

import os
import sys

import numpy as np

import mslabel


def make_image(n, rng):
    colours = np.array([[0.10, 0.15, 0.50],   # background: dark blue
                        [0.20, 0.65, 0.25],   # a bar: green
                        [0.95, 0.65, 0.20]])  # a disc: orange
    y, x = np.meshgrid((np.arange(n) + 0.5) / n, (np.arange(n) + 0.5) / n, indexing="ij")
    truth = np.zeros((n, n), dtype=np.int64)
    truth[(abs(x - 0.72) < 0.14) & (abs(y - 0.5) < 0.4)] = 1
    truth[(x - 0.35) ** 2 + (y - 0.4) ** 2 < 0.25 ** 2] = 2
    return colours[truth] + 0.25 * rng.standard_normal((n, n, 3)), truth.reshape(-1), colours


def outline(img, mask):
    inside = mask.copy()
    inside[1:, :] &= mask[:-1, :]
    inside[:-1, :] &= mask[1:, :]
    inside[:, 1:] &= mask[:, :-1]
    inside[:, :-1] &= mask[:, 1:]
    out = np.clip(img, 0, 1)
    out[mask & ~inside] = [1, 0, 0]
    return out


def main(out_dir=".", n=128):
    img, truth, colours = make_image(n, np.random.default_rng(1))
    k = 3
    levels, l_pixel = mslabel.image_levels(img, k)
    X = img.reshape(-1, 3)
    sigma = np.sqrt(np.mean((X - levels[l_pixel]) ** 2))
    U = mslabel.image_unary_costs(img, levels, sigma)
    W = mslabel.grid_couplings(img.shape, 4, 1.0)
    l_classes, info = mslabel.multiscale_labeling(U, W, seed=1)
    # The true region each class stands for: the nearest true colour.
    class_truth = np.array([np.argmin(((colours - level) ** 2).sum(axis=1)) for level in levels])
    print(f"{n}-by-{n} colour image, {k} classes; levels by k-means:")
    for a, level in enumerate(levels):
        print(f"  class {a}: [{level[0]:.2f} {level[1]:.2f} {level[2]:.2f}]")
    print(f"sigma (the noise, estimated) {sigma:.3f}; coupling weight 1")
    print(f"per-pixel classes: {100 * np.mean(class_truth[l_pixel] == truth):6.2f}% right")
    print(f"multiscale:        {100 * np.mean(class_truth[l_classes] == truth):6.2f}% right, "
          f"energy {info.energy:.1f} (per-pixel {info.energyStart:.1f}), {info.cycles} cycles")

    centre = (round(0.4 * n) - 1) * n + round(0.35 * n) - 1   # a pixel of the disc
    fg_class = l_classes[centre]
    others = [a for a in range(k) if a != fg_class]
    U2 = np.column_stack([U[:, others].min(axis=1), U[:, fg_class]])
    W2 = mslabel.grid_couplings(img.shape, 8, 2.0, img, 2 * sigma)
    l_fg, _ = mslabel.multiscale_labeling(U2, W2, seed=1)
    mask = mslabel.labels_to_image(l_fg, (n, n)) == 1
    fg_truth = (truth == class_truth[fg_class]).reshape(n, n)
    print(f"foreground (class {fg_class}) against background: {100 * np.mean(mask == fg_truth):.2f}% "
          f"of the pixels right, {mask.sum()} in the foreground")

    gap = np.ones((n, 4, 3))
    picture = np.hstack([np.clip(img, 0, 1), gap, mslabel.labels_to_image(l_pixel, img.shape, levels), gap,
                         mslabel.labels_to_image(l_classes, img.shape, levels), gap, outline(img, mask)])
    path = os.path.join(out_dir, "segmentation_example.png")
    mslabel.write_png(path, picture)
    print(f"wrote {path} (noisy, per pixel, {k} classes, foreground outlined)")


if __name__ == "__main__":
    main(*sys.argv[1:2])
