"""The golden cases of tests/golden, made by the MATLAB/Octave driver and its helpers
(tests/golden/make_golden_files.m) and run here: labels are Octave's minus one, and every
energy and record the same, bit for bit. tests/golden/test_golden.m runs them in Octave."""

import math
from pathlib import Path

import numpy as np
import pytest
import scipy.sparse as sp

import mslabel

GOLDEN = Path(__file__).resolve().parent.parent / "golden"


def read(path):
    """A golden file as a dict: text, full arrays (rows, cols) and sparse csc matrices."""
    lines = path.read_text().split("\n")
    g, k = {}, 0
    while k < len(lines) and lines[k]:
        head, body = lines[k].split(), lines[k + 1]
        k += 2
        if head[1] == "text":
            g[head[0]] = body
            continue
        values = np.array(body.split(), dtype=np.float64)
        if head[1] == "matrix":
            g[head[0]] = values.reshape(int(head[2]), int(head[3]))
        else:
            t = values.reshape(-1, 3)
            g[head[0]] = sp.csc_array((t[:, 2], (t[:, 0].astype(int) - 1, t[:, 1].astype(int) - 1)),
                                      shape=(int(head[2]), int(head[3])))
    return g


def scalar(x):
    return x.item()


def options(g):
    parts = g["options"].split()
    out = {}
    for name, text in zip(parts[::2], parts[1::2]):
        try:
            value = float(text)
        except ValueError:
            out[name] = text
            continue
        out[name] = int(value) if math.isfinite(value) and value == math.floor(value) else value
    out["trace"] = bool(out["trace"])
    if "resume" in out:
        out["resume"] = bool(out["resume"])
    if out["order"] == "given":
        out["order"] = g["order"].reshape(-1).astype(np.int64) - 1
    if "V" in g:
        out["V"] = g["V"]
    if "init" in g:
        out["init"] = g["init"].reshape(-1).astype(np.int64) - 1
    return out


def same(a, b):
    a, b = np.asarray(a, dtype=np.float64), np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and np.array_equal(a, b, equal_nan=True)


def octave_image(g):
    """The case's image as Octave holds it (rows, cols[, C])."""
    size = tuple(int(s) for s in g["img_size"].reshape(-1))
    if "img" in g:
        return g["img"].reshape(size, order="F")
    a, b, m = g["formula"].reshape(-1)
    r, c = np.meshgrid(np.arange(size[0]), np.arange(size[1]), indexing="ij")
    return np.mod(a * r + b * c, m) / m


def transposed(img):
    # Octave numbers the pixels in column order: the transposed image's C order.
    return np.ascontiguousarray(np.swapaxes(img, 0, 1))


def cases(prefixes):
    return sorted(p for p in GOLDEN.glob("*.txt") if p.name.startswith(prefixes))


@pytest.mark.parametrize("path", cases(("potts_", "v_")), ids=lambda p: p.stem)
def test_multiscale_labeling(path):
    g = read(path)
    labels, info = mslabel.multiscale_labeling(g["U"], g["W"], **options(g))
    assert same(labels, g["out_labels"].reshape(-1) - 1)
    assert info.energy == scalar(g["out_energy"])
    assert info.energyStart == scalar(g["out_energyStart"])
    assert info.cycles == scalar(g["out_cycles"])
    records = [[r.cycle, r.level, r.nodes, r.coarseNodes, r.interpolationEntries, r.energyIn,
                r.preSweeps, r.energyCarried, r.energyBefore, r.energyAfter, r.sweeps,
                r.preVisits, r.visits] for r in info.levels]
    assert same(np.array(records).reshape(-1, 13), g["out_levels"])
    assert same(info.trace, g["out_trace"])
    assert mslabel.label_energy(g["U"], g["W"], labels, g.get("V"))[0] == info.energy


@pytest.mark.parametrize("path", cases(("icm_",)), ids=lambda p: p.stem)
def test_icm_sweeps(path):
    g = read(path)
    labels, sweeps, energies = mslabel.icm_sweeps(
        g["U"], g["W"], g["init"].reshape(-1).astype(int) - 1, scalar(g["maxSweeps"]),
        V=g.get("V"), trace=True)
    assert same(labels, g["out_labels"].reshape(-1) - 1)
    assert sweeps == scalar(g["out_sweeps"])
    assert same(energies, g["out_energies"].reshape(-1))


@pytest.mark.parametrize("path", cases(("energy_",)), ids=lambda p: p.stem)
def test_label_energy(path):
    g = read(path)
    parts = mslabel.label_energy(g["U"], g["W"], g["labels"].reshape(-1).astype(int) - 1, g.get("V"))
    assert same(parts, g["out_energy"].reshape(-1))


def helper_result(g):
    kind = g["kind"]
    if kind == "grid_couplings":
        if "img" in g:
            img = transposed(octave_image(g))
            return mslabel.grid_couplings(img.shape, int(scalar(g["connectivity"])), scalar(g["weight"]),
                                          img, scalar(g["sigma"]))
        rows, cols = g["img_size"].reshape(-1).astype(int)
        return mslabel.grid_couplings((cols, rows), int(scalar(g["connectivity"])), scalar(g["weight"]))
    if kind == "image_unary_costs":
        return mslabel.image_unary_costs(transposed(octave_image(g)), g["levels"], scalar(g["sigma"]))
    if kind == "image_levels":
        levels, labels = mslabel.image_levels(transposed(octave_image(g)), int(scalar(g["k"])))
        return levels.reshape(len(levels), -1), labels + 1
    if kind == "stereo_unary_costs":
        rows, cols = g["img_size"].reshape(-1).astype(int)
        left = g["left"].reshape((rows, cols), order="F")
        right = g["right"].reshape((rows, cols), order="F")
        extra = {"outside": scalar(g["outside"])} if "outside" in g else {}
        U = mslabel.stereo_unary_costs(left, right, g["disparities"].reshape(-1).astype(int),
                                       cost=g["cost"], truncation=scalar(g["truncation"]), **extra)
        return U.reshape(rows, cols, -1).transpose(1, 0, 2).reshape(rows * cols, -1)
    return mslabel.pair_cost_matrix(g["pair_kind"], int(scalar(g["L"])), weight=scalar(g["weight"]),
                                    truncation=scalar(g["truncation"]))


@pytest.mark.parametrize("path", cases(("grid_", "image_", "stereo_", "pair_")), ids=lambda p: p.stem)
def test_helpers(path):
    g = read(path)
    result = helper_result(g)
    expected = [g[name] for name in sorted(g) if name.startswith("out_")]
    results = list(result) if isinstance(result, tuple) else [result]
    if g["kind"] == "image_levels":
        expected = [g["out_levels"], g["out_labels"].reshape(-1)]
    for got, want in zip(results, expected):
        if sp.issparse(want):
            assert got.shape == want.shape and (abs(sp.csc_array(got) - want)).nnz == 0
            assert np.array_equal(sp.csc_array(got).data, sp.csc_array(want).data)
        else:
            assert same(got, want)
