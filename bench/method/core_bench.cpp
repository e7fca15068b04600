// mslabel_core_bench: the core (core/multiscale.h) alone on a problem file of the method
// benchmark, with no host: for profiles, the threads' gain and the core's own memory.
//
//   mslabel_core_bench FILE REPEATS THREADS [icm]
//
// Runs the method at its defaults (ICM alone from the per-node least cost with `icm`)
// REPEATS times on THREADS threads and prints one line: the energy, the median and least
// wall times, the peak resident memory (VmHWM, reset once the problem is made) and the
// resident memory before the runs, in MB; then the mean seconds of the core's phases; and,
// for the method, the floor of a cycle against its time.
//
// The floor of a cycle: the bytes it must move at every level, read at the bandwidth of
// one thread's streaming read (measured here, over 256 MB). Each level's problem is read
// once (U, W's column starts, row indices and values, the labels) and each coarse level's
// is written once; the sweeps, energies and coarsening read them more often, and at random
// places, which is what the floor leaves out.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/multiscale.h"
#include "memory.h"
#include "problem.h"

namespace {

using mslabel::Index;
using mslabel::Size;
namespace core = mslabel::core;

// The couplings of the problem's pairs in both directions, rows ascending in each column.
struct Csc {
    std::vector<Index> starts, rows;
    std::vector<double> values;
};

Csc couplings(const mslabel_bench::Problem& p) {
    const size_t n = static_cast<size_t>(p.N);
    Csc w;
    w.starts.assign(n + 1, 0);
    for (size_t k = 0; k < p.pw.size(); ++k) {
        ++w.starts[static_cast<size_t>(p.pi[k]) + 1];
        ++w.starts[static_cast<size_t>(p.pj[k]) + 1];
    }
    for (size_t j = 0; j < n; ++j) w.starts[j + 1] += w.starts[j];
    std::vector<Index> fill(w.starts.begin(), w.starts.end() - 1);
    w.rows.resize(w.starts[n]);
    w.values.resize(w.starts[n]);
    for (size_t k = 0; k < p.pw.size(); ++k) {
        const size_t i = static_cast<size_t>(p.pi[k]), j = static_cast<size_t>(p.pj[k]);
        w.rows[fill[j]] = i;
        w.values[fill[j]++] = p.pw[k];
        w.rows[fill[i]] = j;
        w.values[fill[i]++] = p.pw[k];
    }
    std::vector<std::pair<Index, double>> column;
    for (size_t j = 0; j < n; ++j) {
        column.clear();
        for (Index q = w.starts[j]; q < w.starts[j + 1]; ++q) column.emplace_back(w.rows[q], w.values[q]);
        std::sort(column.begin(), column.end());
        for (size_t q = 0; q < column.size(); ++q) {
            w.rows[w.starts[j] + q] = column[q].first;
            w.values[w.starts[j] + q] = column[q].second;
        }
    }
    return w;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc > 5 || (argc == 5 && std::string(argv[4]) != "icm")) {
        std::fprintf(stderr, "usage: %s FILE REPEATS THREADS [icm]\n", argv[0]);
        return 2;
    }
    const int repeats = std::max(1, std::atoi(argv[2]));
    const bool icm = argc == 5;
    mslabel_bench::Problem p;
    try {
        p = mslabel_bench::read_problem(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mslabel_core_bench: %s\n", e.what());
        return 1;
    }
    const Csc w = couplings(p);
    const Size n = static_cast<Size>(p.N), L = static_cast<Size>(p.L);
    const std::vector<int> least = mslabel_bench::least_cost_labels(p);
    std::vector<double> init(least.begin(), least.end());
    for (double& x : init) x += 1.0;
    core::Problem problem;
    problem.nodes = n;
    problem.labels = L;
    problem.unary = p.U.data();
    problem.pairCosts = p.potts ? nullptr : p.V.data();
    problem.couplings = mslabel::CscView{n, n, w.starts.data(), w.rows.data(), w.values.data()};
    problem.init = icm ? init.data() : nullptr;
    core::Options options;
    options.threads = static_cast<Size>(std::max(1, std::atoi(argv[3])));

    std::vector<double> labels(n);
    mslabel_bench::reset_peak();
    const long base = mslabel_bench::status_kb("VmRSS");
    std::vector<double> times;
    double energy = 0.0;
    double phases[core::kPhaseCount] = {};
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        core::Run run(problem, options);
        const core::Status status = icm ? run.icm(labels.data(), core::kUnlimited, false)
                                        : run.run(labels.data());
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (unsigned ph = 0; ph < core::kPhaseCount; ++ph) phases[ph] += run.report().seconds[ph] / repeats;
        if (status != core::Status::Ok) {
            std::fprintf(stderr, "mslabel_core_bench: the run refused the problem\n");
            return 1;
        }
        std::vector<int> l(n);
        for (Size i = 0; i < n; ++i) l[i] = static_cast<int>(labels[i]) - 1;
        energy = mslabel_bench::energy(p, l);
    }
    const long hwm = mslabel_bench::status_kb("VmHWM");
    // The floor, from the last run's levels.
    double floorBytes = 0.0;
    Size cycles = 1;
    {
        core::Run run(problem, options);
        if (!icm && run.run(labels.data()) == core::Status::Ok) {
            const core::Report& report = run.report();
            cycles = std::max<Size>(1, report.cycles);
            for (Size k = 0; k < report.levels.size(); ++k) {
                const core::LevelRecord& r = report.levels[k];
                const double bytes = 8.0 * static_cast<double>(r.nodes * L + 2 * r.couplingEntries + 2 * r.nodes + 1);
                floorBytes += r.level == 1 ? bytes : 2 * bytes;  // a coarse level is also written
            }
        }
    }
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%s\t%s\tthreads=%s\tenergy=%.17g\tmedian=%.4f\tleast=%.4f\tpeak_mb=%.1f\tbase_mb=%.1f\n",
                argv[1], icm ? "icm" : "method", argv[3], energy, sorted[sorted.size() / 2], sorted[0],
                static_cast<double>(hwm) / 1024.0, static_cast<double>(base) / 1024.0);
    static const char* const names[core::kPhaseCount] = {"sweeps", "energy", "anchors", "assign",
                                                         "costs", "couplings", "thin", "coarsening"};
    std::printf("mean seconds:");
    for (unsigned ph = 0; ph < core::kPhaseCount; ++ph) std::printf(" %s %.4f", names[ph], phases[ph]);
    std::printf("\n");
    if (floorBytes > 0.0) {
        std::vector<double> stream(Size{1} << 25, 1.0);  // 256 MB
        double best = 1e300, sum = 0.0;
        for (int r = 0; r < 5; ++r) {
            const auto start = std::chrono::steady_clock::now();
            double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
            for (size_t i = 0; i < stream.size(); i += 4) {
                s0 += stream[i], s1 += stream[i + 1], s2 += stream[i + 2], s3 += stream[i + 3];
            }
            sum += s0 + s1 + s2 + s3;
            best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        const double bandwidth = 8.0 * static_cast<double>(stream.size()) / best;
        const double cycleTime = sorted[0] / static_cast<double>(cycles);
        const double floorTime = floorBytes / static_cast<double>(cycles) / bandwidth;
        std::printf("cycle: %.1f MB a cycle at %.1f GB/s (checksum %.0f): floor %.4f s, cycle %.4f s (least run / %llu "
                    "cycles), %.2f times the floor; per node %.1f ns against %.1f\n",
                    floorBytes / static_cast<double>(cycles) / 1048576.0, bandwidth / 1e9, sum, floorTime, cycleTime,
                    static_cast<unsigned long long>(cycles), cycleTime / floorTime,
                    1e9 * cycleTime / static_cast<double>(n), 1e9 * floorTime / static_cast<double>(n));
    }
    return 0;
}
