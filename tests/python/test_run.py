"""What a run does around the labels: progress and stopping, errors raised by progress, the
GIL released, Ctrl-C, and the shape of what comes back."""

import dataclasses
import signal
import subprocess
import sys
import textwrap
import threading
import time

import numpy as np
import pytest

import mslabel


def noisy_problem(side, labels=3, seed=0):
    rng = np.random.default_rng(seed)
    levels = np.linspace(0, 1, labels)
    clean = levels[(np.arange(side)[:, None] * labels // side + np.arange(side)[None, :] * 2 // side) % labels]
    img = clean + 0.35 * rng.standard_normal(clean.shape)
    return mslabel.image_unary_costs(img, levels, 0.35), mslabel.grid_couplings(img.shape, 4, 1.0)


@pytest.fixture(scope="module")
def problem():
    return noisy_problem(64)


def test_progress_hears_every_level(problem):
    U, W = problem
    heard = []
    labels, info = mslabel.multiscale_labeling(U, W, seed=2, progress=heard.append)
    assert [(r.cycle, r.level) for r in heard] == sorted(((r.cycle, r.level) for r in info.levels),
                                                         key=lambda cl: (cl[0], -cl[1]))
    assert all(isinstance(r, mslabel.LevelRecord) for r in heard) and not info.stopped
    assert labels.dtype == np.int64 and labels.min() >= 0 and labels.max() <= U.shape[1] - 1


@pytest.mark.parametrize("stop_at", [1, 3, 8])
def test_progress_returning_true_stops_with_the_best_labels(problem, stop_at):
    U, W = problem
    full, done = mslabel.multiscale_labeling(U, W, seed=2)
    calls = []

    def progress(record):
        calls.append(record)
        return len(calls) == stop_at

    labels, info = mslabel.multiscale_labeling(U, W, seed=2, progress=progress)
    assert info.stopped and len(calls) == stop_at
    assert info.energy == mslabel.label_energy(U, W, labels)[0] <= info.energyStart
    assert info.energy >= done.energy


def test_an_error_in_progress_ends_the_run_with_that_error(problem):
    U, W = problem

    def progress(record):
        raise LookupError(f"at level {record.level}")

    with pytest.raises(LookupError, match="at level"):
        mslabel.multiscale_labeling(U, W, progress=progress)


def test_progress_true_and_verbose_report(problem, capsys):
    U, W = problem
    _, info = mslabel.multiscale_labeling(U, W, progress=True, verbose=True)
    out, err = capsys.readouterr()
    assert out.count("\n") == len(info.levels) and "cycle 1 level  1:" in out
    assert "mslabel" in err


def test_the_gil_is_released_during_a_run():
    U, W = noisy_problem(400)
    ticks = []
    worker = threading.Thread(target=mslabel.multiscale_labeling, args=(U, W), kwargs={"cycles": 3})
    worker.start()
    while worker.is_alive():
        ticks.append(1)
        time.sleep(0.002)
    worker.join()
    assert len(ticks) > 5


def test_ctrl_c_raises_keyboard_interrupt_within_a_second(tmp_path):
    # A long run in a child process, which says "ready" from its first level's progress
    # call, inside the run, with most of the run's work still ahead; then SIGINT. The child
    # reports when the KeyboardInterrupt came, and that it could go on after it.
    script = tmp_path / "long_run.py"
    script.write_text(textwrap.dedent("""
        import sys, time, numpy as np, mslabel
        rng = np.random.default_rng(1)
        U = rng.random((1000 * 1000, 8))
        W = mslabel.grid_couplings((1000, 1000), 4, 1.0)
        said = []
        def progress(record):
            if not said:
                said.append(print("ready", flush=True))
        try:
            mslabel.multiscale_labeling(U, W, cycles=1000, downSweeps=3, trace=True, progress=progress)
            print("finished", flush=True)
        except KeyboardInterrupt:
            print("interrupted", time.monotonic(), flush=True)
        l, _ = mslabel.multiscale_labeling(U[:100], W[:100, :100], cycles=1)
        print("alive", len(l), flush=True)
    """))
    child = subprocess.Popen([sys.executable, str(script)], stdout=subprocess.PIPE, text=True)
    assert child.stdout.readline().strip() == "ready"
    sent = time.monotonic()
    child.send_signal(signal.SIGINT)
    out, _ = child.communicate(timeout=120)
    lines = out.split("\n")
    assert lines[0].startswith("interrupted"), out
    assert float(lines[0].split()[1]) - sent < 1.0
    assert lines[1] == "alive 100" and child.returncode == 0


def test_info_reports_as_the_driver(problem):
    U, W = problem
    _, info = mslabel.multiscale_labeling(U, W, seed=5, trace=True)
    assert info.visits.shape == (len(info.levels), 4)
    assert info.trace.shape[1] == 3 and info.trace[-1, 2] == info.energy
    parts = sum(v for k, v in info.time.items() if k not in ("label_sweeps", "total"))
    assert abs(parts - info.time["total"]) < 1e-9
    assert info.time["uniform_label_sweep"] == info.time["label_sweeps"] > 0


def test_thread_counts_give_the_same_run():
    # 65536 nodes: the threaded passes split the finest levels into parts (16384 nodes at
    # least each), so a part dropped or summed out of order shows here.
    U, W = noisy_problem(256, labels=4, seed=3)

    def run(threads):
        labels, info = mslabel.multiscale_labeling(U, W, seed=4, cycles=2, threads=threads)
        records = [dataclasses.asdict(dataclasses.replace(r, time={})) for r in info.levels]
        return labels, info.energy, records

    one = run(1)
    for threads in (2, 7):
        labels, energy, records = run(threads)
        np.testing.assert_array_equal(labels, one[0])
        assert energy == one[1]
        np.testing.assert_equal(records, one[2])  # NaN where NaN
