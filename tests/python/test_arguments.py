"""The forms the arguments may take (layouts of U, formats and index types of W) and the
table of hostile ones: each refused with a TypeError or a ValueError that names the
argument, never a crash."""

import math

import numpy as np
import pytest
import scipy.sparse as sp

import mslabel


@pytest.fixture(scope="module")
def problem():
    rng = np.random.default_rng(3)
    img = np.kron(rng.integers(0, 3, (4, 4)), np.ones((6, 6))) / 2 + 0.4 * rng.standard_normal((24, 24))
    U = mslabel.image_unary_costs(img, [0.0, 0.5, 1.0], 0.4)
    W = mslabel.grid_couplings(img.shape, 8, 1.0, img, 0.5)
    V = mslabel.pair_cost_matrix("truncated linear", 3, truncation=1.5)
    return U, sp.csc_array(W), V


def unsorted_csc(W):
    # The same matrix with each column's rows stored in descending order.
    W = sp.csc_array(W)
    order = np.concatenate([np.arange(W.indptr[j + 1] - 1, W.indptr[j] - 1, -1) for j in range(W.shape[1])])
    return sp.csc_array((W.data[order], W.indices[order], W.indptr), shape=W.shape)


def split_duplicates(W):
    # The same matrix in COO with every entry stored as two halves.
    C = sp.coo_array(W)
    return sp.coo_array((np.concatenate([C.data / 2, C.data / 2]),
                         (np.concatenate([C.row, C.row]), np.concatenate([C.col, C.col]))), shape=C.shape)


def int32_csc(W):
    W = sp.csc_array(W)
    return sp.csc_array((W.data, W.indices.astype(np.int32), W.indptr.astype(np.int32)), shape=W.shape)


def int64_csr(W):
    W = sp.csr_array(W)
    return sp.csr_array((W.data, W.indices.astype(np.int64), W.indptr.astype(np.int64)), shape=W.shape)


FORMS = [
    ("U in C order", lambda U: np.ascontiguousarray(U), lambda W: W),
    ("U in Fortran order", lambda U: np.asfortranarray(U), lambda W: W),
    ("U strided", lambda U: np.repeat(U, 2, axis=1)[:, ::2], lambda W: W),
    ("U as lists", lambda U: U.tolist(), lambda W: W),
    ("W csr_matrix", lambda U: U, lambda W: sp.csr_matrix(W)),
    ("W coo with duplicates", lambda U: U, split_duplicates),
    ("W csc unsorted", lambda U: U, unsorted_csc),
    ("W csc int32", lambda U: U, int32_csc),
    ("W csr int64", lambda U: U, int64_csr),
    ("W lil", lambda U: U, lambda W: sp.lil_matrix(W)),
    ("W dok", lambda U: U, lambda W: sp.dok_matrix(W)),
    ("W bsr", lambda U: U, lambda W: sp.bsr_matrix(W)),
]


@pytest.mark.parametrize("potts", [True, False], ids=["potts", "V"])
@pytest.mark.parametrize("name, form_U, form_W", FORMS, ids=[f[0] for f in FORMS])
def test_forms_give_the_same_labels(problem, potts, name, form_U, form_W):
    U, W, V = problem
    V = None if potts else V
    want, info = mslabel.multiscale_labeling(U, W, V=V, seed=4)
    U2, W2 = form_U(U), form_W(W)
    before = sp.coo_array(W2).toarray() if sp.issparse(W2) else None
    got, info2 = mslabel.multiscale_labeling(U2, W2, V=V, seed=4)
    assert np.array_equal(got, want) and info2.energy == info.energy
    assert mslabel.label_energy(U2, W2, got, V) == mslabel.label_energy(U, W, want, V)
    assert np.array_equal(sp.coo_array(W2).toarray(), before)  # the caller's W untouched


def malformed(kind):
    """A small valid symmetric W, then broken in one way, as a user's code may break it."""
    W = sp.csr_matrix(np.array([[0, 1.0, 0], [1.0, 0, 2.0], [0, 2.0, 0]]))
    if kind == "indptr decreasing":
        W.indptr = np.array([0, 2, 1, 4], dtype=W.indptr.dtype)
    elif kind == "indptr too short":
        W.indptr = W.indptr[:-1]
    elif kind == "indptr past the entries":
        W.indptr = np.array([0, 1, 3, 9], dtype=W.indptr.dtype)
    elif kind == "index out of range":
        W.indices = W.indices.copy()
        W.indices[0] = 7
    elif kind == "negative index":
        W.indices = W.indices.copy()
        W.indices[1] = -1
    elif kind == "data too short":
        W.data = W.data[:2]
    elif kind == "coo row out of range":
        W = sp.coo_matrix(W)
        W.row = W.row.copy()
        W.row[0] = 3
    elif kind == "coo lengths differ":
        W = sp.coo_matrix(W)
        W.col = W.col[:-1]
    elif kind == "float indices":
        W.indices = W.indices.astype(np.float64)
    return W


U3 = np.zeros((3, 2))
HOSTILE = [
    # (arguments, exception, words the message must hold)
    ({"U": "costs"}, TypeError, "U"),
    ({"U": np.zeros((3, 2), dtype=complex)}, TypeError, "U"),
    ({"U": np.array([[0.0, "a"]], dtype=object)}, TypeError, "U"),
    ({"U": np.zeros(3)}, ValueError, "(N, L)"),
    ({"U": np.zeros((3, 2, 1))}, ValueError, "(N, L)"),
    ({"U": sp.csr_matrix(U3)}, TypeError, "dense"),
    ({"U": np.zeros((2, 3))}, ValueError, "transposed"),
    ({"U": np.array([[0, 1], [np.nan, 0], [0, 0]])}, ValueError, "U[1, 0]"),
    ({"U": np.array([[0, 1], [0, -np.inf], [0, 0]])}, ValueError, "U[1, 1]"),
    ({"U": np.array([[0, 1], [np.inf, np.inf], [0, 0]])}, ValueError, "row 1"),
    ({"U": np.zeros((3, 0))}, ValueError, "U"),
    ({"W": np.eye(3)}, TypeError, "scipy.sparse"),
    ({"W": sp.csr_matrix((4, 4))}, ValueError, "(3, 3)"),
    ({"W": sp.csr_matrix(np.eye(3, dtype=complex))}, TypeError, "real"),
    ({"W": sp.csr_matrix(np.array([[0, 1.0, 0], [0, 0, 0], [0, 0, 0]]))}, ValueError, "symmetric"),
    ({"W": sp.csr_matrix(np.array([[0, -1.0, 0], [-1.0, 0, 0], [0, 0, 0]]))}, ValueError, "negative"),
    ({"W": sp.csr_matrix(np.array([[0, np.nan, 0], [np.nan, 0, 0], [0, 0, 0]]))}, ValueError, "not finite"),
    ({"W": sp.csr_matrix(np.array([[0, np.inf, 0], [np.inf, 0, 0], [0, 0, 0]]))}, ValueError, "not finite"),
] + [({"W": malformed(kind)}, ValueError, "W") for kind in (
    "indptr decreasing", "indptr too short", "indptr past the entries", "index out of range",
    "negative index", "data too short", "coo row out of range", "coo lengths differ", "float indices")] + [
    ({"V": np.zeros((3, 3))}, ValueError, "(L, L)"),
    ({"V": np.array([[0, 1.0], [2.0, 0]])}, ValueError, "symmetric"),
    ({"V": np.array([[0, np.inf], [np.inf, 0]])}, ValueError, "finite"),
    ({"V": "potts"}, TypeError, "V"),
    ({"beta": 0}, ValueError, "beta"),
    ({"beta": 1.0}, ValueError, "beta"),
    ({"beta": math.nan}, ValueError, "beta"),
    ({"beta": "0.3"}, TypeError, "beta"),
    ({"maxD": 0}, ValueError, "maxD"),
    ({"maxD": math.inf}, ValueError, "maxD"),
    ({"seed": -1}, ValueError, "seed"),
    ({"seed": 2 ** 64}, ValueError, "seed"),
    ({"seed": 1.5}, ValueError, "seed"),
    ({"seed": True}, TypeError, "seed"),
    ({"cycles": 0}, ValueError, "cycles"),
    ({"sweeps": -1}, ValueError, "sweeps"),
    ({"firstSweeps": 2.5}, ValueError, "firstSweeps"),
    ({"minGain": -0.1}, ValueError, "minGain"),
    ({"minGain": math.inf}, ValueError, "minGain"),
    ({"order": "sorted"}, ValueError, "order"),
    ({"order": [0, 0, 1]}, ValueError, "permutation"),
    ({"order": [1, 2, 3]}, ValueError, "permutation"),
    ({"init": [0, 1]}, ValueError, "init"),
    ({"init": [0, 1, 2]}, ValueError, "init[2]"),
    ({"init": [0, 0.5, 1]}, ValueError, "init[1]"),
    ({"init": [-1, 0, 0]}, ValueError, "init[0]"),
    ({"verbose": 1}, TypeError, "verbose"),
    ({"progress": 5}, TypeError, "progress"),
]


@pytest.mark.parametrize("arguments, error, words", HOSTILE, ids=[f"{i}-{list(a)[0]}" for i, (a, _, _) in enumerate(HOSTILE)])
def test_hostile_arguments_are_refused(arguments, error, words):
    call = {"U": np.array([[0.0, 1.0], [1.0, 0.0], [0.0, 1.0]]),
            "W": sp.csr_matrix(np.array([[0, 1.0, 0], [1.0, 0, 2.0], [0, 2.0, 0]]))}
    call.update(arguments)
    U, W = call.pop("U"), call.pop("W")
    with pytest.raises(error) as caught:
        mslabel.multiscale_labeling(U, W, **call)
    assert words in str(caught.value)


@pytest.mark.parametrize("function", ["icm_sweeps", "label_energy"])
@pytest.mark.parametrize("labels, error, words", [
    ([0, 1], ValueError, "labels"),
    ([0, 1, 2], ValueError, "labels"),
    ([0, np.nan, 1], ValueError, "labels"),
    ("012", TypeError, "labels"),
])
def test_hostile_labels_are_refused(function, labels, error, words):
    U = np.array([[0.0, 1.0], [1.0, 0.0], [0.0, 1.0]])
    W = sp.csr_matrix(np.array([[0, 1.0, 0], [1.0, 0, 2.0], [0, 2.0, 0]]))
    with pytest.raises(error) as caught:
        getattr(mslabel, function)(U, W, labels)
    assert words in str(caught.value)


@pytest.mark.parametrize("call, error, words", [
    (lambda: mslabel.grid_couplings((3,), 4, 1.0), ValueError, "shape"),
    (lambda: mslabel.grid_couplings((3, 3), 6, 1.0), ValueError, "connectivity"),
    (lambda: mslabel.grid_couplings((3, 3), 4, -1.0), ValueError, "weight"),
    (lambda: mslabel.grid_couplings((3, 3), 4, 1.0, np.zeros((3, 3))), TypeError, "sigma"),
    (lambda: mslabel.grid_couplings((3, 3), 4, 1.0, np.zeros((3, 4)), 0.1), ValueError, "img"),
    (lambda: mslabel.grid_couplings((3, 3), 4, 1.0, np.zeros((3, 3), np.uint8), 20), ValueError, "20 / 255"),
    (lambda: mslabel.image_unary_costs(np.zeros((3, 3)), [[0, 1]], 0.1), ValueError, "levels"),
    (lambda: mslabel.image_unary_costs(np.zeros((3, 3), np.uint8), [0, 128, 255], 0.1), ValueError, "levels / 255"),
    (lambda: mslabel.image_unary_costs(np.full((3, 3), np.nan), [0, 1], 0.1), ValueError, "finite"),
    (lambda: mslabel.image_unary_costs(np.zeros((3, 3)), [0, 1], 1e-300), ValueError, "sigma"),
    (lambda: mslabel.image_levels(np.zeros((3, 3)), 10), ValueError, "k"),
    (lambda: mslabel.labels_to_image([0, 1, 2], (2, 2)), ValueError, "4 labels"),
    (lambda: mslabel.labels_to_image([0, 1, 2, 3], (2, 2), [0.0, 1.0]), ValueError, "0 to 1"),
    (lambda: mslabel.stereo_unary_costs(np.zeros((2, 3)), np.zeros((2, 4)), [0, 1]), ValueError, "right"),
    (lambda: mslabel.stereo_unary_costs(np.zeros((2, 3)), np.zeros((2, 3)), [0, 0]), ValueError, "disparities"),
    (lambda: mslabel.stereo_unary_costs(np.zeros((2, 3)), np.zeros((2, 3)), [0, 1], cost="huber"), ValueError, "cost"),
    (lambda: mslabel.pair_cost_matrix("cubic", 3), ValueError, "kind"),
    (lambda: mslabel.pair_cost_matrix("truncated linear", 3), ValueError, "truncation"),
    (lambda: mslabel.pair_cost_matrix("potts", 0), ValueError, "L"),
])
def test_helpers_refuse_hostile_arguments(call, error, words):
    with pytest.raises(error) as caught:
        call()
    assert words in str(caught.value)


def test_random_sparse_structures_never_crash():
    # Compressed and coordinate structures with random lengths, index values and data, set
    # on the matrix after scipy's own checks: each call either runs or raises a ValueError
    # or a TypeError, and never reads out of bounds (which would end this process).
    rng = np.random.default_rng(11)
    U = rng.random((6, 3))
    outcomes = set()
    for trial in range(400):
        W = sp.csr_matrix(np.ones((6, 6)) - np.eye(6)) if trial % 2 else sp.coo_matrix(np.ones((6, 6)))
        count = int(rng.integers(0, 40))
        values = rng.integers(-3, 12, size=count)
        if W.format == "csr":
            W.indptr = np.sort(rng.integers(-2, 40, size=int(rng.integers(0, 9)))).astype(np.int32)
            W.indices = values.astype(rng.choice([np.int32, np.int64]))
        else:
            W.row, W.col = values.astype(np.int32), rng.integers(-3, 12, size=int(rng.integers(0, 40))).astype(np.int32)
        W.data = rng.random(int(rng.integers(0, 40)))
        try:
            mslabel.multiscale_labeling(U, W, cycles=1)
            outcomes.add("ran")
        except (ValueError, TypeError):
            outcomes.add("refused")
    assert "refused" in outcomes


@pytest.mark.parametrize("make, in_place", [
    (lambda U: np.ascontiguousarray(U), True),
    (lambda U: np.asfortranarray(U), True),
    (lambda U: U.astype(np.float32), False),
    (lambda U: np.repeat(U, 2, axis=1)[:, ::2], False),
])
def test_float64_costs_in_either_order_are_read_in_place(problem, make, in_place):
    from mslabel import _arguments

    U = make(problem[0])
    read = _arguments.unary_costs(U)
    assert np.shares_memory(read, U) == in_place
    assert read.flags.c_contiguous or read.flags.f_contiguous
