// mslabel_bench MODULE_DIR [ROUNDS [ONLY]]: times each routine's mexFunction, loaded from
// MODULE_DIR/NAME.mexa64 through the stand-in host, side by side with its floor (the bytes
// it must move, nothing decided) and its baseline (a plain implementation of its steps), in
// one process, interleaved round by round, and prints the median of ROUNDS rounds (9 by
// default, at least 7). Before timing a workload it checks that the routine's result equals
// the baseline's bit for bit, and refuses to time it otherwise. With ONLY, it times only the
// workloads whose title holds that text (for profiling one routine).
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "baseline.h"
#include "floors.h"
#include "standin.h"

namespace {

using Size = std::uint64_t;
using EntryPoint = void (*)(int, mxArray**, int, const mxArray**);

// --- Modules ---------------------------------------------------------------------------------

// Opens a module and finds its mexFunction under the version "MEX", as the host does. The
// module stays loaded for the life of the process.
EntryPoint load_module(const std::string& dir, const std::string& name) {
    // The name MODULE_DIR/NAME.mexa64 is built by plain joining, so NAME must equal the module's
    // file stem exactly.
    const std::string path = dir + "/" + name + ".mexa64";
    // RTLD_NOW binds every symbol while loading, so a host function that cannot be resolved fails
    // here with dlerror's text and not in the middle of a timed call. RTLD_LOCAL keeps a module's
    // symbols out of the global scope, which matters because every module exports the same name,
    // mexFunction.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error("cannot load " + path + ": " + dlerror());
    // dlvsym looks in this handle for the symbol with that version tag; a module that exports
    // mexFunction without the tag "MEX" is refused by the next test.
    void* symbol = dlvsym(handle, "mexFunction", "MEX");
    if (!symbol) throw std::runtime_error(path + " has no mexFunction under version MEX");
    return reinterpret_cast<EntryPoint>(symbol);
}

// Calls a routine with one output and hands back its result. A host error is fatal here.
mxArray* call(EntryPoint entry, std::vector<const mxArray*> args) {
    // The one output slot starts as null and the routine fills it. The array handed back belongs
    // to the caller, who must destroy it; the arguments stay with whoever made them.
    mxArray* out[1] = {nullptr};
    try {
        entry(1, out, static_cast<int>(args.size()), args.data());
    } catch (const standin::HostError& e) {
        // The host's error becomes a std::runtime_error carrying its identifier and message, so
        // that main's handler for std::exception reports it and ends the run.
        throw std::runtime_error("routine raised " + e.identifier() + ": " + e.message());
    }
    return out[0];
}

// The labels after one-sweep calls repeated until a sweep changes nothing, the loop that
// label_sweeps replaces; `args` ends with the starting labels. Counts the sweeps.
mxArray* repeated_sweeps(EntryPoint sweep, std::vector<const mxArray*> args, Size& sweeps) {
    // Holds the newest result of this loop and stays null until the first sweep returns, which is
    // how the loop tells its own arrays from the caller's starting labels.
    mxArray* labels = nullptr;
    sweeps = 0;
    for (bool changed = true; changed;) {
        mxArray* next = call(sweep, args);
        ++sweeps;
        // The bits of the new labels are compared with those that went in, so the last sweep
        // counted is the one that confirmed nothing moved: labels that are stable from the start
        // give sweeps = 1. This must come before the destroy below, because from the second pass
        // on args.back() is the same array as `labels`.
        changed = std::memcmp(mxGetPr(next), mxGetPr(args.back()), mxGetM(next) * sizeof(double)) != 0;
        // Frees the previous sweep's result. On the first pass there is none, and the starting
        // labels are left alone because the caller owns them and starts from them again in the
        // next round.
        if (labels != nullptr) mxDestroyArray(labels);
        labels = next;
        // `args` is this function's own copy of the list, so replacing its last entry does not
        // disturb the caller's list.
        args.back() = labels;
    }
    return labels;
}

// --- Workloads (fixed seeds) -------------------------------------------------------------------

struct Random {
    // The C++ standard fixes the sequence of mt19937_64 for a given seed, so a workload built from
    // a fixed seed and a fixed order of draws repeats from run to run. Adding or moving a draw
    // changes everything drawn after it.
    std::mt19937_64 engine;
    explicit Random(std::uint64_t seed) : engine(seed) {}
    // Uniform in (0, 1), never 0.
    double open_unit() { return (static_cast<double>(engine() >> 11) + 0.5) * 0x1.0p-53; }
    // Gives 0 to n - 1, and n must not be 0. The remainder is exactly uniform when n is a power of
    // two, as the label counts here are; for other n the bias is at most of the order of n / 2^64.
    Size below(Size n) { return engine() % n; }
};

// The new matrix is filled with zeros. With 0 by 0 it serves as the empty argument [] in the calls
// below.
mxArray* full_matrix(Size rows, Size cols) { return mxCreateDoubleMatrix(rows, cols, mxREAL); }

// `jc` must hold cols + 1 starts beginning with 0, and `ir` and `v` one item per entry, because
// the copies fill arrays that were allocated from `cols` and v.size(). Entries are stored as
// given, neither sorted nor merged.
mxArray* sparse_from(Size rows, Size cols, const std::vector<mwIndex>& jc,
                     const std::vector<mwIndex>& ir, const std::vector<double>& v) {
    mxArray* a = mxCreateSparse(rows, cols, v.size(), mxREAL);
    std::copy(jc.begin(), jc.end(), mxGetJc(a));
    std::copy(ir.begin(), ir.end(), mxGetIr(a));
    std::copy(v.begin(), v.end(), mxGetPr(a));
    return a;
}

// A 4-connected grid of rows x cols nodes, node r + c * rows, with one weight in
// [0.5, 1.5) per edge, stored both ways (W is symmetric), rows ascending in each column.
mxArray* grid(Size rows, Size cols, std::uint64_t seed) {
    Random rng(seed);
    const Size n = rows * cols;
    std::vector<double> down(n), right(n);  // edge to node + 1, edge to node + rows
    // Both weights are drawn for every node, also for those in the last row or column where one of
    // the edges does not exist. Those spare draws are simply not read, and they keep the weight of
    // an edge independent of the border tests below.
    for (Size i = 0; i < n; ++i) {
        down[i] = 0.5 + (rng.open_unit());
        right[i] = 0.5 + (rng.open_unit());
    }
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> v;
    for (Size c = 0; c < cols; ++c) {
        for (Size r = 0; r < rows; ++r) {
            const Size i = r + c * rows;
            // The four neighbours are pushed in the order i - rows, i - 1, i + 1, i + rows, which
            // gives ascending rows without a sort. Each edge is read from its upper or left node,
            // so both directions get one value. On a 3 x 3 grid node 4 takes right[1], down[3],
            // down[4] and right[4] for the rows 1, 3, 5 and 7.
            if (c > 0) ir.push_back(i - rows), v.push_back(right[i - rows]);
            if (r > 0) ir.push_back(i - 1), v.push_back(down[i - 1]);
            if (r + 1 < rows) ir.push_back(i + 1), v.push_back(down[i]);
            if (c + 1 < cols) ir.push_back(i + rows), v.push_back(right[i]);
            // Pushed once per node after its entries, so `jc` ends with n + 1 starts. The 1000 x
            // 1000 grid gets 2 * (999000 + 999000) = 3996000 entries.
            jc.push_back(ir.size());
        }
    }
    return sparse_from(n, n, jc, ir, v);
}

// A copy of a symmetric sparse matrix with each row divided by its sum.
mxArray* rows_by_their_sums(const mxArray* w) {
    const Size n = mxGetN(w);
    const mwIndex* jc = mxGetJc(w);
    const mwIndex* ir = mxGetIr(w);
    const double* v = mxGetPr(w);
    // The matrix is stored by columns, so the row sums need a full pass of their own, scattering
    // each value to its row, before anything can be divided. A row without entries keeps the sum 0
    // but is not used as a divisor.
    std::vector<double> rowSum(n, 0.0);
    for (Size e = 0; e < jc[n]; ++e) rowSum[ir[e]] += v[e];
    std::vector<double> scaled(v, v + jc[n]);
    // The result is in general no longer symmetric, since the two copies of an edge lie in
    // different rows: a weight of 1 between rows with sums 2 and 4 becomes 0.5 in one place and
    // 0.25 in the other. The positions of the entries do not change.
    for (Size e = 0; e < jc[n]; ++e) scaled[e] = v[e] / rowSum[ir[e]];
    return sparse_from(n, n, std::vector<mwIndex>(jc, jc + n + 1),
                       std::vector<mwIndex>(ir, ir + jc[n]), scaled);
}

mxArray* random_labels(Size n, Size labelCount, std::uint64_t seed) {
    Random rng(seed);
    mxArray* l = full_matrix(n, 1);
    // Labels are whole numbers from 1 to labelCount stored as doubles, hence the 1 added to a draw
    // that starts at 0.
    for (Size i = 0; i < n; ++i) mxGetPr(l)[i] = static_cast<double>(1 + rng.below(labelCount));
    return l;
}

// The shape is the caller's choice and sets the layout: nodes by labels for the Potts calls,
// labels by nodes for those with a matrix V.
mxArray* uniform_costs(Size rows, Size cols, std::uint64_t seed) {
    Random rng(seed);
    mxArray* u = full_matrix(rows, cols);
    for (Size i = 0; i < rows * cols; ++i) mxGetPr(u)[i] = rng.open_unit();
    return u;
}

mxArray* scalar(double x) {
    mxArray* a = full_matrix(1, 1);
    mxGetPr(a)[0] = x;
    return a;
}

// rows x cols, each column holding minEntries to maxEntries entries in distinct random rows
// (stored ascending), values uniform in (0, 1).
mxArray* random_columns(Size rows, Size cols, Size minEntries, Size maxEntries,
                        std::uint64_t seed) {
    Random rng(seed);
    std::vector<mwIndex> jc{0}, ir;
    std::vector<double> v;
    std::vector<mwIndex> column;
    for (Size j = 0; j < cols; ++j) {
        // Both bounds are included: for 32 to 44 entries this is 32 plus a draw from 0 to 12.
        const Size n = minEntries + rng.below(maxEntries - minEntries + 1);
        column.clear();
        // Rows are drawn until there are n, then sorted and stripped of duplicates; if that leaves
        // fewer than n, drawing goes on. With n = 4 and the draws 7, 2, 7, 5 the column shrinks to
        // 2, 5, 7 and needs another row. The loop can end only if `rows` is at least n, and it
        // ends right after a pass that removed nothing, so the rows are distinct and ascending.
        // With n = 0 the column stays empty.
        while (column.size() < n) {
            column.push_back(rng.below(rows));
            if (column.size() == n) {
                std::sort(column.begin(), column.end());
                column.erase(std::unique(column.begin(), column.end()), column.end());
            }
        }
        // Values are drawn only once the rows are final, so a rejected duplicate uses up no value
        // draw.
        for (mwIndex r : column) ir.push_back(r), v.push_back(rng.open_unit());
        jc.push_back(ir.size());
    }
    return sparse_from(rows, cols, jc, ir, v);
}

// --- Checks ------------------------------------------------------------------------------------

// Two label columns, or two logical rows, equal bit for bit.
bool same_full(const mxArray* a, const mxArray* b) {
    // Shape, storage and class are compared first, because the byte count below is taken from `a`
    // alone and must hold for `b` too.
    if (mxGetM(a) != mxGetM(b) || mxGetN(a) != mxGetN(b) || mxIsSparse(a) || mxIsSparse(b) ||
        mxGetClassID(a) != mxGetClassID(b)) {
        return false;
    }
    // Only logicals and doubles are told apart here: anything not logical is taken to have eight
    // bytes per element, so an array of another class needs its own size before it is compared
    // this way.
    const Size bytes = mxGetNumberOfElements(a) * (mxIsLogical(a) ? sizeof(mxLogical) : sizeof(double));
    // The comparison is on bits and stricter than ==: 0.0 and -0.0 differ, while two NaNs with the
    // same bits agree. Empty arrays count as equal without a look at their data pointers.
    return bytes == 0 || std::memcmp(mxGetData(a), mxGetData(b), bytes) == 0;
}

// The same column starts and, in every column, the same set of (row, value bits).
bool same_kept_sets(const mxArray* a, const mxArray* b) {
    if (mxGetM(a) != mxGetM(b) || mxGetN(a) != mxGetN(b)) return false;
    const Size cols = mxGetN(a);
    // Equal column starts mean that the same index range of e belongs to column j in both
    // matrices, so the loop below can read `b` with the bounds of `a`.
    if (std::memcmp(mxGetJc(a), mxGetJc(b), (cols + 1) * sizeof(mwIndex)) != 0) return false;
    std::vector<std::pair<mwIndex, std::uint64_t>> x, y;
    for (Size j = 0; j < cols; ++j) {
        x.clear();
        y.clear();
        for (Size e = mxGetJc(a)[j]; e < mxGetJc(a)[j + 1]; ++e) {
            // Values are compared as 64-bit integers. This keeps the check exact to the bit and
            // gives the sort a proper order even for NaN, which would break a sort on doubles.
            std::uint64_t bits[2];
            std::memcpy(&bits[0], mxGetPr(a) + e, 8);
            std::memcpy(&bits[1], mxGetPr(b) + e, 8);
            x.emplace_back(mxGetIr(a)[e], bits[0]);
            y.emplace_back(mxGetIr(b)[e], bits[1]);
        }
        // Sorting both lists by row and then by bits removes the order of the entries within a
        // column from the comparison; a repeated entry must still occur equally often on both
        // sides.
        std::sort(x.begin(), x.end());
        std::sort(y.begin(), y.end());
        if (x != y) return false;
    }
    return true;
}

// --- Timing ------------------------------------------------------------------------------------

using Contender = std::function<mxArray*()>;

// The name is kept as a bare pointer, so it must outlive the race; the callers pass string
// literals. Each run must return a new array, because race destroys what it gets.
struct Entrant {
    const char* name;
    Contender run;
};

// Runs every entrant once per round, in turn, `repeat` calls each, and gives each one's
// median time per call in seconds.
std::vector<double> race(const std::vector<Entrant>& entrants, int rounds, int repeat) {
    // One list of times per entrant, in the entrants' order. The medians come back in that order,
    // and callers pick them by position.
    std::vector<std::vector<double>> times(entrants.size());
    for (int r = 0; r < rounds; ++r) {
        // All entrants run within each round, so a slow drift of the machine, such as a change of
        // clock speed, falls on all of them and not on the one that happened to run last.
        for (std::size_t e = 0; e < entrants.size(); ++e) {
            double total = 0.0;
            for (int k = 0; k < repeat; ++k) {
                const auto start = std::chrono::steady_clock::now();
                mxArray* result = entrants[e].run();
                const auto stop = std::chrono::steady_clock::now();
                // The result is freed after the clock has stopped, so the cost of creating it is
                // timed and that of destroying it is not.
                mxDestroyArray(result);
                total += std::chrono::duration<double>(stop - start).count();
            }
            // A round contributes one figure, the mean of its calls, which steadies the times of
            // workloads too short to time well singly.
            times[e].push_back(total / repeat);
        }
    }
    std::vector<double> medians;
    for (auto& t : times) {
        std::sort(t.begin(), t.end());
        // Takes the middle of the sorted times: index 4 of 9. For an even number of rounds this is
        // the upper of the two middle ones, index 4 of 8. There must be at least one round.
        medians.push_back(t[t.size() / 2]);
    }
    return medians;
}

// A mismatch throws, and main then ends the whole program, so no later workload runs either.
void require(bool same, const std::string& what) {
    if (!same) {
        throw std::runtime_error(what + ": the routine's result differs from the baseline's; "
                                        "not timing it");
    }
}

// Checks the routine against the baseline once, then races routine, floors and baseline.
// Prints one line per figure and the ratios. Gives the medians (routine, floors, baseline),
// or nothing for a workload that ONLY passes over.
// The ONLY argument: workloads whose title does not hold it are passed over.
std::string only;

// A random permutation of 1 to n as an n-by-1 double column (the visiting order).
mxArray* random_permutation(Size n, std::uint64_t seed) {
    std::vector<Size> perm(n);
    for (Size i = 0; i < n; ++i) perm[i] = i + 1;
    Random rng(seed);
    // A Fisher-Yates shuffle from the back: position i - 1 swaps with a random position from 0 to
    // i - 1, itself included, which makes all orders equally likely up to the generator's tiny
    // bias. Sizes 0 and 1 skip the loop, and the test i > 1 keeps the unsigned counter from
    // wrapping.
    for (Size i = n; i > 1; --i) std::swap(perm[i - 1], perm[rng.below(i)]);
    mxArray* ord = full_matrix(n, 1);
    for (Size i = 0; i < n; ++i) mxGetPr(ord)[i] = static_cast<double>(perm[i]);
    return ord;
}

// Matches any part of the title and minds upper and lower case. Without ONLY the text is empty and
// is found at position 0 of every title, so everything runs.
bool wanted(const std::string& title) { return title.find(only) != std::string::npos; }

// `routine` and `plain` must each make a fresh result from the same arguments on every call.
// `same` decides what equality means: same_full for full arrays, same_kept_sets where the order
// within a column is free.
std::vector<double> compare(const std::string& title, const Contender& routine,
                            const std::vector<Entrant>& floorsOf, const Contender& plain,
                            bool (*same)(const mxArray*, const mxArray*), int rounds,
                            int repeat = 1) {
    // An empty vector is the sign that nothing was timed, so a caller must test for it before it
    // indexes the medians.
    if (!wanted(title)) return {};
    mxArray* mine = routine();
    mxArray* theirs = plain();
    require(same(mine, theirs), title);
    mxDestroyArray(mine);
    mxDestroyArray(theirs);

    // The order is fixed: the routine first, the floors next, the baseline last. The ratios below
    // and the callers rely on it when they read t[0], the floors from t[1] on, and t.back().
    std::vector<Entrant> entrants{{"routine", routine}};
    entrants.insert(entrants.end(), floorsOf.begin(), floorsOf.end());
    entrants.push_back({"baseline", plain});
    const std::vector<double> t = race(entrants, rounds, repeat);
    for (std::size_t e = 0; e < entrants.size(); ++e) {
        std::printf("%-34s %-18s %10.3f ms\n", title.c_str(), entrants[e].name, t[e] * 1e3);
    }
    // Runs over the floors alone by leaving out the first and the last entrant; with no floors it
    // prints nothing. With 4 ms for the routine, 2.5 ms for the floor and 20 ms for the baseline,
    // this prints 1.60 and the line after the loop 5.00.
    for (std::size_t f = 1; f + 1 < entrants.size(); ++f) {
        std::printf("%-34s routine/%-10s %10.2f\n", title.c_str(), entrants[f].name, t[0] / t[f]);
    }
    std::printf("%-34s baseline/routine   %10.2f\n", title.c_str(), t.back() / t[0]);
    // Output to a pipe or file is buffered, so flushing after each workload shows progress and
    // keeps the finished figures if a later one ends the run.
    std::fflush(stdout);
    return t;
}

// --- Machine -----------------------------------------------------------------------------------

std::string cpu_model() {
    std::ifstream in("/proc/cpuinfo");
    std::string line;
    while (std::getline(in, line)) {
        // Linux lists the model once per logical CPU and the first is taken. Adding 2 to the
        // colon's position skips the colon and the space after it. Where the file cannot be
        // opened, the loop ends at once and the result is "unknown".
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    }
    return "unknown";
}

// One thread's read bandwidth in GB/s: the median of 7 streaming reads of 1 GiB.
double read_bandwidth() {
    // 2^27 words of 8 bytes are 2^30 bytes. Filling them with ones writes to every page before the
    // clock starts, so the first timed read does not pay for page faults.
    const Size words = Size{1} << 27;
    std::vector<std::uint64_t> data(words, 1);
    std::vector<double> rates;
    for (int r = 0; r < 7; ++r) {
        const auto start = std::chrono::steady_clock::now();
        floors::sink = floors::stream_read(data.data(), words);
        const auto stop = std::chrono::steady_clock::now();
        // The rate is in decimal gigabytes: 1 GiB read in 0.1 s gives 10.74 GB/s.
        rates.push_back(static_cast<double>(words * 8) /
                        std::chrono::duration<double>(stop - start).count() / 1e9);
    }
    std::sort(rates.begin(), rates.end());
    return rates[rates.size() / 2];
}

// The pyramid of the driver's coarsening from a grid of side `side`: at each level (while it
// has over 100 nodes and shrinks by a tenth) anchors_from_couplings in a random order,
// assign_to_anchors, aggregate_costs (L = 8) and aggregate_couplings, each the median of
// `rounds` calls. Prints the times per node, per finest node summed over the levels, and
// each routine's time per node of the level at the finest and the first coarse level, with
// anchors_from_couplings' prefetched floor (the pass's own traffic, its decisions given).
void pyramid_scaling(Size side, EntryPoint choose, EntryPoint assign, EntryPoint costs,
                     EntryPoint couplings, int rounds) {
    const Size fine = side * side;
    // The seeds depend on the side, so each size has its own weights and costs. `w` and `u` always
    // hold the current level and are replaced at the end of each pass.
    mxArray* w = grid(side, side, 40 + side);
    mxArray* u = uniform_costs(fine, 8, 41 + side);
    mxArray* none = full_matrix(0, 0);
    mxArray* beta = scalar(0.3);
    double total[5] = {0, 0, 0, 0, 0};
    std::string perLevel;
    Size levels = 0;
    for (Size level = 0;; ++level) {
        const Size n = mxGetN(w);
        // Tested before anything is created for the level, so on leaving here only w, u, none and
        // beta remain to be freed.
        if (n <= 100) break;
        mxArray* ord = random_permutation(n, 50 + level);
        // These untimed calls prepare the inputs of the race: assign needs the marks, and costs
        // and couplings need the members and the number of anchors.
        mxArray* marks = call(choose, {w, none, ord, beta});
        mxArray* members = call(assign, {w, marks, none});
        Size coarseCount = 0;
        for (Size i = 0; i < n; ++i) coarseCount += mxGetLogicals(marks)[i] ? Size{1} : Size{0};
        mxArray* nc = scalar(static_cast<double>(coarseCount));
        std::vector<std::uint8_t> visits(n);
        // `ord` holds node numbers from 1, hence the - 1. visits[i] is the decision for the i-th
        // node visited, not for node i: if ord[0] is 5, visits[0] is marks[4].
        for (Size i = 0; i < n; ++i) visits[i] = mxGetLogicals(marks)[static_cast<Size>(mxGetPr(ord)[i]) - 1];
        // The order here must match the columns of the printed table, as the medians are added to
        // `total` by position. The lambdas refer to this level's arrays, which is fine because
        // race has finished before they are freed. Results are not compared with the baseline in
        // this function.
        const std::vector<double> t = race(
            {{"anchors", [&] { return call(choose, {w, none, ord, beta}); }},
             {"assign", [&] { return call(assign, {w, marks, none}); }},
             {"costs", [&] { return call(costs, {u, none, w, members, nc}); }},
             {"couplings", [&] { return call(couplings, {w, members, nc}); }},
             {"anchors' prefetched floor", [&] {
                  floors::sink = floors::read_sparse(w);
                  return floors::select_anchors(w, ord, visits, true);
              }}},
            rounds, 1);
        for (int r = 0; r < 5; ++r) total[r] += t[static_cast<std::size_t>(r)];
        // Only the first two levels get a line of their own, divided by that level's node count;
        // the rest enter the totals alone.
        if (level < 2) {
            const double size = static_cast<double>(n);
            char line[200];
            std::snprintf(line, sizeof line,
                          "    level %llu: N=%llu, %.1f entries/column, ns/node %.2f %.2f %.2f %.2f, "
                          "anchors' prefetched floor %.2f\n",
                          static_cast<unsigned long long>(level + 1), static_cast<unsigned long long>(n),
                          static_cast<double>(mxGetJc(w)[n]) / size,
                          t[0] * 1e9 / size, t[1] * 1e9 / size, t[2] * 1e9 / size, t[3] * 1e9 / size,
                          t[4] * 1e9 / size);
            perLevel += line;
        }
        // The race destroyed its results, so the coarse costs and couplings are made once more.
        // Both calls must come before the current level's arrays are freed, since they read them.
        mxArray* coarseU = call(costs, {u, none, w, members, nc});
        mxArray* coarseW = call(couplings, {w, members, nc});
        for (mxArray* a : {ord, marks, members, nc, w, u}) mxDestroyArray(a);
        w = coarseW;
        u = coarseU;
        ++levels;
        // Stops when fewer than a tenth of the nodes went away, in integers to avoid rounding:
        // from 1000 nodes, 900 anchors go on (9000 is not above 9000) and 901 stop. By now w and u
        // are the coarse arrays, so the cleanup after the loop frees them on this path too.
        if (10 * coarseCount > 9 * n) break;
    }
    // The totals over all levels are divided by the finest node count, which shows what the whole
    // pyramid costs for each node of the input.
    const double nodes = static_cast<double>(fine);
    std::printf("%10llu %7llu %14.2f %14.2f %14.2f %14.2f %14.2f\n%s", static_cast<unsigned long long>(fine),
                static_cast<unsigned long long>(levels), total[0] * 1e9 / nodes,
                total[1] * 1e9 / nodes, total[2] * 1e9 / nodes, total[3] * 1e9 / nodes,
                total[4] * 1e9 / nodes, perLevel.c_str());
    std::fflush(stdout);
    // Frees the coarsest level, which was built but not timed, with the two arguments shared by
    // all levels.
    for (mxArray* a : {w, u, none, beta}) mxDestroyArray(a);
}

}  // namespace

// Returns 2 for wrong usage, 1 when an exception ended the run and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s MODULE_DIR [ROUNDS [ONLY]]\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // atoi gives 0 for text that is not a number, so that, like any count below 7, becomes 7; "15"
    // stays 15.
    const int rounds = argc > 2 ? std::max(7, std::atoi(argv[2])) : 9;
    if (argc > 3) only = argv[3];
    try {
        // These modules are loaded whatever ONLY says, so a missing one stops the run before any
        // time is spent measuring.
        const EntryPoint uniform = load_module(dir, "uniform_label_sweep");
        const EntryPoint matrix = load_module(dir, "matrix_label_sweep");
        const EntryPoint anchors = load_module(dir, "SelectAnchors");
        const EntryPoint thin = load_module(dir, "ThinColumns");
        const EntryPoint energy = load_module(dir, "label_energy");
        const EntryPoint choose = load_module(dir, "anchors_from_couplings");
        const EntryPoint assign = load_module(dir, "assign_to_anchors");
        const EntryPoint costs = load_module(dir, "aggregate_costs");
        const EntryPoint couplings = load_module(dir, "aggregate_couplings");

        std::printf("CPU: %s\n", cpu_model().c_str());
        std::printf("read bandwidth (one thread): %.2f GB/s\n", read_bandwidth());
        std::printf("median of %d interleaved rounds\n\n", rounds);

        // The 1000 x 1000 grid, N = 10^6.
        const Size side = 1000, n = side * side;
        // W, l8 and U8 are shared by several sections down to the scaling of the uniform sweep and
        // are freed at the very end. No section in between may free or change them, or later
        // figures would rest on other data.
        mxArray* W = grid(side, side, 1);
        mxArray* l8 = random_labels(n, 8, 2);
        mxArray* U8 = uniform_costs(n, 8, 3);
        compare(
            "uniform_label_sweep L=8 N=1e6", [&] { return call(uniform, {U8, W, l8}); },
            {{"floor", [&] { return floors::label_sweep(U8, W, l8); }}},
            [&] { return baseline::uniform_label_sweep(U8, W, l8); }, same_full, rounds);

        // Many labels: the count known only at run time (above 16 labels).
        for (const Size labelCount : {Size{32}, Size{64}}) {
            const std::string title = "uniform_label_sweep L=" + std::to_string(labelCount) + " N=1e6";
            // Tested before the inputs are built, since they are large: at 64 labels the costs
            // alone are 10^6 * 64 * 8 bytes = 512 MB.
            if (!wanted(title)) continue;
            mxArray* lab = random_labels(n, labelCount, 20 + labelCount);
            mxArray* u = uniform_costs(n, labelCount, 21 + labelCount);
            compare(
                title, [&] { return call(uniform, {u, W, lab}); },
                {{"floor", [&] { return floors::label_sweep(u, W, lab); }}},
                [&] { return baseline::uniform_label_sweep(u, W, lab); }, same_full, rounds);
            mxDestroyArray(u);
            mxDestroyArray(lab);
        }

        // V(a, b) = 0.25 min(|a - b|, 4), the truncated linear pair cost.
        for (const Size labelCount : {Size{16}, Size{32}}) {
            const std::string title = "matrix_label_sweep L=" + std::to_string(labelCount) + " N=1e6";
            if (!wanted(title)) continue;
            mxArray* lab = random_labels(n, labelCount, labelCount == 16 ? 4 : 30);
            // Here the costs are labels by nodes, the transpose of what the uniform sweep takes.
            mxArray* u = uniform_costs(labelCount, n, labelCount == 16 ? 5 : 31);
            mxArray* v = full_matrix(labelCount, labelCount);
            for (Size a = 0; a < labelCount; ++a) {
                for (Size b = 0; b < labelCount; ++b) {
                    // The smaller index is subtracted from the larger because Size is unsigned and
                    // would wrap below zero. For a = 2 and b = 7 the gap is 5, capped at 4, and
                    // the entry is 0.25 * 4 = 1.
                    const double gap = static_cast<double>(a > b ? a - b : b - a);
                    mxGetPr(v)[a + labelCount * b] = 0.25 * std::min(gap, 4.0);
                }
            }
            compare(
                title, [&] { return call(matrix, {u, v, W, lab}); },
                {{"floor", [&] { return floors::label_sweep(u, W, lab); }}},
                [&] { return baseline::matrix_label_sweep(u, v, W, lab); }, same_full, rounds);
            mxDestroyArray(u);
            mxDestroyArray(lab);
            mxDestroyArray(v);
        }

        // Sweeps until none changes a label, on the 512 x 512 grid: label_sweeps, visiting only
        // the nodes whose neighbours moved, against the one-sweep calls it replaces.
        {
            mxArray* w = grid(512, 512, 40);
            const Size count = 512 * 512;
            mxArray* none = full_matrix(0, 0);
            // HUGE_VAL is infinity as a double. The loop that label_sweeps is checked against has
            // no limit on its sweeps, so no finite figure is passed here.
            mxArray* inf = scalar(HUGE_VAL);
            const EntryPoint sweeps = load_module(dir, "label_sweeps");
            for (const Size labelCount : {Size{4}, Size{16}, Size{64}}) {
                for (const bool potts : {true, false}) {
                    const std::string title = std::string(potts ? "Potts" : "trunc. linear") +
                                              " sweeps L=" + std::to_string(labelCount) + " 512^2";
                    // Potts runs at all three label counts, the matrix form at 16 alone, which
                    // makes four races.
                    if (!wanted(title) || (!potts && labelCount != 16)) continue;
                    mxArray* lab = random_labels(count, labelCount, 41 + labelCount);
                    mxArray* u = potts ? uniform_costs(count, labelCount, 42 + labelCount)
                                       : uniform_costs(labelCount, count, 43 + labelCount);
                    mxArray* v = potts ? full_matrix(0, 0) : full_matrix(labelCount, labelCount);
                    // Under Potts v is 0 by 0 and has no element to write, so the loop's own
                    // condition skips the filling.
                    for (Size a = 0; a < labelCount && !potts; ++a) {
                        for (Size b = 0; b < labelCount; ++b) {
                            const double gap = static_cast<double>(a > b ? a - b : b - a);
                            mxGetPr(v)[a + labelCount * b] = 0.25 * std::min(gap, 4.0);
                        }
                    }
                    // The labels must come last, because repeated_sweeps replaces the last
                    // argument after each sweep. The matrix sweep takes v as an extra argument in
                    // second place.
                    const std::vector<const mxArray*> args =
                        potts ? std::vector<const mxArray*>{u, w, lab}
                              : std::vector<const mxArray*>{u, v, w, lab};
                    Size fullSweeps = 0;
                    // There is no floor here, so only baseline/routine is printed. The baseline is
                    // the module's own one-sweep routine called in a loop, not the reference. It
                    // sets fullSweeps anew on every run, and to the same count, since each run
                    // starts from `lab`.
                    const std::vector<double> t = compare(
                        title, [&] { return call(sweeps, {u, v, w, lab, inf, none, none}); }, {},
                        [&] { return repeated_sweeps(potts ? uniform : matrix, args, fullSweeps); },
                        same_full, rounds);
                    mxArray* out[3] = {nullptr, nullptr, nullptr};
                    const mxArray* in[] = {u, v, w, lab, inf, none, none};
                    // An extra, untimed call that asks for three outputs; the timed ones ask for
                    // the labels alone. The second and third outputs supply the sweep and visit
                    // counts printed below.
                    sweeps(3, out, 7, in);
                    if (!t.empty()) {
                        std::printf("%-34s %.0f sweeps, %.2f N visits (one-sweep calls: %llu N)\n",
                                    title.c_str(), mxGetPr(out[1])[0],
                                    mxGetPr(out[2])[0] / static_cast<double>(count),
                                    static_cast<unsigned long long>(fullSweeps));
                    }
                    for (mxArray* a : out) mxDestroyArray(a);
                    mxDestroyArray(u);
                    mxDestroyArray(v);
                    mxDestroyArray(lab);
                }
            }
            mxDestroyArray(inf);
            mxDestroyArray(none);
            mxDestroyArray(w);
        }

        if (wanted("SelectAnchors beta=0.2 N=1e6")) {
            mxArray* nC = rows_by_their_sums(W);
            mxArray* ord = random_permutation(n, 6);
            mxArray* beta = scalar(0.2);
            // The decisions are worked out before the race, so the floors do not spend time on
            // deciding. The 0.2 must stay equal to `beta`, or the floors would follow other
            // decisions than the routine makes.
            const std::vector<std::uint8_t> decisions = floors::anchor_decisions(nC, ord, 0.2);
            compare(
                "SelectAnchors beta=0.2 N=1e6", [&] { return call(anchors, {nC, ord, beta}); },
                {{"floor", [&] { return floors::select_anchors(nC, ord, decisions, false); }},
                 {"prefetched floor", [&] { return floors::select_anchors(nC, ord, decisions, true); }}},
                [&] { return baseline::SelectAnchors(nC, ord, beta); }, same_full, rounds);
            mxDestroyArray(nC);
            mxDestroyArray(ord);
            mxDestroyArray(beta);
        }

        // The driver's routines on the same grid: one coarsening step of hard aggregation.
        if (wanted("label_energy L=8 N=1e6") || wanted("anchors_from_couplings beta=0.3") ||
            wanted("assign_to_anchors N=1e6") || wanted("aggregate_costs L=8") ||
            wanted("aggregate_couplings")) {
            mxArray* ord = random_permutation(n, 6);
            mxArray* none = full_matrix(0, 0);
            // The result is a single number compared to the last bit, so the routine has to round
            // as the reference does; agreement within a tolerance would not pass.
            compare(
                "label_energy L=8 N=1e6", [&] { return call(energy, {U8, none, W, l8}); },
                {{"floor", [&] { return floors::label_energy(U8, true, W, l8); }}},
                [&] { return baseline::label_energy(U8, none, W, l8); }, same_full, rounds);
            mxArray* beta3 = scalar(0.3);
            // Made by the routine itself and needed even when ONLY picks another title in this
            // block, because the floors and the later steps take their input from it.
            mxArray* marks = call(choose, {W, none, ord, beta3});
            std::vector<std::uint8_t> visits(n);
            for (Size i = 0; i < n; ++i) visits[i] = mxGetLogicals(marks)[static_cast<Size>(mxGetPr(ord)[i]) - 1];
            compare(
                "anchors_from_couplings beta=0.3", [&] { return call(choose, {W, none, ord, beta3}); },
                {{"prefetched floor", [&] {
                     floors::sink = floors::read_sparse(W);
                     return floors::select_anchors(W, ord, visits, true);
                 }}},
                [&] { return baseline::anchors_from_couplings(W, ord, 0.3); }, same_full, rounds);
            compare(
                "assign_to_anchors N=1e6", [&] { return call(assign, {W, marks, none}); },
                {{"floor", [&] { return floors::assign_to_anchors(W, marks); }}},
                [&] { return baseline::assign_to_anchors(W, marks); }, same_full, rounds);
            mxArray* members = call(assign, {W, marks, none});
            Size coarseCount = 0;
            for (Size i = 0; i < n; ++i) {
                if (mxGetLogicals(marks)[i]) ++coarseCount;
            }
            // The modules take the number of anchors as a 1-by-1 array, the floors and baselines
            // as an integer; both come from coarseCount.
            mxArray* nc = scalar(static_cast<double>(coarseCount));
            compare(
                "aggregate_costs L=8", [&] { return call(costs, {U8, none, W, members, nc}); },
                {{"floor", [&] { return floors::aggregate_costs(U8, nullptr, members, coarseCount); }}},
                [&] { return baseline::aggregate_costs(U8, none, W, members, coarseCount); }, same_full,
                rounds);
            // The two routines that read U at 4, 16 and 64 labels, under Potts (U N-by-L) and
            // under V(a, b) = min(|a - b|, 4) (U L-by-N), with random labels.
            for (const Size labelCount : {Size{4}, Size{16}, Size{64}}) {
                const std::string L = " L=" + std::to_string(labelCount);
                mxArray* lab = random_labels(n, labelCount, 60 + labelCount);
                mxArray* v = full_matrix(labelCount, labelCount);
                for (Size a = 0; a < labelCount; ++a) {
                    for (Size b = 0; b < labelCount; ++b) {
                        // The same capped gap as above but without the factor 0.25, so every entry
                        // is a whole number from 0 to 4.
                        mxGetPr(v)[a + labelCount * b] = std::min(static_cast<double>(a > b ? a - b : b - a), 4.0);
                    }
                }
                for (const bool potts : {true, false}) {
                    const std::string form = potts ? " Potts" : " V";
                    // The costs serve both comparisons, so they are built if either title is
                    // wanted; compare then tests each title again.
                    if (!wanted("label_energy" + L + form) && !wanted("aggregate_costs" + L + form)) continue;
                    mxArray* u = potts ? uniform_costs(n, labelCount, 61 + labelCount)
                                       : uniform_costs(labelCount, n, 62 + labelCount);
                    // `pair` only points at `none` or `v` and owns nothing. `none` is used by
                    // every pass and `v` by both forms, so at the end of a pass just `u` is freed.
                    mxArray* pair = potts ? none : v;
                    compare(
                        "label_energy" + L + form, [&] { return call(energy, {u, pair, W, lab}); },
                        {{"floor", [&] { return floors::label_energy(u, potts, W, lab); }}},
                        [&] { return baseline::label_energy(u, pair, W, lab); }, same_full, rounds);
                    compare(
                        "aggregate_costs" + L + form,
                        [&] { return call(costs, {u, pair, W, members, nc}); },
                        {{"floor", [&] {
                             // The floor is given the couplings only in the matrix form; under
                             // Potts it gets a null pointer in their place.
                             return floors::aggregate_costs(u, potts ? nullptr : W, members, coarseCount);
                         }}},
                        [&] { return baseline::aggregate_costs(u, pair, W, members, coarseCount); },
                        same_full, rounds);
                    mxDestroyArray(u);
                }
                mxDestroyArray(v);
                mxDestroyArray(lab);
            }
            // The finished coarse matrix is given to the floor, so that the floor need not work
            // out the result's structure. The comparison uses same_kept_sets, which leaves the
            // order within a column open.
            mxArray* coarseW = call(couplings, {W, members, nc});
            compare(
                "aggregate_couplings", [&] { return call(couplings, {W, members, nc}); },
                {{"floor", [&] { return floors::aggregate_couplings(W, members, coarseW); }}},
                [&] { return baseline::aggregate_couplings(W, members, coarseCount); }, same_kept_sets,
                rounds);
            for (mxArray* a : {none, beta3, marks, members, nc, coarseW}) mxDestroyArray(a);
            mxDestroyArray(ord);
        }

        if (wanted("ThinColumns maxD=5 32..44/column") || wanted("ThinColumns maxD=40 32..44/column")) {
            mxArray* P = random_columns(200000, 200000, 32, 44, 7);
            // With 32 to 44 entries per column, 5 is below the count of every column, while 40
            // falls inside the range, so the two runs load the routine differently on the same
            // matrix.
            for (const double d : {5.0, 40.0}) {
                mxArray* maxD = scalar(d);
                compare(
                    "ThinColumns maxD=" + std::to_string(static_cast<int>(d)) + " 32..44/column",
                    [&] { return call(thin, {P, maxD}); },
                    {{"floor", [&] { return floors::thin_columns(P, static_cast<Size>(d)); }}},
                    [&] { return baseline::ThinColumns(P, maxD); }, same_kept_sets, rounds);
                mxDestroyArray(maxD);
            }
            mxDestroyArray(P);
        }

        // Scaling of the uniform sweep: time per node from N = 10^4 to 4 * 10^6.
        std::printf("\nuniform_label_sweep L=8, time per node\n");
        std::printf("%10s %14s %14s %14s %14s\n", "N", "routine ns", "floor ns", "baseline ns",
                    "routine/floor");
        const std::pair<Size, Size> shapes[] = {{100, 100}, {250, 400}, {1000, 1000}, {2000, 2000}};
        for (const auto& [rows, cols] : shapes) {
            const Size count = rows * cols;
            if (!wanted("  uniform N=" + std::to_string(count))) continue;
            // The 1000 x 1000 shape takes the arrays built at the start instead of making
            // equal-sized new ones.
            mxArray* w = rows == side && cols == side ? W : grid(rows, cols, 11);
            mxArray* u = rows == side && cols == side ? U8 : uniform_costs(count, 8, 12);
            mxArray* lab = rows == side && cols == side ? l8 : random_labels(count, 8, 13);
            // Small grids are called more often per round so that each round handles about 10^6
            // nodes: 100 calls for 10^4 nodes, 10 for 10^5 and 1 for 10^6. For 4 * 10^6 the
            // division gives 0, which max lifts to 1.
            const int repeat = static_cast<int>(std::max<Size>(1, 1000000 / count));
            const double nodes = static_cast<double>(count);
            std::printf("  (N=%llu)\n", static_cast<unsigned long long>(count));
            const std::vector<double> t = compare(
                "  uniform N=" + std::to_string(count), [&] { return call(uniform, {u, w, lab}); },
                {{"floor", [&] { return floors::label_sweep(u, w, lab); }}},
                [&] { return baseline::uniform_label_sweep(u, w, lab); }, same_full, rounds, repeat);
            // With one floor in the race, t[1] is the floor and t[2] the baseline.
            if (!t.empty()) std::printf("%10llu %14.2f %14.2f %14.2f %14.2f\n",
                        static_cast<unsigned long long>(count), t[0] * 1e9 / nodes,
                        t[1] * 1e9 / nodes, t[2] * 1e9 / nodes, t[0] / t[1]);
            // True only for arrays made in this pass. Without the test the shared ones would be
            // freed here and again at the end.
            if (w != W) {
                mxDestroyArray(w);
                mxDestroyArray(u);
                mxDestroyArray(lab);
            }
        }

        // The coarsening at the driver's defaults (beta = 0.3, hard aggregation, a random
        // visiting order per level, every coupling kept, as in its first cycle): the levels
        // it builds from a 4-connected grid of side 256 to 2048, each routine's time per node
        // of the level summed over the levels, per finest node (ns).
        std::printf("\ncoarsening pyramid (beta = 0.3, random order, L = 8), ns per finest node\n");
        std::printf("%10s %7s %14s %14s %14s %14s %14s\n", "N", "levels", "anchors", "assign",
                    "costs", "couplings", "anchors floor");
        for (const Size gridSide : {Size{256}, Size{512}, Size{1024}, Size{2048}}) {
            const std::string title = "  pyramid N=" + std::to_string(gridSide * gridSide);
            if (!wanted(title)) continue;
            pyramid_scaling(gridSide, choose, assign, costs, couplings, rounds);
        }

        // Scaling of ThinColumns with the entries per column, about 8 * 10^6 entries in all.
        std::printf("\nThinColumns, time per stored entry\n");
        std::printf("%10s %6s %14s %14s %14s %14s\n", "entries", "maxD", "routine ns", "floor ns",
                    "routine/floor", "base/routine");
        for (const Size perColumn : {Size{8}, Size{16}, Size{32}, Size{64}, Size{128}, Size{256}, Size{512}}) {
            if (!wanted("  thin " + std::to_string(perColumn) + "/col maxD=5") &&
                !wanted("  thin " + std::to_string(perColumn) + "/col maxD=40")) {
                continue;
            }
            // All seven sizes divide 8000000 without a remainder, from 1000000 columns of 8 down
            // to 15625 columns of 512, so each matrix has the same number of entries and the times
            // per entry compare directly.
            const Size cols = 8000000 / perColumn;
            // Equal bounds give every column exactly perColumn entries. The 200000 rows are far
            // more than 512, so few draws are duplicates and the building ends quickly.
            mxArray* p = random_columns(200000, cols, perColumn, perColumn, 21);
            for (const double d : {5.0, 40.0}) {
                mxArray* maxD = scalar(d);
                const std::vector<double> t = compare(
                    "  thin " + std::to_string(perColumn) + "/col maxD=" +
                        std::to_string(static_cast<int>(d)),
                    [&] { return call(thin, {p, maxD}); },
                    {{"floor", [&] { return floors::thin_columns(p, static_cast<Size>(d)); }}},
                    [&] { return baseline::ThinColumns(p, maxD); }, same_kept_sets, rounds);
                const double entries = static_cast<double>(perColumn * cols);
                // The first figure is the entries per column, while the times are divided by all
                // the entries of the matrix. The last ratio is baseline over routine, so above 1
                // means that the routine is faster.
                if (!t.empty()) std::printf("%10llu %6d %14.3f %14.3f %14.2f %14.2f\n",
                            static_cast<unsigned long long>(perColumn), static_cast<int>(d),
                            t[0] * 1e9 / entries, t[1] * 1e9 / entries, t[0] / t[1], t[2] / t[0]);
                mxDestroyArray(maxD);
            }
            mxDestroyArray(p);
        }
        mxDestroyArray(W);
        mxDestroyArray(U8);
        mxDestroyArray(l8);
    } catch (const std::exception& e) {
        // Failed loads, host errors raised inside `call` and results that differ from the baseline
        // all end here with their message; the figures printed before stay valid.
        std::fprintf(stderr, "mslabel_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
