"""The multiscale method, ICM alone and the energy of a labelling, over the native core."""

from __future__ import annotations

import math
import sys
import warnings
from dataclasses import dataclass, field
from typing import Any, Callable, Dict, List, Optional, Tuple, Union

import numpy as np

from . import _arguments as args
from . import _core

# The phases whose seconds the core keeps, in its order.
_PHASES = ("label_sweeps", "label_energy", "anchors_from_couplings", "assign_to_anchors",
           "aggregate_costs", "aggregate_couplings", "ThinColumns", "coarsening")


class SweepCycleWarning(RuntimeWarning):
    """Sweeps under no limit came back to an earlier labelling and were stopped there."""


@dataclass
class LevelRecord:
    """One level of one cycle, as the run reports it (``info.levels`` and ``progress``).

    Cycles and levels are counted from 1, the finest level being level 1, as in the
    MATLAB/Octave driver. Energies are of the level's own problem.
    """

    cycle: int
    level: int
    nodes: int
    coarseNodes: int
    interpolationEntries: int
    energyIn: float
    preSweeps: int
    energyCarried: float
    energyBefore: float
    energyAfter: float
    sweeps: int
    preVisits: int
    visits: int
    time: Dict[str, float] = field(repr=False)


@dataclass
class LabelingInfo:
    """What a run of :func:`multiscale_labeling` reports.

    Attributes
    ----------
    energyStart : float
        Energy of the starting labelling.
    energy : float
        Energy of the labels returned.
    cycles : int
        Cycles made.
    levels : list of LevelRecord
        One record per level of every cycle, finest first within a cycle.
    time : dict
        Seconds in total (``total``), in each native kernel, in the rest of building the
        coarse problems (``coarsening``) and the rest (``other``).
    trace : ndarray
        With ``trace=True``, rows ``[cycle, sweeps, energy]`` of the finest level; else
        of shape (0, 3).
    visits : ndarray
        Rows ``[cycle, level, preVisits, visits]``, one per record of ``levels``.
    stopped : bool
        True when ``progress`` asked the run to stop.
    """

    energyStart: float
    energy: float
    cycles: int
    levels: List[LevelRecord]
    time: Dict[str, float]
    trace: np.ndarray
    visits: np.ndarray
    stopped: bool = False


def _routine_seconds(seconds, potts: bool) -> Dict[str, float]:
    # Each phase under the name of the routine that is its building block, as the driver's.
    t = {"uniform_label_sweep": 0.0, "matrix_label_sweep": 0.0, "ThinColumns": seconds[6],
         "label_energy": seconds[1], "anchors_from_couplings": seconds[2],
         "assign_to_anchors": seconds[3], "aggregate_costs": seconds[4],
         "aggregate_couplings": seconds[5], "label_sweeps": seconds[0]}
    t["uniform_label_sweep" if potts else "matrix_label_sweep"] = seconds[0]
    return t


def _record(row, potts: bool) -> LevelRecord:
    return LevelRecord(*row[:13], time=_routine_seconds(row[13], potts))


def _explain(error: ValueError, U, V, W, N: int, L: int) -> ValueError:
    """The core's refusal, with the entry at fault named."""
    text = str(error)
    what = text.split(":", 1)[0]
    if what == "U":
        bad = np.isnan(U) | (U == -np.inf)
        if bad.any():
            i, a = np.argwhere(bad)[0]
            return ValueError(f"U must hold no NaN and no -inf; U[{i}, {a}] is {U[i, a]}")
        i = int(np.flatnonzero(np.all(U == np.inf, axis=1))[0]) if N else 0
        if L == 0:
            return ValueError(f"U must have at least one label (column); got {args.describe(U)}")
        return ValueError(f"U must allow each node a label below +inf; row {i} is +inf throughout")
    if what == "W":
        fault = _core.coupling_fault(*W, N)
        if fault is not None:
            kind, r, c = fault
            at = f"W[{r}, {c}]"
            if kind == "asymmetric":
                return ValueError(f"W must be symmetric; {at} differs from W[{c}, {r}]")
            return ValueError(f"W must be finite and non-negative; {at} is {kind}")
    if what == "V":
        bad = np.argwhere(~np.isfinite(V) | (V != V.T))
        if len(bad):
            a, b = bad[0]
            return ValueError(f"V must be finite and symmetric; V[{a}, {b}] is {V[a, b]} and V[{b}, {a}] is {V[b, a]}")
    if what == "order":
        return ValueError(f"order must be 'random', 'natural' or a permutation of 0 to N - 1 (N = {N})")
    return ValueError(text)


def _order(order: Any, N: int) -> Tuple[int, Optional[np.ndarray]]:
    if isinstance(order, str):
        if order not in ("random", "natural"):
            raise ValueError(f"order must be 'random', 'natural' or a permutation of 0 to N - 1 (N = {N}); got {order!r}")
        return (0 if order == "random" else 1), None
    a = args.dense_array(order, "order", f"'random', 'natural' or a permutation of 0 to N - 1 (N = {N})")
    if a.ndim != 1 or a.size != N or not np.array_equal(np.sort(a), np.arange(N)):
        raise ValueError(f"order must be 'random', 'natural' or a permutation of 0 to N - 1 (N = {N}); got {args.describe(a)}")
    return 2, np.ascontiguousarray(a, dtype=np.int64)


def _progress_printer() -> Callable[[LevelRecord], None]:
    # A bar by tqdm when it is installed, else a line that is rewritten in place.
    try:
        from tqdm.auto import tqdm  # type: ignore
    except ImportError:
        tqdm = None
    if tqdm is not None:
        bar = tqdm(unit="level", desc="mslabel", leave=False)

        def step(r: LevelRecord) -> None:
            bar.update(1)
            bar.set_postfix(cycle=r.cycle, level=r.level, energy=f"{r.energyAfter:.6g}")

        step.close = bar.close  # type: ignore[attr-defined]
        return step

    def line(r: LevelRecord) -> None:
        sys.stderr.write(f"\rmslabel: cycle {r.cycle}, level {r.level:2d}, energy {r.energyAfter:.6g}   ")
        sys.stderr.flush()

    line.close = lambda: (sys.stderr.write("\n"), sys.stderr.flush())  # type: ignore[attr-defined]
    return line


def _verbose_line(r: LevelRecord) -> None:
    g = lambda x: "NaN" if math.isnan(x) else f"{x:.6g}"  # noqa: E731
    print(f"cycle {r.cycle} level {r.level:2d}: {r.nodes:8d} nodes, {r.coarseNodes:8d} coarse, "
          f"energy in {g(r.energyIn)}, {r.preSweeps} first sweeps, carried {g(r.energyCarried)}, "
          f"before {g(r.energyBefore)}, after {g(r.energyAfter)} in {r.sweeps} sweeps")


def _problem(U: Any, W: Any, V: Any):
    u = args.unary_costs(U)
    N, L = u.shape
    w = args.couplings(W, N, u.shape)
    v = args.pair_costs(V, L)
    return u, w, v, N, L


def multiscale_labeling(
    U: Any,
    W: Any,
    *,
    V: Any = None,
    beta: float = 0.3,
    maxD: int = 1,
    order: Union[str, Any] = "random",
    seed: int = 0,
    minNodes: int = 100,
    maxLevels: int = 30,
    sweeps: Union[int, float] = 50,
    firstSweeps: Union[int, float, None] = None,
    downSweeps: Union[int, float, None] = None,
    upSweeps: Union[int, float, None] = None,
    lastSweeps: Union[int, float, None] = None,
    cycles: int = 4,
    minGain: float = 0.0,
    init: Any = None,
    resume: bool = False,
    closeLabels: float = 0.0,
    threads: int = 1,
    verbose: bool = False,
    trace: bool = False,
    progress: Union[None, bool, Callable[[LevelRecord], Any]] = None,
) -> Tuple[np.ndarray, LabelingInfo]:
    """Multiscale minimisation of a discrete labelling energy.

    Labels the N nodes of a graph with labels 0 to L - 1 so as to lower the Potts energy
    ``E(l) = sum_i U[i, l[i]] + sum_{i<j} W[i, j] * (l[i] != l[j])``, or with ``V`` given
    ``sum_i U[i, l[i]] + sum_{i<j} W[i, j] * V[l[i], l[j]]``. A cycle runs ICM sweeps at
    the finest level, builds a pyramid of ever coarser problems from the couplings, sweeps
    at the coarsest and carries the labels down again, sweeping at every finer level; the
    better labelling is kept at each step. The method, its options and its records are
    those of the MATLAB/Octave driver ``multiscale_labeling``, and the same problem,
    options and seed give the same labels (Octave's minus one) and the same energies.

    Parameters
    ----------
    U : array_like, shape (N, L)
        Unary costs, one row per node: ``U[i, a]`` is the cost of label ``a`` at node
        ``i``. ``+inf`` forbids a label; NaN and ``-inf`` are refused, and so is a row of
        ``+inf`` alone. A float64 array in C or Fortran order is read in place; any other
        is converted once.
    W : scipy.sparse matrix or array, shape (N, N)
        Symmetric non-negative finite couplings, any format; made canonical CSC once
        (rows sorted, duplicates summed).
    V : array_like, shape (L, L), optional
        Symmetric finite pair costs (default None: Potts).
    beta : float
        Coarse-node threshold, 0 < beta < 1 (default 0.3); lower takes fewer coarse nodes.
    maxD : int
        Interpolation entries kept per fine node (default 1: hard aggregation, the exact
        coarse energy).
    order : {'random', 'natural'} or array_like
        Visiting order of the coarse-node choice: a fresh permutation at every level of
        every cycle drawn from ``seed`` (default), 0 to N - 1 at every level, or a
        permutation of 0 to N - 1 for the finest level.
    seed : int
        Whole number from 0 below 2**64 keying the random orders (default 0).
    minNodes : int
        A level of at most this many nodes is not coarsened (default 100).
    maxLevels : int
        Most levels, the finest included (default 30); 1 gives ICM alone.
    sweeps : int or math.inf
        Most ICM sweeps per level (default 50).
    firstSweeps, upSweeps, lastSweeps : int or math.inf, optional
        Sweeps at the finest level before it is coarsened, at each coarser level after the
        labels are carried to it, at the finest level after the carrying (default None:
        ``sweeps``).
    downSweeps : int or math.inf, optional
        Sweeps at each coarser level before it is coarsened (default None: 2, or
        ``sweeps`` when that is less).
    cycles : int
        Most cycles (default 4).
    minGain : float
        Stop after a cycle that lowers the energy by no more than ``minGain`` times its
        magnitude (default 0: after one that lowers nothing).
    init : array_like of int, optional
        N labels (0 to L - 1) to start from (default: each node's label of least cost).
    resume : bool
        Make the first cycle coarsen as the later ones do, by the equal labels of the
        starting labels, so that a run from an earlier result (``init``) goes on as that
        run would have (default False).
    closeLabels : float
        Under ``maxD`` 1, the label-filtered coarsenings also keep the couplings between
        labels whose pair cost is at most this (default 0: equal labels only).
    threads : int
        Most threads of the native passes whose items are independent (the tests of U
        and W, the starting labels, parts of the coarsening), at least 1 (default 1). The
        result is the same, bit for bit, for any count.
    verbose : bool
        Print a line per level as it ends (default False).
    trace : bool
        Record the energy after every sweep of the finest level in ``info.trace``.
    progress : callable or True, optional
        Called with each level's :class:`LevelRecord` as the level ends; returning True
        stops the run, which returns the best labelling so far (``info.stopped``). True
        shows a bar (tqdm when installed, else a line on stderr).

    Returns
    -------
    labels : ndarray of int64, shape (N,)
        The labels, 0 to L - 1.
    info : LabelingInfo
        The energies, the cycles made and a record of every level.

    Raises
    ------
    TypeError, ValueError
        For an argument of the wrong kind or value; the message names it.
    KeyboardInterrupt
        On Ctrl-C, within a fraction of a second.

    Examples
    --------
    >>> import numpy as np, mslabel
    >>> rng = np.random.default_rng(0)
    >>> clean = np.kron([[0, 0.5], [1, 0.5]], np.ones((32, 32)))
    >>> img = clean + 0.3 * rng.standard_normal(clean.shape)
    >>> levels = np.array([0, 0.5, 1])
    >>> U = mslabel.image_unary_costs(img, levels, 0.3)
    >>> W = mslabel.grid_couplings(img.shape, 4, 1.0)
    >>> labels, info = mslabel.multiscale_labeling(U, W, seed=1)
    >>> segmented = mslabel.labels_to_image(labels, img.shape, levels)
    >>> bool(np.mean(segmented == clean) > 0.95)
    True
    """
    started = _clock()
    u, w, v, N, L = _problem(U, W, V)
    beta = args.real_scalar(beta, "beta", lambda x: 0 < x < 1, "a real number in (0, 1)")
    args.count(maxD, "maxD", 1, False)
    args.count(seed, "seed", 0, False)
    if seed >= 2 ** 64:
        raise ValueError(f"seed must be a whole number below 2**64; got {args.describe(seed)}")
    args.count(minNodes, "minNodes", 0, True)
    args.count(maxLevels, "maxLevels", 1, True)
    args.count(sweeps, "sweeps", 0, True)
    args.count(cycles, "cycles", 1, True)
    args.count(threads, "threads", 1, False)
    schedule = {"firstSweeps": firstSweeps, "upSweeps": upSweeps, "lastSweeps": lastSweeps}
    for name, value in schedule.items():
        schedule[name] = sweeps if value is None else value
    schedule["downSweeps"] = min(2, sweeps) if downSweeps is None else downSweeps
    for name, value in schedule.items():
        args.count(value, name, 0, True)
    minGain = args.real_scalar(minGain, "minGain", lambda x: x >= 0 and math.isfinite(x),
                               "a finite real number of at least 0")
    kind, given = _order(order, N)
    start = None if init is None else args.labels(init, N, L, "init")
    verbose = args.flag(verbose, "verbose")
    trace = args.flag(trace, "trace")
    resume = args.flag(resume, "resume")
    closeLabels = args.real_scalar(closeLabels, "closeLabels",
                                   lambda x: x >= 0 and math.isfinite(x),
                                   "a finite real number of at least 0")
    if not (progress is None or progress is True or progress is False or callable(progress)):
        raise TypeError(f"progress must be None, True or a callable; got {args.describe(progress)}")

    big = _core.UNLIMITED
    options = {"beta": beta, "maxD": args.native_count(maxD, big), "order": kind,
               "seed": int(seed), "minNodes": args.native_count(minNodes, big),
               "maxLevels": args.native_count(maxLevels, big),
               "sweeps": args.native_count(sweeps, big), "cycles": args.native_count(cycles, big),
               "minGain": minGain, "trace": trace, "resume": resume,
               "closeLabels": closeLabels, "threads": args.native_count(threads, big)}
    for name, value in schedule.items():
        options[name] = args.native_count(value, big)

    potts = v is None
    listeners: List[Callable[[LevelRecord], Any]] = []
    bar = None
    if verbose:
        listeners.append(_verbose_line)
    if progress is True:
        bar = _progress_printer()
        listeners.append(bar)
    elif callable(progress):
        listeners.append(progress)
    hook = None
    if listeners:
        def hook(row):
            r = _record(row, potts)
            stop = False
            for listener in listeners:
                answer = listener(r)
                if listener is progress and answer is not None and bool(answer):
                    stop = True
            return stop
    try:
        out = _core.run(u, v, *w, start, given, options, False, 0, hook, False)
    except ValueError as e:
        if str(e).split(":", 1)[0] in ("U", "W", "V", "init", "order", "options"):
            raise _explain(e, u, v, w, N, L) from None
        raise
    finally:
        if bar is not None:
            bar.close()  # type: ignore[attr-defined]
    labels, summary, records, trace_rows, seconds, repeats, _, stopped = out
    for cycle, level, made, earlier in repeats:
        warnings.warn(f"the labels after sweep {made} are those after sweep {earlier} "
                      f"(cycle {cycle}, level {level}): the sweeps would repeat for ever, "
                      "and stop there", SweepCycleWarning, stacklevel=2)
    levels = [_record(r, potts) for r in records]
    time = _routine_seconds(seconds, potts)
    time["coarsening"] = seconds[7]
    time["total"] = _clock() - started
    time["other"] = time["total"] - sum(t for n, t in time.items() if n not in ("label_sweeps", "total"))
    visits = np.array([[r.cycle, r.level, r.preVisits, r.visits] for r in levels],
                      dtype=np.int64).reshape(-1, 4)
    info = LabelingInfo(summary[0], summary[1], summary[2], levels, time, trace_rows, visits,
                        bool(stopped))
    return labels, info


def icm_sweeps(
    U: Any,
    W: Any,
    labels: Any,
    max_sweeps: Union[int, float] = math.inf,
    *,
    V: Any = None,
    trace: bool = False,
) -> Tuple[np.ndarray, int, Optional[np.ndarray]]:
    """ICM sweeps from a labelling until a sweep changes no label or ``max_sweeps``.

    The sweeps of the multiscale method's levels, alone: each visits the nodes whose
    neighbours moved since their last visit, which gives the labels of sweeps over every
    node bit for bit.

    Parameters
    ----------
    U : array_like, shape (N, L)
        Unary costs (any real values; +inf forbids a label).
    W : scipy.sparse matrix or array, shape (N, N)
        Symmetric non-negative finite couplings.
    labels : array_like of int
        N starting labels, 0 to L - 1.
    max_sweeps : int or math.inf
        Most sweeps (default math.inf: until no label changes; sweeps that come back to an
        earlier labelling stop there with a :class:`SweepCycleWarning`).
    V : array_like, shape (L, L), optional
        Symmetric pair costs (default None: Potts).
    trace : bool
        Also return the energy before the sweeps and after each.

    Returns
    -------
    labels : ndarray of int64, shape (N,)
    sweeps : int
        The sweeps made.
    energies : ndarray or None
        With ``trace=True``, the energies, else None.

    Examples
    --------
    >>> import numpy as np, scipy.sparse as sp, mslabel
    >>> U = np.array([[0.0, 1.0], [0.6, 0.0], [0.0, 1.0]])
    >>> W = sp.csc_array(np.array([[0, 1, 0], [1, 0, 1], [0, 1, 0]], dtype=float))
    >>> labels, sweeps, energies = mslabel.icm_sweeps(U, W, [0, 1, 0], trace=True)
    >>> labels.tolist(), sweeps, energies.tolist()
    ([0, 0, 0], 2, [2.0, 0.6, 0.6])
    """
    u, w, v, N, L = _problem(U, W, V)
    start = args.labels(labels, N, L, "labels")
    args.count(max_sweeps, "max_sweeps", 0, True)
    trace = args.flag(trace, "trace")
    limit = args.native_count(max_sweeps, _core.UNLIMITED)
    options = {"beta": 0.3, "maxD": 1, "order": 1, "seed": 0, "minNodes": 0, "maxLevels": 1,
               "sweeps": limit, "firstSweeps": limit, "downSweeps": 0, "upSweeps": 0,
               "lastSweeps": 0, "cycles": 1, "minGain": 0.0, "trace": trace, "resume": False,
               "closeLabels": 0.0, "threads": 1}
    try:
        out = _core.run(u, v, *w, start, None, options, True, limit, None, False)
    except ValueError as e:
        if str(e).split(":", 1)[0] == "init":
            raise ValueError(f"labels must hold whole labels from 0 to {L - 1}") from None
        if str(e).split(":", 1)[0] in ("W", "V"):
            raise _explain(e, u, v, w, N, L) from None
        raise
    result, _, records, trace_rows, _, repeats, _, _ = out
    for _, _, made, earlier in repeats:
        warnings.warn(f"the labels after sweep {made} are those after sweep {earlier}: the sweeps "
                      "would repeat for ever, and stop there", SweepCycleWarning, stacklevel=2)
    return result, int(records[0][10]), (trace_rows[:, 2].copy() if trace else None)


def label_energy(U: Any, W: Any, labels: Any, V: Any = None) -> Tuple[float, float, float]:
    """The energy of a labelling and its two parts.

    ``data = sum_i U[i, l[i]]`` and ``pair = sum_{i<j} W[i, j] * (l[i] != l[j])`` (Potts)
    or ``sum_{i<j} W[i, j] * V[l[i], l[j]]``, read from the entries of W above the
    diagonal; ``total = data + pair``. The sums run in the order of the method's own
    energies, so ``total`` of the labels :func:`multiscale_labeling` returns is
    ``info.energy``, bit for bit.

    Parameters
    ----------
    U : array_like, shape (N, L)
    W : scipy.sparse matrix or array, shape (N, N)
    labels : array_like of int
        N labels, 0 to L - 1.
    V : array_like, shape (L, L), optional

    Returns
    -------
    total, data, pair : float

    Examples
    --------
    >>> import numpy as np, scipy.sparse as sp, mslabel
    >>> U = np.array([[0.0, 1.0], [0.6, 0.0]])
    >>> W = sp.csr_array(np.array([[0, 2.0], [2.0, 0]]))
    >>> mslabel.label_energy(U, W, [0, 1])
    (2.0, 0.0, 2.0)
    """
    u = args.unary_costs(U)
    N, L = u.shape
    w = args.couplings(W, N, u.shape)
    v = args.pair_costs(V, L)
    return _core.energy(u, v, *w, args.labels(labels, N, L, "labels"))


def _clock() -> float:
    import time

    return time.perf_counter()
