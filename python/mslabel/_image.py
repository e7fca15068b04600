"""The helpers that set up an image's labelling problem and turn labels back into an image.

The pixels of a (rows, cols) or (rows, cols, C) image are the nodes in C order: pixel
(r, c) is node ``r * cols + c``, as ``img.reshape(-1)`` numbers them. (The MATLAB/Octave
helpers number them in column order; for an image ``img.T`` here gives their nodes, and
their results bit for bit.) Integer images and levels are read in [0, 1]: a uint8 image
divided by 255, uint16 by 65535, a signed one from its least value (0) to its greatest (1).
"""

from __future__ import annotations

import math
import numbers
from typing import Any, Optional, Sequence, Tuple, Union

import numpy as np
import scipy.sparse as sp

from . import _core
from ._arguments import dense_array, describe, real_scalar


def _pixel_values(x: np.ndarray) -> np.ndarray:
    if x.dtype.kind in "iu":
        info = np.iinfo(x.dtype)
        least = float(info.min)
        return (x.astype(np.float64) - least) / (float(info.max) - least)
    return x.astype(np.float64)


def _image(img: Any, name: str = "img") -> np.ndarray:
    a = dense_array(img, name, "a (rows, cols) or (rows, cols, C) image")
    if a.ndim not in (2, 3):
        raise ValueError(f"{name} must be a (rows, cols) or (rows, cols, C) image; got {describe(a)}")
    return a


def _pixels(a: np.ndarray, name: str = "img") -> np.ndarray:
    # The (N, C) pixel values, in C order.
    X = _pixel_values(a).reshape(a.shape[0] * a.shape[1], -1)
    if not np.all(np.isfinite(X)):
        raise ValueError(f"{name} must hold finite values; it holds NaN or inf")
    return X


def _check_integer_units(kind: np.dtype, levels: Optional[np.ndarray], sigma: Optional[float]) -> None:
    # Integer images are read in [0, 1]: levels and sigma must be given in those units.
    if kind.kind not in "iu":
        return
    info = np.iinfo(kind)
    span = int(info.max) - int(info.min)
    units = (f"its grey levels divided by {span}" if info.min == 0
             else f"its grey levels from {info.min} (0) to {info.max} (1)")
    if levels is not None and levels.dtype.kind not in "iu":
        bad = np.argwhere((levels < 0) | (levels > 1))
        if len(bad):
            at = tuple(int(i) for i in bad[0])
            raise ValueError(f"levels must be in [0, 1] for a {kind} image, which is read as {units}; "
                             f"got levels[{', '.join(map(str, at))}] = {levels[at]:g}: pass levels / {span}, "
                             f"or the levels in grey levels as {kind} values")
    if sigma is not None and sigma > 1:
        raise ValueError(f"sigma must be at most 1 for a {kind} image, which is read as {units} (1 is the "
                         f"whole range); got {sigma:g}: for {sigma:g} grey levels pass {sigma:g} / {span} = "
                         f"{sigma / span:.4g}")


def _levels(levels: Any, what: str) -> np.ndarray:
    # Levels in an integer numpy array are read in [0, 1], as an image of that type; a
    # list of numbers is taken as it is, as floats.
    a = dense_array(levels, "levels", what)
    return a if isinstance(levels, np.ndarray) else a.astype(np.float64)


def _grid_shape(shape: Any) -> Tuple[int, int]:
    ok = isinstance(shape, (tuple, list, np.ndarray)) and len(shape) in (2, 3) and all(
        isinstance(s, (numbers.Integral,)) and not isinstance(s, bool) and s >= 0 for s in shape)
    if not ok:
        raise ValueError(f"shape must be (rows, cols) or img.shape, whole numbers of at least 0; got {describe(shape)}"
                         if isinstance(shape, (tuple, list)) else
                         f"shape must be a tuple (rows, cols); got {describe(shape)}")
    return int(shape[0]), int(shape[1])


def grid_couplings(shape: Sequence[int], connectivity: int = 4, weight: float = 1.0,
                   img: Any = None, sigma: Optional[float] = None) -> sp.csc_array:
    """Couplings of an image grid, uniform or contrast-sensitive.

    Each pixel is coupled to its 4 or 8 neighbours with ``weight`` (``weight / sqrt(2)``
    on the diagonals of the 8-connected grid); with ``img`` and ``sigma`` each coupling is
    multiplied by ``exp(-d2 / 2)``, ``d2 = sum_c ((img[p, c] - img[q, c]) / sigma) ** 2``,
    so that the labels change more cheaply across the image's edges.

    Parameters
    ----------
    shape : tuple of int
        ``(rows, cols)`` or ``img.shape``.
    connectivity : {4, 8}
    weight : float
        Coupling weight, finite, at least 0.
    img : array_like, optional
        A (rows, cols) or (rows, cols, C) image for contrast weights (give ``sigma`` too).
    sigma : float, optional
        The contrast scale, in the image's units (an integer image is read in [0, 1]).

    Returns
    -------
    W : scipy.sparse.csc_array, shape (N, N)
        Symmetric, N = rows * cols, the pixels in C order.

    Examples
    --------
    >>> import mslabel
    >>> W = mslabel.grid_couplings((2, 3), 4, 1.0)
    >>> W.shape, W.nnz
    ((6, 6), 14)
    """
    rows, cols = _grid_shape(shape)
    if isinstance(connectivity, bool) or connectivity not in (4, 8):
        raise ValueError(f"connectivity must be 4 or 8; got {describe(connectivity)}")
    weight = real_scalar(weight, "weight", lambda x: x >= 0 and math.isfinite(x),
                         "a finite real number of at least 0")
    if (img is None) != (sigma is None):
        raise TypeError("grid_couplings takes img and sigma together, or neither")
    X = None
    if img is not None:
        a = _image(img)
        if a.shape[:2] != (rows, cols):
            raise ValueError(f"img must be a ({rows}, {cols}) image (shape), grey or with channels; got {describe(a)}")
        X = _pixels(a)
        sigma = real_scalar(sigma, "sigma", lambda x: x > 0 and math.isfinite(x), "a finite real number above 0")
        _check_integer_units(a.dtype, None, sigma)
    N = rows * cols
    if connectivity == 4:
        offsets = [(0, -1, 1.0), (-1, 0, 1.0), (1, 0, 1.0), (0, 1, 1.0)]
    else:
        d = 1 / math.sqrt(2)
        offsets = [(-1, -1, d), (0, -1, 1.0), (1, -1, d), (-1, 0, 1.0), (1, 0, 1.0),
                   (-1, 1, d), (0, 1, 1.0), (1, 1, d)]
    if N == 0 or weight == 0:
        return sp.csc_array((N, N), dtype=np.float64)
    r, c = np.divmod(np.arange(N, dtype=np.int64), cols)
    ps, qs, ws = [], [], []
    for dr, dc, w in offsets:
        rq, cq = r + dr, c + dc
        inside = (rq >= 0) & (rq < rows) & (cq >= 0) & (cq < cols)
        p = np.flatnonzero(inside)
        q = rq[inside] * cols + cq[inside]
        value = np.full(p.size, weight * w)
        if X is not None:
            d2 = np.zeros(p.size)
            for ch in range(X.shape[1]):
                d2 = d2 + ((X[p, ch] - X[q, ch]) / sigma) ** 2
            value = value * _core.exp(-d2 / 2)
        ps.append(p)
        qs.append(q)
        ws.append(value)
    W = sp.csc_array((np.concatenate(ws), (np.concatenate(qs), np.concatenate(ps))), shape=(N, N))
    W.sort_indices()
    return W


def image_unary_costs(img: Any, levels: Any, sigma: float) -> np.ndarray:
    """Unary costs of an image: ``U[i, a] = sum_c (img_i[c] - levels[a, c]) ** 2 / (2 sigma ** 2)``.

    Parameters
    ----------
    img : array_like
        A (rows, cols) grey or (rows, cols, C) image.
    levels : array_like
        (L,) grey levels or (L, C) colours, one per label, in the image's units (for an
        integer image in [0, 1], or in its own integer type).
    sigma : float
        The noise's standard deviation, in the same units.

    Returns
    -------
    U : ndarray, shape (rows * cols, L)
        The pixels in C order.

    Examples
    --------
    >>> import numpy as np, mslabel
    >>> mslabel.image_unary_costs(np.array([[0.0, 1.0]]), [0.0, 1.0], 1.0).tolist()
    [[0.0, 0.5], [0.5, 0.0]]
    """
    a = _image(img)
    X = _pixels(a)
    C = X.shape[1]
    lv = _levels(levels, f"an (L,) or (L, {C}) array")
    if lv.ndim == 1 and C == 1:
        lv = lv.reshape(-1, 1)
    if lv.ndim != 2 or lv.shape[1] != C or lv.shape[0] == 0:
        raise ValueError(f"levels must be (L, {C}), one column per channel of img (or (L,) for a grey image); "
                         f"got {describe(lv)}")
    if not np.all(np.isfinite(lv.astype(np.float64))):
        raise ValueError("levels must be finite")
    sigma = real_scalar(sigma, "sigma", lambda x: x > 0 and math.isfinite(x), "a finite real number above 0")
    _check_integer_units(a.dtype, lv, sigma)
    lv = _pixel_values(lv)
    U = np.zeros((X.shape[0], lv.shape[0]))
    with np.errstate(over="ignore", invalid="ignore"):
        for c in range(C):
            U = U + ((X[:, c:c + 1] - lv[:, c]) / sigma) ** 2
        U = U / 2
    if not np.all(np.isfinite(U)):
        raise ValueError(f"sigma = {sigma} is too small for these values: a cost overflows or is NaN")
    return U


def labels_to_image(labels: Any, shape: Sequence[int], levels: Any = None) -> np.ndarray:
    """A labelling back to an image: the labels, or each pixel's level.

    Parameters
    ----------
    labels : array_like of int
        rows * cols labels, the pixels in C order.
    shape : tuple of int
        ``(rows, cols)`` or ``(rows, cols, C)``.
    levels : array_like, optional
        (L,) grey levels or (L, C) colours; an integer array is read in [0, 1].

    Returns
    -------
    ndarray
        (rows, cols) labels without levels; with them (rows, cols) for grey levels,
        (rows, cols, C) for colours.

    Examples
    --------
    >>> import mslabel
    >>> mslabel.labels_to_image([0, 1, 1, 0], (2, 2), [0.0, 0.5]).tolist()
    [[0.0, 0.5], [0.5, 0.0]]
    """
    rows, cols = _grid_shape(shape)
    N = rows * cols
    l = dense_array(labels, "labels", f"an array of {N} labels (rows * cols)")
    if l.size != N:
        raise ValueError(f"labels must hold {N} labels (rows * cols); got {describe(l)}")
    l = l.reshape(-1)
    if l.dtype.kind == "f" and N and not np.all(np.isfinite(l) & (l == np.floor(l))):
        raise ValueError("labels must hold whole labels")
    if levels is None:
        return l.astype(np.int64).reshape(rows, cols)
    lv = _pixel_values(_levels(levels, "an (L,) or (L, C) array"))
    if lv.ndim == 1:
        lv = lv.reshape(-1, 1)
    if lv.ndim != 2 or lv.shape[0] == 0:
        raise ValueError(f"levels must be an (L,) or (L, C) array; got {describe(lv)}")
    if len(shape) == 3 and lv.shape[1] != shape[2]:
        raise ValueError(f"levels must be (L, {shape[2]}), one column per channel (shape[2] = {shape[2]}); "
                         f"got {describe(lv)}")
    L = lv.shape[0]
    if N and (l.min() < 0 or l.max() > L - 1):
        raise ValueError(f"labels must hold whole labels from 0 to {L - 1} (one per level)")
    out = lv[l.astype(np.int64)]
    return out.reshape(rows, cols) if out.shape[1] == 1 and len(shape) == 2 else out.reshape(rows, cols, -1)


# k-means of image_levels, with the arithmetic of the MATLAB/Octave helper: sums in index
# order (cumsum and add.at, not numpy's pairwise sums), ties to the first.
def _sum(x: np.ndarray) -> float:
    return float(np.cumsum(x)[-1]) if x.size else 0.0


def _class_means(X, l, k, levels):
    counts = np.zeros(k)
    np.add.at(counts, l, 1.0)
    sums = np.zeros((k, X.shape[1]))
    np.add.at(sums, l, X)
    levels = levels.copy()
    filled = counts > 0
    levels[filled] = sums[filled] / counts[filled, None]
    return levels


def _nearest_level(X, levels):
    d = np.zeros((X.shape[0], levels.shape[0]))
    for c in range(X.shape[1]):
        d = d + (X[:, c:c + 1] - levels[:, c]) ** 2
    l = np.argmin(d, axis=1)
    return l, _sum(d[np.arange(X.shape[0]), l])


def _lloyd(X, levels, k, max_iterations):
    l, spread = _nearest_level(X, levels)
    iteration = 0
    while iteration < max_iterations:
        iteration += 1
        levels = _class_means(X, l, k, levels)
        following, spread = _nearest_level(X, levels)
        if np.array_equal(following, l):
            break
        l = following
    return levels, l, spread


def _square_distance(X, y):
    d = np.zeros(X.shape[0])
    for c in range(X.shape[1]):
        d = d + (X[:, c] - y[c]) ** 2
    return d


def _farthest_first(X, k):
    mean = np.cumsum(X, axis=0)[-1] / X.shape[0]
    first = int(np.argmin(_square_distance(X, mean)))
    levels = X[[first]].copy()
    d = _square_distance(X, X[first])
    for _ in range(1, k):
        following = int(np.argmax(d))
        levels = np.vstack([levels, X[following]])
        d = np.minimum(d, _square_distance(X, X[following]))
    return levels


def _round(x: np.ndarray) -> np.ndarray:
    # Halves away from zero, as MATLAB's round (numpy's rounds them to even), for x >= 0.
    t = np.trunc(x)
    return t + (x - t >= 0.5)


def image_levels(img: Any, k: int, max_iterations: Union[int, float] = 100) -> Tuple[np.ndarray, np.ndarray]:
    """``k`` grey or colour levels of an image by k-means, started without chance.

    Lloyd's iterations from several deterministic starts (quantiles of each channel and
    of the channels' mean, and a farthest-first choice); the start of least spread wins.
    An image of more than 16384 pixels is clustered on 8192 evenly spaced pixels, then
    every pixel is assigned, the levels averaged over their classes and every pixel
    assigned again.

    Parameters
    ----------
    img : array_like
        A (rows, cols) grey or (rows, cols, C) image.
    k : int
        The number of levels, 1 to rows * cols.
    max_iterations : int or math.inf
        Most Lloyd iterations per start (default 100).

    Returns
    -------
    levels : ndarray
        (k,) grey levels for a grey image, (k, C) colours otherwise, in ascending order
        of their channels' mean, in [0, 1] for an integer image.
    labels : ndarray of int64, shape (rows * cols,)
        Each pixel's nearest level, 0 to k - 1, the pixels in C order.

    Examples
    --------
    >>> import numpy as np, mslabel
    >>> levels, labels = mslabel.image_levels(np.array([[0.1, 0.9], [0.2, 0.8]]), 2)
    >>> levels.round(2).tolist(), labels.tolist()
    ([0.15, 0.85], [0, 1, 0, 1])
    """
    a = _image(img)
    X = _pixels(a)
    n, C = X.shape
    if isinstance(k, bool) or not isinstance(k, numbers.Integral) or not 1 <= k <= n:
        raise (TypeError if not isinstance(k, numbers.Integral) or isinstance(k, bool) else ValueError)(
            f"k must be a whole number from 1 to the number of pixels ({n}); got {describe(k)}")
    if isinstance(max_iterations, bool) or not isinstance(max_iterations, numbers.Real) or not (
            max_iterations == math.inf or (max_iterations >= 0 and max_iterations == math.floor(max_iterations))):
        raise ValueError(f"max_iterations must be a whole number of at least 0, or math.inf; got {describe(max_iterations)}")
    k = int(k)
    scale = 1.0
    _, exponent = np.frexp(np.max(np.abs(X)))
    if exponent > 500:
        scale = float(np.ldexp(1.0, int(exponent) - 1))
        X = X / scale
    sampled = n > 2 ** 14
    Xs = X
    if sampled:
        Xs = X[np.unique(_round(np.linspace(1, n, 2 ** 13))).astype(np.int64) - 1]
    keys = Xs
    if C > 1:
        keys = np.column_stack([np.cumsum(Xs, axis=1)[:, -1] / C, Xs])
    ns = Xs.shape[0]
    best = math.inf
    for s in range(keys.shape[1] + 1):
        if s < keys.shape[1]:
            order = np.argsort(keys[:, s], kind="stable")
            group = np.empty(ns, dtype=np.int64)
            group[order] = np.minimum(k, np.floor(np.arange(ns) * k / ns).astype(np.int64) + 1) - 1
            start = _class_means(Xs, group, k, np.zeros((k, C)))
        else:
            start = _farthest_first(Xs, k)
        candidate, l, spread = _lloyd(Xs, start, k, max_iterations)
        if s == 0 or spread < best:
            best = spread
            levels, labels = candidate, l
    if sampled:
        labels, _ = _nearest_level(X, levels)
        if max_iterations > 0:
            levels = _class_means(X, labels, k, levels)
            labels, _ = _nearest_level(X, levels)
    rank = np.argsort(np.cumsum(levels, axis=1)[:, -1] / C, kind="stable")
    levels = levels[rank] * scale
    relabel = np.empty(k, dtype=np.int64)
    relabel[rank] = np.arange(k)
    labels = relabel[labels]
    return (levels[:, 0].copy() if a.ndim == 2 else levels), labels


def stereo_unary_costs(left: Any, right: Any, disparities: Any, *, cost: str = "absolute",
                       truncation: float = math.inf, outside: Union[str, float] = "nearest") -> np.ndarray:
    """Matching costs of a rectified stereo pair, one label per disparity.

    Pixel (r, c) of ``left`` at disparity d meets pixel (r, c - d) of ``right``; its cost is
    the absolute or squared difference summed over the channels, then truncated at
    ``truncation``. A match outside ``right`` takes its border column (``'nearest'``), or
    the cost ``outside`` as given.

    Parameters
    ----------
    left, right : array_like
        (rows, cols) or (rows, cols, C) images of one shape.
    disparities : array_like of int
        Distinct whole shifts in pixels, one label each.
    cost : {'absolute', 'squared'}
    truncation : float
        Above 0 (default math.inf: none).
    outside : 'nearest' or float

    Returns
    -------
    U : ndarray, shape (rows * cols, D)

    Examples
    --------
    >>> import numpy as np, mslabel
    >>> left = np.array([[0.0, 1.0, 0.0]]); right = np.array([[1.0, 0.0, 0.0]])
    >>> mslabel.stereo_unary_costs(left, right, [0, 1]).tolist()
    [[1.0, 1.0], [1.0, 0.0], [0.0, 0.0]]
    """
    lf = _image(left, "left")
    if lf.size == 0:
        raise ValueError(f"left must be a non-empty image; got {describe(lf)}")
    rt = dense_array(right, "right", f"an image of left's shape {lf.shape}")
    if rt.shape != lf.shape:
        raise ValueError(f"right must be an image of left's shape {lf.shape}; got {describe(rt)}")
    d = dense_array(disparities, "disparities", "a vector of distinct whole numbers")
    df = d.astype(np.float64).reshape(-1)
    if d.ndim > 1 and sum(s > 1 for s in d.shape) > 1 or not np.all(np.isfinite(df)) or \
            np.any(df != np.floor(df)) or np.unique(df).size != df.size or df.size == 0:
        raise ValueError(f"disparities must be a vector of distinct whole numbers (the shifts in pixels); got {describe(d)}")
    if cost not in ("absolute", "squared"):
        raise ValueError(f"cost must be 'absolute' or 'squared'; got {describe(cost)}")
    squared = cost == "squared"
    truncation = real_scalar(truncation, "truncation", lambda x: x > 0, "a real number above 0 (math.inf for none)")
    if not (isinstance(outside, str) and outside == "nearest"):
        outside = real_scalar(outside, "outside", lambda x: x >= 0 and math.isfinite(x),
                              "'nearest' or a finite cost of at least 0")
    rows, cols = lf.shape[:2]
    C = 1 if lf.ndim == 2 else lf.shape[2]
    for image in (lf, rt):
        if image.dtype.kind in "iu" and math.isfinite(truncation) and truncation > C:
            info = np.iinfo(image.dtype)
            span = float(int(info.max) - int(info.min))
            raise ValueError(f"truncation must be at most {C} (C, the largest cost) with a {image.dtype} image, "
                             f"read in [0, 1]; got {truncation}: for a cost in grey levels pass "
                             f"{truncation} / {span ** (1 + squared):g} = {truncation / span ** (1 + squared):.4g}")
    L3 = _pixel_values(lf).reshape(rows, cols, C)
    R3 = _pixel_values(rt).reshape(rows, cols, C)
    if not np.all(np.isfinite(L3)):
        raise ValueError("left must hold finite values; it holds NaN or inf")
    if not np.all(np.isfinite(R3)):
        raise ValueError("right must hold finite values; it holds NaN or inf")
    U = np.zeros((rows * cols, df.size))
    for a, shift in enumerate(df):
        source = np.arange(cols) - shift
        off = (source < 0) | (source > cols - 1)
        source = np.clip(source, 0, cols - 1).astype(np.int64)
        total = np.zeros((rows, cols))
        for ch in range(C):
            e = L3[:, :, ch] - R3[:, source, ch]
            total = total + (e ** 2 if squared else np.abs(e))
        total = np.minimum(total, truncation)
        if not isinstance(outside, str):
            total[:, off] = outside
        U[:, a] = total.reshape(-1)
    return U


def pair_cost_matrix(kind: str, L: int, *, weight: float = 1.0, truncation: Optional[float] = None) -> np.ndarray:
    """The (L, L) pair costs of a standard prior, for ``V``.

    ``d = |a - b|``: ``'potts'`` ``d > 0``, ``'linear'`` ``d``, ``'quadratic'`` ``d ** 2``;
    ``'truncated linear'`` and ``'truncated quadratic'`` cap them at ``truncation``; all
    multiplied by ``weight``.

    Examples
    --------
    >>> import mslabel
    >>> mslabel.pair_cost_matrix('truncated linear', 4, truncation=2).tolist()
    [[0.0, 1.0, 2.0, 2.0], [1.0, 0.0, 1.0, 2.0], [2.0, 1.0, 0.0, 1.0], [2.0, 2.0, 1.0, 0.0]]
    """
    kinds = ("potts", "linear", "truncated linear", "quadratic", "truncated quadratic")
    if kind not in kinds:
        raise ValueError(f"kind must be one of {', '.join(map(repr, kinds))}; got {describe(kind)}")
    if isinstance(L, bool) or not isinstance(L, numbers.Integral) or L < 1:
        raise (ValueError if isinstance(L, numbers.Integral) and not isinstance(L, bool) else TypeError)(
            f"L must be a whole number of at least 1 (the labels); got {describe(L)}")
    weight = real_scalar(weight, "weight", lambda x: x >= 0 and math.isfinite(x), "a finite real number of at least 0")
    truncated = kind.startswith("truncated")
    if truncated and truncation is None:
        raise ValueError(f"kind {kind!r} needs truncation: pass pair_cost_matrix({kind!r}, {L}, truncation=T)")
    if not truncated and truncation is not None:
        raise ValueError(f"truncation applies to 'truncated linear' and 'truncated quadratic', not to {kind!r}")
    i = np.arange(1, int(L) + 1, dtype=np.float64)
    d = np.abs(i[:, None] - i[None, :])
    V = (d > 0).astype(np.float64) if kind == "potts" else d if "linear" in kind else d ** 2
    if truncated:
        V = np.minimum(V, real_scalar(truncation, "truncation", lambda x: x > 0, "a real number above 0 (math.inf for none)"))
    return weight * V
