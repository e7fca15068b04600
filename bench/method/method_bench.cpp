// mslabel_method_bench: the method benchmark's problems, its alpha-expansion comparator and
// its report (run_method_bench.sh runs it, and the driver in Octave, method by method).
//
//   mslabel_method_bench list quick|full        the problems' names, one a line
//   mslabel_method_bench generate NAME FILE     writes the problem NAME to FILE
//   mslabel_method_bench expansion FILE REPEATS alpha-expansion from the per-node least
//                                               cost: result lines for its first cycle and
//                                               converged, and the least cost's energy
//   mslabel_method_bench report RESULTS         the tables of a results file
//
// A result line is "RESULT" and tab-separated key=value fields.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "expansion.h"
#include "memory.h"
#include "problem.h"

using namespace mslabel_bench;

namespace {

// The problems: every label count, pair cost and coupling at 512 by 512, two at 2000 by
// 2000, and many labels at 256 by 256. Names: size, labels, pair cost (potts, tlin:
// truncated linear, tquad: truncated quadratic, not a metric), couplings (4: 4-connected
// uniform, 8c: 8-connected contrast-sensitive); "strong": a weight of 16 in place of 6;
// "grey": denoising the grey picture, 256 grey levels. On the Voronoi picture the unary
// costs run from 0 to 72 (8 per squared label unit): a weight of 6 per neighbour smooths
// moderately, 16 strongly. On the grey picture they run from 0 to 1600 (40 grey levels
// away, twice the noise's sigma).
std::vector<Recipe> problem_recipes() {
    using P = PairCost;
    using G = Picture;
    // Fields follow Recipe's order: name, rows, cols, L, pair cost, truncation, connectivity,
    // contrast, lambda, seed and, when not Voronoi, the picture. The truncation caps |a-b| for
    // tlin but (a-b)^2 for tquad, so 24 and 576 in the two grey rows both level off at a distance
    // of 24 labels. Those rows also share seed 26 and their size, hence the same noisy picture and
    // unary costs; only the pair cost and its weight differ.
    return {
        {"512-L2-potts-4", 512, 512, 2, P::potts, 0, 4, false, 6, 11},
        {"512-L2-potts-4-strong", 512, 512, 2, P::potts, 0, 4, false, 16, 10},
        {"512-L4-potts-4", 512, 512, 4, P::potts, 0, 4, false, 6, 12},
        {"512-L4-tlin-4", 512, 512, 4, P::truncated_linear, 2, 4, false, 5, 13},
        {"512-L4-potts-8c", 512, 512, 4, P::potts, 0, 8, true, 10, 14},
        {"512-L16-potts-4", 512, 512, 16, P::potts, 0, 4, false, 6, 15},
        {"512-L16-tlin-8c", 512, 512, 16, P::truncated_linear, 4, 8, true, 6, 16},
        {"512-L16-tquad-4", 512, 512, 16, P::truncated_quadratic, 9, 4, false, 2, 17},
        {"512-L32-potts-4", 512, 512, 32, P::potts, 0, 4, false, 6, 18},
        {"512-L64-tlin-4", 512, 512, 64, P::truncated_linear, 8, 4, false, 4, 19},
        {"256-L64-potts-4", 256, 256, 64, P::potts, 0, 4, false, 6, 23},
        {"256-L128-potts-4", 256, 256, 128, P::potts, 0, 4, false, 6, 24},
        {"256-L256-potts-4", 256, 256, 256, P::potts, 0, 4, false, 6, 25},
        {"192-L256-tlin-4-grey", 192, 192, 256, P::truncated_linear, 24, 4, false, 12, 26, G::grey},
        {"192-L256-tquad-4-grey", 192, 192, 256, P::truncated_quadratic, 576, 4, false, 3, 26, G::grey},
        {"2000-L4-potts-4", 2000, 2000, 4, P::potts, 0, 4, false, 6, 21},
        {"2000-L16-tlin-4", 2000, 2000, 16, P::truncated_linear, 4, 4, false, 4, 22},
        {"2000-L8-potts-4", 2000, 2000, 8, P::potts, 0, 4, false, 6, 27},
    };
}

// extra is appended as it stands, so it must be empty or start with its own tab, as in
// "\tbad=1.5". The keys written here are the ones report() looks up by name.
void print_result(const std::string& problem, const std::string& method, double energy,
                  double seconds, int repeats, long hwm, long base, const std::string& extra) {
    // 17 significant digits bring a double back unchanged through strtod, which report() needs
    // because it compares energies for exact equality.
    std::printf("RESULT\tproblem=%s\tmethod=%s\tvariant=\tenergy=%.17g\ttime=%.6f\trepeats=%d"
                "\thwm_kb=%ld\tbase_kb=%ld%s\n",
                problem.c_str(), method.c_str(), energy, seconds, repeats, hwm, base, extra.c_str());
}

// Takes a copy, so the caller's times stay in repeat order. x must not be empty. An even count
// averages the two middle values: {3, 1, 2, 10} sorts to {1, 2, 3, 10} and gives 2.5.
double median(std::vector<double> x) {
    std::sort(x.begin(), x.end());
    const size_t n = x.size();
    return n % 2 ? x[n / 2] : (x[n / 2 - 1] + x[n / 2]) / 2;
}

// Returns the process's exit code. The result lines carry the problem argument, since read_problem
// sets p.name to the file's path.
int run_expansion(const std::string& file, int repeats, const std::string& problem) {
    // The code below takes runs.front() and a median, which need at least one repeat. A REPEATS
    // that is no number arrives from atoi as 0 and is refused here too.
    if (repeats < 1) throw std::invalid_argument("REPEATS must be at least 1");
    const Problem p = read_problem(file);
    const Truth truth = read_truth(file, p.N);
    // Every run copies this labelling, so all repeats start from the same point and their times
    // can be compared.
    const std::vector<int> start = least_cost_labels(p);
    // The energy by C++ of the least-cost labelling, which report() checks against the "least"
    // row. It is printed before the test below, so the check is there even for a pair cost that
    // expansion cannot take.
    std::printf("RESULT\tproblem=%s\tmethod=least-check\tvariant=\tenergy=%.17g\n", problem.c_str(),
                energy(p, start));
    // The line has no energy field, which makes report() print a row of blank cells. This is an
    // expected outcome, so the exit code is 0.
    if (!expansion_applies(p.V, p.L)) {
        std::printf("RESULT\tproblem=%s\tmethod=expansion\tvariant=does not apply\n", problem.c_str());
        return 0;
    }
    // The problem is already loaded here, so the base includes its arrays, and the peak is reset
    // so that a higher one reached while loading does not count. Both calls must come before the
    // first Expansion is built.
    reset_peak();
    const long base = status_kb("VmRSS");
    std::vector<double> first_times, final_times;
    std::vector<std::vector<Expansion::Cycle>> runs;
    std::string first_bad, final_bad;  // the bad pixels of the first cycle and converged
    // The timed runs below leave only their final labels, so the labels after one cycle come from
    // a separate, untimed run. It is skipped when the problem has no truth file.
    if (!truth.value.empty()) {
        std::vector<int> l = start;
        Expansion(p).run(l, 1, std::chrono::steady_clock::now());
        first_bad = "\tbad=" + std::to_string(bad_percent(truth, l));
    }
    for (int r = 0; r < repeats; ++r) {
        std::vector<int> l = start;
        // The clock starts before the constructor, so building the Expansion counts in the times
        // of the first cycle and of the whole run.
        const auto t0 = std::chrono::steady_clock::now();
        Expansion expansion(p);
        runs.push_back(expansion.run(l, 1000, t0));
        first_times.push_back(runs.back().front().seconds);
        final_times.push_back(runs.back().back().seconds);
        // Evaluates the returned labels afresh with the problem's own energy function. Both sides
        // are whole numbers that a double holds exactly, so the test needs no tolerance. On a
        // mismatch no TRACE or expansion RESULT line is printed.
        if (energy(p, l) != static_cast<double>(runs.back().back().energy)) {
            std::fprintf(stderr, "expansion's energy differs from the problem's\n");
            return 1;
        }
        if (!truth.value.empty()) final_bad = "\tbad=" + std::to_string(bad_percent(truth, l));
    }
    // Read after the loop, so it is the highest peak over all repeats and the untimed run, not
    // that of one repeat.
    const long hwm = status_kb("VmHWM");
    // Energies and the cycle count come from the first repeat, while the times printed below are
    // medians over all of them.
    const int64_t first_energy = runs.front().front().energy, final_energy = runs.front().back().energy;
    const int cycles = static_cast<int>(runs.front().size());
    // Each cycle's energy and time since the start, of the repeat of median total time (the
    // lower of the two middle ones for an even count).
    std::vector<size_t> order(runs.size());
    for (size_t r = 0; r < order.size(); ++r) order[r] = r;
    // Sorts the repeats' indices, not the runs, so order[k] still leads to the full trace. Repeats
    // of equal time keep their order.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return final_times[a] < final_times[b]; });
    // A trace must belong to one real run, so nothing is averaged: 5 repeats give index 2, 4 give
    // index 1. With an even count the trace's last time can therefore be below the median printed
    // for "expansion".
    const size_t middle = order[(order.size() - 1) / 2];
    // report() skips these lines, as it reads only those that start with RESULT.
    for (size_t c = 0; c < runs[middle].size(); ++c)
        std::printf("TRACE\tproblem=%s\tmethod=expansion\tcycle=%zu\tenergy=%lld\ttime=%.6f\n",
                    problem.c_str(), c + 1, static_cast<long long>(runs[middle][c].energy),
                    runs[middle][c].seconds);
    print_result(problem, "expansion-first", static_cast<double>(first_energy), median(first_times),
                 repeats, hwm, base, first_bad);
    print_result(problem, "expansion", static_cast<double>(final_energy), median(final_times), repeats,
                 hwm, base, "\tcycles=" + std::to_string(cycles) + final_bad);
    return 0;
}

// ---------------------------------------------------------------------------------------
// The report.
using Row = std::map<std::string, std::string>;

// A missing key, an empty value and a true 0 all give 0. Where the difference matters, callers
// test r.count(key) first.
double num(const Row& r, const char* key) {
    const auto it = r.find(key);
    return it == r.end() || it->second.empty() ? 0 : std::strtod(it->second.c_str(), nullptr);
}
std::string str(const Row& r, const char* key) {
    const auto it = r.find(key);
    return it == r.end() ? std::string() : it->second;
}
// A method not listed here is shown under its own name. For expansion, a filled variant holds the
// reason there is no result, and an empty one means a converged run.
std::string label(const Row& r) {
    const std::string m = str(r, "method"), v = str(r, "variant");
    if (m == "least") return "per-node least cost";
    if (m == "icm") return "ICM";
    if (m == "driver") return "driver, " + v;
    if (m == "expansion-first") return "expansion, first cycle";
    if (m == "expansion") return v.empty() ? "expansion, converged (" + str(r, "cycles") + " cycles)"
                                           : "expansion: " + v;
    return m;
}
// f must hold exactly one conversion for a double, and a percent sign is written %%. Text beyond
// 63 characters is cut off.
std::string fmt(const char* f, double x) {
    char b[64];
    std::snprintf(b, sizeof b, f, x);
    return b;
}

// Reads all rows before printing, because a row's gap depends on the best and the least-cost
// energy among all of its problem's rows.
int report(const std::string& path) {
    std::ifstream in(path);
    if (!in) { std::fprintf(stderr, "cannot read %s\n", path.c_str()); return 1; }
    std::vector<std::string> problems;
    std::map<std::string, std::vector<Row>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("RESULT\t", 0) != 0) continue;
        Row r;
        // 7 is the length of "RESULT" and its tab.
        std::stringstream fields(line.substr(7));
        std::string f;
        while (std::getline(fields, f, '\t')) {
            // Splits at the first '=', so a value may contain more of them. A field without one is
            // dropped, and a repeated key keeps its last value.
            const size_t eq = f.find('=');
            if (eq != std::string::npos) r[f.substr(0, eq)] = f.substr(eq + 1);
        }
        const std::string p = str(r, "problem");
        // Must run before rows[p] creates the entry. The separate list keeps the problems in the
        // order of the file, where the map would sort them by name.
        if (!rows.count(p)) problems.push_back(p);
        rows[p].push_back(r);
    }
    int failures = 0;
    std::printf("| problem | method | energy | gap | time (s) | bad (%%) | peak (MB) | over base (MB) | driver's own code |\n"
                "|---|---|---|---|---|---|---|---|---|\n");
    std::string split, targets;
    bool with_visits = false;  // the driver reports its node visits
    for (const std::string& p : problems) {
        std::vector<Row>& rs = rows[p];
        // A check of -1 stands for no least-check line.
        double best = 1e300, least = 0, check = -1;
        bool have_least = false;
        for (const Row& r : rs) {
            if (str(r, "method") == "least-check") { check = num(r, "energy"); continue; }
            // Without this, num() would return 0 for a row that has no energy, and that 0 could
            // become the best.
            if (!r.count("energy")) continue;
            best = std::min(best, num(r, "energy"));
            if (str(r, "method") == "least") { least = num(r, "energy"); have_least = true; }
        }
        // Exact comparison, as the energies are whole numbers. A difference makes the exit code 1,
        // but the tables are still printed in full.
        if (check >= 0 && have_least && check != least) {
            std::fprintf(stderr, "%s: Octave's least-cost energy %.17g differs from C++'s %.17g\n",
                         p.c_str(), least, check);
            ++failures;
        }
        // These point into rs, which is not changed while they are in use. If a method has several
        // rows, the last one is kept, except for the driver, where the first one is.
        const Row *first = nullptr, *icm = nullptr, *defaults = nullptr, *converged = nullptr;
        for (const Row& r : rs) {
            const std::string m = str(r, "method");
            if (m == "least-check") continue;
            if (m == "expansion-first") first = &r;
            if (m == "icm") icm = &r;
            if (m == "expansion" && r.count("energy")) converged = &r;
            if (m == "driver" && !defaults) defaults = &r;  // the first variant
            if (!r.count("energy")) {
                std::printf("| %s | %s | | | | | | | |\n", p.c_str(), label(r).c_str());
                continue;
            }
            const double e = num(r, "energy");
            std::string gap;  // none without the least cost's run
            // The share of the way from the best energy up to the least cost's: with least 1000
            // and best 800, an energy of 850 gives 25%. When least equals best the gap is set to
            // 0, which avoids dividing by zero.
            if (have_least) gap = fmt("%.3f%%", least > best ? 100 * (e - best) / (least - best) : 0);
            std::string own;
            if (m == "driver") {
                const double total = num(r, "total"), native = num(r, "native_total");
                // With a total of 2.0 s and 1.5 s in native routines, the driver's own share is
                // 25%.
                own = fmt("%.1f%%", 100 * (total - native) / total);
                split += "| " + p + " | " + str(r, "variant") + " | " + fmt("%.2f", total) + " | " +
                         fmt("%.2f", native) + " | " + fmt("%.2f", total - native) + " | " + own +
                         " | " + str(r, "native") + " | " + str(r, "own") + " |\n";
            }
            // Left blank without a truth, so that it is not mistaken for 0% bad pixels.
            const std::string bad = r.count("bad") ? fmt("%.2f", num(r, "bad")) : std::string();
            std::printf("| %s | %s | %.0f | %s | %.3f | %s | %.0f | %.0f | %s |\n", p.c_str(),
                        label(r).c_str(), e, gap.c_str(), num(r, "time"), bad.c_str(),
                        num(r, "hwm_kb") / 1024,
                        (num(r, "hwm_kb") - num(r, "base_kb")) / 1024, own.c_str());
        }
        // Builds this problem's line of the last table from the driver's first row; a problem
        // without a driver row gets no line.
        if (defaults) {
            const double e = num(*defaults, "energy"), t = num(*defaults, "time");
            const double gap = least > best ? 100 * (e - best) / (least - best) : 0;
            targets += "| " + p + " | " + (have_least ? fmt("%.3f%%", gap) : std::string());
            if (first) {
                const double ef = num(*first, "energy");
                targets += " | " + fmt("%.2f", t / num(*first, "time")) + " | " +
                           fmt("%+.0f", e - ef);
            } else {
                // Two empty cells stand in for the time ratio and the energy difference, so the
                // later columns stay in place. The branch without ICM does the same with three.
                targets += " | | ";
            }
            // Negative when the driver ends below converged expansion: 990 against 1000 gives
            // -1.00%.
            targets += " | " + (converged ? fmt("%+.2f%%", 100 * (e / num(*converged, "energy") - 1))
                                          : std::string());
            if (icm)
                targets += " | " + fmt("%.1f", t / num(*icm, "time")) + " | " +
                           fmt("%.2f", num(*defaults, "hwm_kb") / num(*icm, "hwm_kb")) + " | " +
                           fmt("%.0f", (num(*defaults, "hwm_kb") - num(*icm, "hwm_kb")) / 1024);
            else
                targets += " | | | ";
            const double total = num(*defaults, "total"), native = num(*defaults, "native_total");
            targets += " | " + fmt("%.1f%%", 100 * (total - native) / total) + " |";
            // One problem with this field is enough to add the column. The table's header is
            // printed after the loop because only then is this known.
            if (defaults->count("visits_per_node")) {
                with_visits = true;
                targets += " " + str(*defaults, "visits_per_node") + " |";
            }
            targets += "\n";
        }
    }
    std::printf("\nThe driver's time (s): total, in the native routines (the fields of info.time "
                "named after a MEX file), and in its own code (total less native; its parts: "
                "info.time's other fields).\n\n"
                "| problem | variant | total | native | own | own share | native routines | "
                "own code's parts |\n"
                "|---|---|---|---|---|---|---|---|\n%s",
                split.c_str());
    std::printf("\nThe driver's first variant (its defaults, unless the variants were set) against "
                "the targets: gap; time and energy against "
                "expansion's first cycle; time and peak memory against ICM alone; its own "
                "code's share.\n\n"
                "| problem | gap | time / expansion's first cycle | energy - first cycle's | "
                "energy / converged expansion's - 1 | "
                "time / ICM | peak / ICM's | peak - ICM's (MB) | own share |%s\n"
                "|---|---|---|---|---|---|---|---|---|%s\n%s",
                with_visits ? " node visits / N |" : "", with_visits ? "---|" : "", targets.c_str());
    return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string cmd = argc > 1 ? argv[1] : "";
    // read_problem, read_truth, write_problem and the REPEATS check report failure by throwing;
    // all of them end here as one message and exit code 1.
    try {
        if (cmd == "list" && argc == 3) {
            const std::string mode = argv[2];
            // Any word other than "full" acts as quick and leaves out the problems of 2000 rows.
            for (const Recipe& s : problem_recipes())
                if (mode == "full" || s.rows <= 512) std::printf("%s\n", s.name.c_str());
            return 0;
        }
        if (cmd == "generate" && argc == 4) {
            for (const Recipe& s : problem_recipes())
                if (s.name == argv[2]) {
                    write_problem(generate(s), argv[3]);
                    return 0;
                }
            std::fprintf(stderr, "no problem named %s\n", argv[2]);
            return 1;
        }
        if (cmd == "expansion" && argc == 5) return run_expansion(argv[2], std::atoi(argv[3]), argv[4]);
        if (cmd == "report" && argc == 3) return report(argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mslabel_method_bench: %s\n", e.what());
        return 1;
    }
    // Reached when no command matches, or when one has the wrong number of arguments. Exit code 2
    // tells this apart from a command that ran and failed, which gives 1.
    std::fprintf(stderr,
                 "usage: %s list quick|full | generate NAME FILE | expansion FILE REPEATS PROBLEM | "
                 "report RESULTS\n",
                 argv[0]);
    return 2;
}
