// mslabel._core: the core (core/multiscale.h) and the energy for Python. The package's Python
// code (python/mslabel) tests every argument and hands over arrays in the forms read here:
// U float64 (N, L) in C order (the core's LabelsByNodes) or Fortran order (NodesByLabels),
// read in place; W canonical CSC as indptr, indices (int64) and data (float64); labels,
// init and order counted from 0 as int64. The tests here are a last guard that keeps a
// wrong call from reading out of bounds, not the messages a user sees.
//
// The GIL is released while the core works. Its interrupt check takes the GIL back every
// 2^14 node visits (kernels/interrupt.h) to run Python's signal handlers, so that Ctrl-C
// stops a run as KeyboardInterrupt; the level hook takes it to call `progress`.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "core/multiscale.h"

namespace py = pybind11;
namespace core = mslabel::core;
using mslabel::Index;
using mslabel::Size;

namespace {

static_assert(sizeof(Index) == sizeof(std::int64_t) && std::is_unsigned<Index>::value,
              "the core's indices are read in place from int64 arrays");

using Doubles = py::array_t<double, 0>;    // no conversion: the Python side makes the type
using Ints = py::array_t<std::int64_t, 0>;

[[noreturn]] void refuse(const char* what) { throw py::value_error(what); }

// A Python error raised while the GIL was taken back (a signal handler's KeyboardInterrupt,
// or an error in `progress`), kept until the core has returned.
struct PendingError {
    PyObject* type = nullptr;
    PyObject* value = nullptr;
    PyObject* trace = nullptr;
    bool set() const { return type != nullptr; }
    void fetch() { PyErr_Fetch(&type, &value, &trace); }
    [[noreturn]] void raise() {
        PyErr_Restore(type, value, trace);
        type = value = trace = nullptr;
        throw py::error_already_set();
    }
    ~PendingError() {
        if (set()) {
            py::gil_scoped_acquire gil;
            Py_XDECREF(type);
            Py_XDECREF(value);
            Py_XDECREF(trace);
        }
    }
};

struct CallState {
    PendingError error;
    py::object progress;          // None, or called with each level's record
    core::List<double> orders;    // the orders drawn, one after another, when kept
};

bool python_interrupt(void* context) {
    auto* state = static_cast<CallState*>(context);
    if (state->error.set()) return true;
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0) state->error.fetch();
    return state->error.set();
}

// A level record as a tuple, in the order of LEVEL_FIELDS in python/mslabel/_labeling.py.
py::tuple record_tuple(const core::LevelRecord& r) {
    py::tuple seconds(static_cast<py::size_t>(core::kPhaseCount));
    for (unsigned ph = 0; ph < core::kPhaseCount; ++ph) seconds[ph] = py::float_(r.seconds[ph]);
    return py::make_tuple(r.cycle, r.level, r.nodes, r.coarseNodes, r.interpolationEntries,
                          r.energyIn, r.preSweeps, r.energyCarried, r.energyBefore, r.energyAfter,
                          r.sweeps, r.preVisits, r.visits, seconds);
}

bool level_done(void* context, const core::LevelRecord& record) {
    auto* state = static_cast<CallState*>(context);
    if (state->error.set()) return true;
    py::gil_scoped_acquire gil;
    try {
        const py::object answer = state->progress(record_tuple(record));
        return answer.ptr() != Py_None && py::bool_(answer);
    } catch (py::error_already_set& e) {
        e.restore();
        state->error.fetch();
        return true;
    }
}

void order_drawn(void* context, const double* order, Size n) {
    auto* state = static_cast<CallState*>(context);
    for (Size i = 0; i < n; ++i) state->orders.push(order[i]);
}

// The problem's views over the arrays, after the last guard on their shapes.
struct Arrays {
    std::unique_ptr<double[]> init;   // counted from 1, as the core counts
    std::unique_ptr<double[]> order;
};

core::Problem view_problem(const py::array& U, const py::object& V, const Ints& indptr,
                           const Ints& indices, const Doubles& data, const py::object& init,
                           const py::object& order, Arrays& owned) {
    if (U.ndim() != 2 || !py::isinstance<Doubles>(U)) refuse("U must be a float64 (N, L) array");
    const bool cOrder = (U.flags() & py::array::c_style) != 0;
    const bool fOrder = (U.flags() & py::array::f_style) != 0;
    if (!cOrder && !fOrder) refuse("U must be contiguous, in C or Fortran order");
    core::Problem p;
    p.nodes = static_cast<Size>(U.shape(0));
    p.labels = static_cast<Size>(U.shape(1));
    p.unary = static_cast<const double*>(U.data());
    p.layout = fOrder ? core::UnaryLayout::NodesByLabels : core::UnaryLayout::LabelsByNodes;
    const Size n = p.nodes;
    if (!V.is_none()) {
        const auto v = V.cast<Doubles>();
        if (v.ndim() != 2 || static_cast<Size>(v.shape(0)) != p.labels ||
            static_cast<Size>(v.shape(1)) != p.labels || !(v.flags() & py::array::f_style)) {
            refuse("V must be a float64 (L, L) array in Fortran order");
        }
        p.pairCosts = v.data();
    }
    if (indptr.ndim() != 1 || static_cast<Size>(indptr.shape(0)) != n + 1 || indices.ndim() != 1 ||
        data.ndim() != 1 || indices.shape(0) != data.shape(0)) {
        refuse("W must come as CSC arrays of N + 1 column starts and equal counts of rows and values");
    }
    const std::int64_t* const starts = indptr.data();
    const std::int64_t nnz = indices.shape(0);
    if (starts[0] != 0 || starts[n] != nnz) refuse("W's column starts must run from 0 to its entries");
    for (Size j = 0; j < n; ++j) {
        if (starts[j + 1] < starts[j]) refuse("W's column starts must not decrease");
    }
    const std::int64_t* const rows = indices.data();
    for (std::int64_t k = 0; k < nnz; ++k) {
        if (rows[k] < 0 || static_cast<Size>(rows[k]) >= n) refuse("W's row indices must lie in [0, N)");
    }
    // Equal sizes and no negative value: the unsigned view of the same bits (the signed and
    // unsigned types of one width may alias).
    p.couplings = mslabel::CscView{n, n, reinterpret_cast<const Index*>(starts),
                                   reinterpret_cast<const Index*>(rows), data.data()};
    const auto from_zero = [n](const py::object& x, std::unique_ptr<double[]>& out, const char* what) {
        const auto a = x.cast<Ints>();
        if (a.ndim() != 1 || static_cast<Size>(a.shape(0)) != n) refuse(what);
        out.reset(new double[n > 0 ? n : 1]);
        const std::int64_t* const v = a.data();
        for (Size i = 0; i < n; ++i) out[i] = static_cast<double>(v[i]) + 1.0;
        return out.get();
    };
    if (!init.is_none()) p.init = from_zero(init, owned.init, "init must be N int64 labels");
    if (!order.is_none()) p.order = from_zero(order, owned.order, "order must be N int64 node numbers");
    return p;
}

const char* refusal(core::Status status) {
    switch (status) {
        case core::Status::Options: return "options: an option is out of its range";
        case core::Status::Unary:
            return "U: U must hold no NaN and no -inf, and a cost below +inf at every node";
        case core::Status::Couplings:
            return "W: W must be finite, non-negative and symmetric";
        case core::Status::PairCosts: return "V: V must be finite and symmetric";
        case core::Status::Init: return "init: init must hold labels from 0 to L - 1";
        case core::Status::Order: return "order: order must be a permutation of 0 to N - 1";
        default: return "the run was interrupted";
    }
}

// run(U, V, indptr, indices, data, init, order, options, icm, max_sweeps, progress,
// keep_orders) -> (labels, summary, levels, trace, seconds, repeats, orders, stopped).
// `options` is a dict of the core's options by name, counts as ints (2^64 - 1: no limit),
// order as 0 'random', 1 'natural', 2 given.
py::tuple run(const py::array& U, const py::object& V, const Ints& indptr, const Ints& indices,
              const Doubles& data, const py::object& init, const py::object& order,
              const py::dict& options, bool icm, Size maxSweeps, const py::object& progress,
              bool keepOrders) {
    Arrays owned;
    const core::Problem problem = view_problem(U, V, indptr, indices, data, init, order, owned);
    core::Options o;
    o.beta = options["beta"].cast<double>();
    o.maxD = options["maxD"].cast<Size>();
    const int kind = options["order"].cast<int>();
    o.order = kind == 0 ? core::OrderKind::Random : kind == 1 ? core::OrderKind::Natural
                                                              : core::OrderKind::Given;
    o.seed = options["seed"].cast<std::uint64_t>();
    o.minNodes = options["minNodes"].cast<Size>();
    o.maxLevels = options["maxLevels"].cast<Size>();
    o.sweeps = options["sweeps"].cast<Size>();
    o.firstSweeps = options["firstSweeps"].cast<Size>();
    o.downSweeps = options["downSweeps"].cast<Size>();
    o.upSweeps = options["upSweeps"].cast<Size>();
    o.lastSweeps = options["lastSweeps"].cast<Size>();
    o.cycles = options["cycles"].cast<Size>();
    o.minGain = options["minGain"].cast<double>();
    o.trace = options["trace"].cast<bool>();
    o.resume = options["resume"].cast<bool>();
    o.closeLabels = options["closeLabels"].cast<double>();
    o.threads = options["threads"].cast<Size>();
    if (o.order == core::OrderKind::Given && problem.order == nullptr && problem.nodes > 0) {
        refuse("a given order needs N node numbers");
    }
    if (icm && problem.init == nullptr && problem.nodes > 0) refuse("ICM needs N starting labels");

    const Size n = problem.nodes;
    py::array_t<std::int64_t> labelsOut(static_cast<py::ssize_t>(n));
    CallState state;
    state.progress = progress;
    core::Hooks hooks;
    hooks.interrupt = mslabel::InterruptCheck{python_interrupt, &state};
    hooks.context = &state;
    if (!progress.is_none()) hooks.levelDone = level_done;
    if (keepOrders) hooks.orderDrawn = order_drawn;
    core::Run runner(problem, o, hooks);
    core::Status status = runner.check(icm);
    if (status != core::Status::Ok) refuse(refusal(status));
    std::unique_ptr<double[]> labels(new double[n > 0 ? n : 1]);
    {
        py::gil_scoped_release release;
        status = icm ? runner.icm(labels.get(), maxSweeps, o.trace) : runner.run(labels.get());
    }
    if (state.error.set()) state.error.raise();
    if (status == core::Status::Interrupted) {  // only python_interrupt asks, with its error
        PyErr_SetNone(PyExc_KeyboardInterrupt);
        throw py::error_already_set();
    }
    std::int64_t* const out = labelsOut.mutable_data();
    for (Size i = 0; i < n; ++i) out[i] = static_cast<std::int64_t>(labels[i]) - 1;

    const core::Report& report = runner.report();
    py::tuple summary = py::make_tuple(report.energyStart, report.energy, report.cycles);
    py::list levels;
    for (Size k = 0; k < report.levels.size(); ++k) levels.append(record_tuple(report.levels[k]));
    py::array_t<double> trace({static_cast<py::ssize_t>(report.trace.size()), py::ssize_t{3}});
    {
        auto t = trace.mutable_unchecked<2>();
        for (Size k = 0; k < report.trace.size(); ++k) {
            const auto row = static_cast<py::ssize_t>(k);
            t(row, 0) = static_cast<double>(report.trace[k].cycle);
            t(row, 1) = static_cast<double>(report.trace[k].sweeps);
            t(row, 2) = report.trace[k].energy;
        }
    }
    py::tuple seconds(static_cast<py::size_t>(core::kPhaseCount));
    for (unsigned ph = 0; ph < core::kPhaseCount; ++ph) seconds[ph] = py::float_(report.seconds[ph]);
    py::list repeats;
    for (Size k = 0; k < report.repeats.size(); ++k) {
        repeats.append(py::make_tuple(report.repeats[k].cycle, report.repeats[k].level,
                                      report.repeats[k].sweeps, report.repeats[k].earlier));
    }
    py::object orders = py::none();
    if (keepOrders) {
        py::array_t<std::int64_t> drawn(static_cast<py::ssize_t>(state.orders.size()));
        std::int64_t* const at = drawn.mutable_data();
        for (Size k = 0; k < state.orders.size(); ++k) at[k] = static_cast<std::int64_t>(state.orders[k]) - 1;
        orders = drawn;
    }
    return py::make_tuple(labelsOut, summary, levels, trace, seconds, repeats, orders,
                          status == core::Status::Stopped);
}

// energy(U, V, indptr, indices, data, labels) -> (total, data part, pair part), each sum in
// the order of kernels/label_energy.h (the nodes in order; the columns in order, each
// column's entries above the diagonal in stored order), total = data part + pair part.
py::tuple energy(const py::array& U, const py::object& V, const Ints& indptr, const Ints& indices,
                 const Doubles& data, const Ints& labels) {
    Arrays owned;
    const core::Problem p = view_problem(U, V, indptr, indices, data, py::none(), py::none(), owned);
    const Size n = p.nodes;
    const Size L = p.labels;
    if (labels.ndim() != 1 || static_cast<Size>(labels.shape(0)) != n) refuse("labels must be N int64 labels");
    const std::int64_t* const l = labels.data();
    for (Size i = 0; i < n; ++i) {
        if (l[i] < 0 || static_cast<Size>(l[i]) >= L) refuse("labels must lie in [0, L)");
    }
    const auto cost = [&](Size i, Size a) {
        return p.layout == core::UnaryLayout::NodesByLabels ? p.unary[i + a * n] : p.unary[a + i * L];
    };
    double unary = 0.0;
    double pairs = 0.0;
    const Index* const starts = p.couplings.colStarts;
    const Index* const rows = p.couplings.rowIndices;
    const double* const w = p.couplings.values;
    for (Size j = 0; j < n; ++j) {
        const Size lj = static_cast<Size>(l[j]);
        unary = unary + cost(j, lj);
        for (Index k = starts[j]; k < starts[j + 1]; ++k) {
            const Size i = rows[k];
            if (i >= j) continue;
            const Size li = static_cast<Size>(l[i]);
            if (p.pairCosts == nullptr) {
                pairs = pairs + (li != lj ? w[k] : 0.0);
            } else {
                const double product = w[k] * p.pairCosts[li + lj * L];
                pairs = pairs + product;
            }
        }
    }
    return py::make_tuple(unary + pairs, unary, pairs);
}

// coupling_fault(indptr, indices, data, n) -> None, or (kind, row, col) of W's first fault:
// kind 'not finite', 'negative' or 'asymmetric', the entry counted from 0.
py::object coupling_fault(const Ints& indptr, const Ints& indices, const Doubles& data, Size n) {
    if (indptr.ndim() != 1 || static_cast<Size>(indptr.shape(0)) != n + 1 || indices.ndim() != 1 ||
        indices.shape(0) != data.shape(0) || indptr.data()[0] != 0 ||
        indptr.data()[n] != indices.shape(0)) {
        refuse("W must come as canonical CSC arrays");
    }
    for (Size j = 0; j < n; ++j) {
        if (indptr.data()[j + 1] < indptr.data()[j]) refuse("W's column starts must not decrease");
        for (std::int64_t k = indptr.data()[j]; k < indptr.data()[j + 1]; ++k) {
            const std::int64_t r = indices.data()[k];
            if (r < 0 || static_cast<Size>(r) >= n || (k > indptr.data()[j] && r <= indices.data()[k - 1])) {
                refuse("W's rows must ascend within [0, N) in every column");
            }
        }
    }
    const mslabel::CscView w{n, n, reinterpret_cast<const Index*>(indptr.data()),
                             reinterpret_cast<const Index*>(indices.data()), data.data()};
    const mslabel::kernels::CouplingFault fault = mslabel::kernels::coupling_fault(w);
    using Kind = mslabel::kernels::CouplingFaultKind;
    if (fault.kind == Kind::None) return py::none();
    const char* kind = fault.kind == Kind::NotFinite ? "not finite"
                       : fault.kind == Kind::Negative ? "negative" : "asymmetric";
    return py::make_tuple(kind, fault.row, fault.col);
}

// exp(x) of each element by the C library's exp, as MATLAB and Octave compute it (numpy's own
// vector exp differs from it in the last bit for some arguments).
py::array_t<double> exp_of(const Doubles& x) {
    if ((x.flags() & py::array::c_style) == 0) refuse("exp takes a C-contiguous array");
    py::array_t<double> out(x.request().shape);
    double* const to = out.mutable_data();
    const double* const from = x.data();
    const py::ssize_t n = x.size();
    {
        py::gil_scoped_release release;
        for (py::ssize_t i = 0; i < n; ++i) to[i] = std::exp(from[i]);
    }
    return out;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
    m.doc() = "The native core of mslabel; call it through the functions of the package mslabel.";
    m.attr("__version__") = MSLABEL_VERSION;
    m.attr("UNLIMITED") = py::int_(core::kUnlimited);
    m.def("run", &run, py::arg("U"), py::arg("V"), py::arg("indptr"), py::arg("indices"),
          py::arg("data"), py::arg("init"), py::arg("order"), py::arg("options"), py::arg("icm"),
          py::arg("max_sweeps"), py::arg("progress"), py::arg("keep_orders"));
    m.def("energy", &energy, py::arg("U"), py::arg("V"), py::arg("indptr"), py::arg("indices"),
          py::arg("data"), py::arg("labels"));
    m.def("exp", &exp_of, py::arg("x"));
    m.def("coupling_fault", &coupling_fault, py::arg("indptr"), py::arg("indices"), py::arg("data"),
          py::arg("n"));
}
