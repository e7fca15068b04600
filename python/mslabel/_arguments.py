"""The tests of the arguments: each turns a user's value into the form the native module
reads, once, or raises a TypeError (the wrong kind of value) or a ValueError (the right
kind, the wrong shape or values) that names the argument, what was expected and what
came."""

from __future__ import annotations

import math
import numbers
from typing import Any, Optional, Tuple

import numpy as np
import scipy.sparse as sp

_NUMERIC_KINDS = "biuf"


def describe(x: Any) -> str:
    """A short description of a value for an error message."""
    if sp.issparse(x):
        return f"a scipy.sparse {type(x).__name__} of shape {x.shape} and dtype {x.dtype}"
    if isinstance(x, np.ndarray):
        return f"an array of shape {x.shape} and dtype {x.dtype}"
    if isinstance(x, (bool, numbers.Number, str)) or x is None:
        return f"{type(x).__name__} {x!r}"
    return f"a {type(x).__name__}"


def dense_array(x: Any, name: str, what: str) -> np.ndarray:
    """x as a numpy array of real numbers (not yet converted), or a TypeError."""
    if sp.issparse(x):
        raise TypeError(f"{name} must be {what}, a dense array; got {describe(x)}")
    try:
        a = np.asarray(x)
    except (ValueError, TypeError) as e:
        raise TypeError(f"{name} must be {what}; got {describe(x)} that numpy cannot read ({e})") from None
    if a.dtype.kind not in _NUMERIC_KINDS:
        raise TypeError(f"{name} must be {what} of real numbers; got {describe(a)}")
    return a


def unary_costs(U: Any, name: str = "U") -> np.ndarray:
    """U as a float64 (N, L) array in C or Fortran order, without a copy when it is one."""
    a = dense_array(U, name, "an (N, L) array")
    if a.ndim != 2:
        raise ValueError(f"{name} must be an (N, L) array, one row per node; got {describe(a)}")
    order = "F" if a.flags.f_contiguous and not a.flags.c_contiguous else "C"
    return np.asarray(a, dtype=np.float64, order=order)


def pair_costs(V: Any, L: int) -> Optional[np.ndarray]:
    """V as a float64 (L, L) array in Fortran order, or None for Potts."""
    if V is None:
        return None
    a = dense_array(V, "V", f"an (L, L) array (L = {L})")
    if a.shape != (L, L):
        raise ValueError(f"V must be an (L, L) array, L = U.shape[1] = {L}; got {describe(a)}")
    return np.asarray(a, dtype=np.float64, order="F")


def _check_compressed(W: Any) -> None:
    # The structure of a csr, csc or bsr matrix, tested before scipy's own compiled
    # routines read it.
    major = W.shape[0] if W.format == "csr" else W.shape[1]
    minor = W.shape[1] if W.format == "csr" else W.shape[0]
    if W.format == "bsr":
        R, C = W.blocksize
        major, minor = W.shape[0] // R, W.shape[1] // C
    indptr, indices = np.asarray(W.indptr), np.asarray(W.indices)
    if indptr.ndim != 1 or indices.ndim != 1 or indptr.dtype.kind not in "iu" or indices.dtype.kind not in "iu":
        raise ValueError(f"W's indptr and indices must be 1-D integer arrays; got {describe(indptr)} and {describe(indices)}")
    if indptr.size != major + 1:
        raise ValueError(f"W's indptr must hold {major + 1} entries for its shape {W.shape}; it holds {indptr.size}")
    if indptr[0] != 0 or np.any(np.diff(indptr.astype(np.int64)) < 0):
        raise ValueError("W's indptr must start at 0 and never decrease")
    nnz = int(indptr[-1])
    data = np.asarray(W.data)
    if nnz > indices.size or nnz > data.shape[0]:
        raise ValueError(f"W's indptr ends at {nnz}, past its {indices.size} indices or {data.shape[0]} values")
    if nnz and (indices[:nnz].min() < 0 or indices[:nnz].max() >= minor):
        raise ValueError(f"W's indices must lie in [0, {minor}); they run from {indices[:nnz].min()} to {indices[:nnz].max()}")


def _check_coo(W: Any) -> None:
    row, col, data = np.asarray(W.row), np.asarray(W.col), np.asarray(W.data)
    if row.ndim != 1 or col.ndim != 1 or row.dtype.kind not in "iu" or col.dtype.kind not in "iu":
        raise ValueError(f"W's row and col must be 1-D integer arrays; got {describe(row)} and {describe(col)}")
    if not (row.size == col.size == data.size):
        raise ValueError(f"W's row, col and data must be of one length; got {row.size}, {col.size} and {data.size}")
    for axis, idx in (("row", row), ("col", col)):
        if idx.size and (idx.min() < 0 or idx.max() >= W.shape[0 if axis == "row" else 1]):
            raise ValueError(f"W's {axis} indices must lie in [0, {W.shape[0 if axis == 'row' else 1]}); "
                             f"they run from {idx.min()} to {idx.max()}")


def couplings(W: Any, N: int, U_shape: Optional[Tuple[int, int]] = None
              ) -> Tuple[np.ndarray, np.ndarray, np.ndarray]:
    """W as canonical CSC (rows ascending in every column, duplicates summed): indptr and
    indices as int64, data as float64. The caller's matrix is left as it was."""
    if not sp.issparse(W):
        raise TypeError(f"W must be a scipy.sparse matrix or array of shape ({N}, {N}); got {describe(W)}")
    if W.shape != (N, N):
        hint = ""
        if U_shape is not None and U_shape[1] == W.shape[0] and W.shape[0] == W.shape[1]:
            hint = ": U looks transposed (pass U.T)"
        raise ValueError(f"W must be of shape ({N}, {N}), N = U.shape[0]; got {describe(W)}{hint}")
    if np.dtype(W.dtype).kind not in _NUMERIC_KINDS:
        raise TypeError(f"W must hold real numbers; got {describe(W)}")
    fmt = W.format
    try:
        if fmt in ("csr", "csc", "bsr"):
            _check_compressed(W)
        elif fmt == "coo":
            _check_coo(W)
        if fmt == "csc":
            nnz = int(W.indptr[-1])
            C = W if nnz == W.indices.size and W.has_canonical_format else None
            if C is None:
                C = sp.csc_matrix((np.asarray(W.data[:nnz]), np.asarray(W.indices[:nnz]), np.asarray(W.indptr)),
                                  shape=W.shape, copy=True)
        else:
            C = sp.csc_matrix(W.tocoo() if fmt not in ("csr", "coo") else W)
        if not C.has_canonical_format:
            C.sum_duplicates()
    except (IndexError, ValueError, TypeError, OverflowError) as e:
        raise ValueError(f"W must be a well-formed sparse matrix; its {fmt} structure is not ({e})") from None
    return (np.asarray(C.indptr, dtype=np.int64), np.asarray(C.indices, dtype=np.int64),
            np.asarray(C.data, dtype=np.float64))


def labels(x: Any, N: int, L: int, name: str) -> np.ndarray:
    """N labels from 0 to L - 1 as int64."""
    a = dense_array(x, name, f"an array of N = {N} labels")
    if a.size != N:
        raise ValueError(f"{name} must hold N = {N} labels, one per node; got {describe(a)}")
    a = a.reshape(-1)
    if a.dtype.kind == "f":
        bad = np.flatnonzero(~np.isfinite(a) | (a != np.floor(a)) | (a < 0) | (a > L - 1)) if N else []
    else:
        bad = np.flatnonzero((a < 0) | (a > L - 1))
    if len(bad):
        raise ValueError(f"{name} must hold whole labels from 0 to {L - 1}; {name}[{bad[0]}] is {a[bad[0]]}")
    return np.ascontiguousarray(a, dtype=np.int64)


def count(x: Any, name: str, least: int, unlimited: bool) -> Any:
    """A whole number of at least `least` (or math.inf where `unlimited`)."""
    more = ", or math.inf" if unlimited else ""
    expected = f"{name} must be a whole number of at least {least}{more}"
    if isinstance(x, (bool, np.bool_)) or not isinstance(x, numbers.Real):
        raise TypeError(f"{expected}; got {describe(x)}")
    if isinstance(x, numbers.Integral):
        ok = int(x) >= least
    else:
        v = float(x)
        ok = (v == math.inf and unlimited) or (math.isfinite(v) and v == math.floor(v) and v >= least)
    if not ok:
        raise ValueError(f"{expected}; got {describe(x)}")
    return x


def native_count(x: Any, unlimited_value: int) -> int:
    """A count as the native module takes it: math.inf (and 2^64 up) as no limit."""
    if x == math.inf or x >= 2 ** 64:
        return unlimited_value
    return int(x)


def real_scalar(x: Any, name: str, test, expected: str) -> float:
    """A real number that passes `test`."""
    if not isinstance(x, numbers.Real) or isinstance(x, (bool, np.bool_)):
        raise TypeError(f"{name} must be {expected}; got {describe(x)}")
    v = float(x)
    if not test(v):
        raise ValueError(f"{name} must be {expected}; got {describe(x)}")
    return v


def flag(x: Any, name: str) -> bool:
    if not isinstance(x, (bool, np.bool_)):
        raise TypeError(f"{name} must be True or False; got {describe(x)}")
    return bool(x)
