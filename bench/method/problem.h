// The labelling problems of the method benchmark: their generation from a seed, their file
// (read by the Octave harness with fread and by the expansion comparator), and their energy.
//
// A problem has N nodes and L labels, whole-number unary costs U (N-by-L, column-major as
// the driver takes it: U[i + a*N]), coupled pairs i < j with whole-number weights w, and a
// whole-number pair cost V (L-by-L, V[a + b*L]):
//     E(l) = sum_i U(i, l_i) + sum_pairs w * V(l_i, l_j).
// Every sum is of whole numbers far below 2^53, so energies are exact in double.
#ifndef MSLABEL_BENCH_METHOD_PROBLEM_H
#define MSLABEL_BENCH_METHOD_PROBLEM_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace mslabel_bench {

struct Problem {
    std::string name;
    int64_t rows = 0, cols = 0;  // the image grid (nodes numbered column by column)
    int64_t N = 0;
    int L = 0;
    bool potts = false;               // V is 1 - eye: the driver runs it without options.V
    std::vector<double> U;            // N*L
    std::vector<double> V;            // L*L
    std::vector<int32_t> pi, pj;      // the pairs, 0-based, pi < pj
    std::vector<double> pw;           // their weights, > 0
};

inline double energy(const Problem& p, const std::vector<int>& l) {
    double e = 0;
    for (int64_t i = 0; i < p.N; ++i) e += p.U[static_cast<size_t>(i + l[static_cast<size_t>(i)] * p.N)];
    for (size_t k = 0; k < p.pw.size(); ++k) {
        const int a = l[static_cast<size_t>(p.pi[k])], b = l[static_cast<size_t>(p.pj[k])];
        e += p.pw[k] * p.V[static_cast<size_t>(a + b * p.L)];
    }
    return e;
}

// Each node's label of least unary cost, the lowest on a tie (as the driver starts).
inline std::vector<int> least_cost_labels(const Problem& p) {
    std::vector<int> l(static_cast<size_t>(p.N), 0);
    for (int a = 1; a < p.L; ++a)
        for (int64_t i = 0; i < p.N; ++i) {
            const size_t at = static_cast<size_t>(i);
            if (p.U[at + static_cast<size_t>(a * p.N)] < p.U[at + static_cast<size_t>(l[at] * p.N)])
                l[at] = a;
        }
    return l;
}

// ---------------------------------------------------------------------------------------
// Generation, from one of two pictures.
//
// Voronoi: a jittered-grid Voronoi tessellation, one seed point per block of `cell` by
// `cell` pixels, each cell a random label, its grey level that label's number (levels one
// unit apart) plus a stripe texture of random direction, period and phase, plus Gaussian
// noise. The texture and the noise make the per-pixel decision wrong on many pixels and
// keep the optimum away from the clean image. U(i,a) = min(round(8 (I_i - a)^2), 72).
//
// Grey (denoising, L = 256): a piecewise smooth picture of grey levels 0 to 255 (a ramp and
// broad Gaussian bumps, with discs of another level laid over them), plus Gaussian noise of
// sigma 20, rounded and clamped to 8 bits: U(i,a) = min((I_i - a)^2, 1600).

enum class PairCost { potts, truncated_linear, truncated_quadratic };
enum class Picture { voronoi, grey };

struct Recipe {
    std::string name;
    int64_t rows, cols;
    int L;
    PairCost pair;
    int truncation;        // of |a-b| or (a-b)^2; unused for Potts
    int connectivity;      // 4 or 8
    bool contrast;         // weights lambda * exp(-(I_p - I_q)^2 / (2 s^2)), rounded
    double lambda;         // weight of a horizontal or vertical pair (diagonals / sqrt 2)
    uint64_t seed;
    Picture picture = Picture::voronoi;
};

// splitmix64: a small generator whose stream is the same on every platform and library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // [0, 1)
    int below(int n) { return static_cast<int>(uniform() * n); }
    double normal() {  // Box-Muller
        const double u = 1.0 - uniform(), v = uniform();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
private:
    uint64_t state_;
};

// The Voronoi picture, in label units (pixels column by column).
inline std::vector<double> voronoi_picture(const Recipe& s, Random& rng) {
    constexpr int cell = 40;              // pixels per Voronoi block side
    constexpr double noise = 0.6;         // noise sigma, in label units
    constexpr double texture = 0.35;      // stripe amplitude, in label units
    const int64_t brows = (s.rows + cell - 1) / cell, bcols = (s.cols + cell - 1) / cell;
    struct Cell { double r, c, level, dr, dc, period, phase; };
    std::vector<Cell> cells(static_cast<size_t>(brows * bcols));
    for (int64_t b = 0; b < brows * bcols; ++b) {
        Cell& k = cells[static_cast<size_t>(b)];
        k.r = static_cast<double>(b % brows) * cell + rng.uniform() * cell;
        k.c = static_cast<double>(b / brows) * cell + rng.uniform() * cell;
        k.level = rng.below(s.L);
        const double angle = 3.141592653589793 * rng.uniform();
        k.dr = std::cos(angle);
        k.dc = std::sin(angle);
        k.period = 6 + 10 * rng.uniform();
        k.phase = 6.283185307179586 * rng.uniform();
    }
    std::vector<double> img(static_cast<size_t>(s.rows * s.cols));
    for (int64_t c = 0; c < s.cols; ++c)
        for (int64_t r = 0; r < s.rows; ++r) {
            const int64_t br = r / cell, bc = c / cell;
            const Cell* best = nullptr;
            double best_d = 0;
            for (int64_t i = std::max<int64_t>(br - 1, 0); i <= std::min(br + 1, brows - 1); ++i)
                for (int64_t j = std::max<int64_t>(bc - 1, 0); j <= std::min(bc + 1, bcols - 1); ++j) {
                    const Cell& k = cells[static_cast<size_t>(i + j * brows)];
                    const double d = (k.r - static_cast<double>(r)) * (k.r - static_cast<double>(r)) +
                                     (k.c - static_cast<double>(c)) * (k.c - static_cast<double>(c));
                    if (!best || d < best_d) { best = &k; best_d = d; }
                }
            const double along = best->dr * static_cast<double>(r) + best->dc * static_cast<double>(c);
            img[static_cast<size_t>(r + c * s.rows)] =
                best->level + texture * std::sin(6.283185307179586 * along / best->period + best->phase) +
                noise * rng.normal();
        }
    return img;
}

// The grey picture with its noise: whole grey levels 0 to 255.
inline std::vector<double> grey_picture(const Recipe& s, Random& rng) {
    constexpr int bumps = 6, discs = 8;
    constexpr double noise = 20;
    const double rows = static_cast<double>(s.rows), cols = static_cast<double>(s.cols);
    const double size = std::max(rows, cols);
    const double ramp_r = 60 * (2 * rng.uniform() - 1), ramp_c = 60 * (2 * rng.uniform() - 1);
    struct Blob { double r, c, radius, height; };
    std::vector<Blob> bump(bumps), disc(discs);
    for (Blob& b : bump)
        b = {rows * rng.uniform(), cols * rng.uniform(), size * (0.1 + 0.2 * rng.uniform()),
             120 * (rng.uniform() - 0.5)};
    for (Blob& b : disc)
        b = {rows * rng.uniform(), cols * rng.uniform(), size * (0.04 + 0.08 * rng.uniform()),
             20 + 235 * rng.uniform()};
    std::vector<double> img(static_cast<size_t>(s.rows * s.cols));
    for (int64_t c = 0; c < s.cols; ++c)
        for (int64_t r = 0; r < s.rows; ++r) {
            const double y = static_cast<double>(r), x = static_cast<double>(c);
            double v = 128 + ramp_r * (y / rows - 0.5) + ramp_c * (x / cols - 0.5);
            for (const Blob& b : bump)
                v += b.height * std::exp(-((y - b.r) * (y - b.r) + (x - b.c) * (x - b.c)) /
                                         (2 * b.radius * b.radius));
            for (const Blob& b : disc)  // the last disc over a pixel sets its level
                if ((y - b.r) * (y - b.r) + (x - b.c) * (x - b.c) <= b.radius * b.radius) v = b.height;
            img[static_cast<size_t>(r + c * s.rows)] =
                std::min(std::max(std::round(v + noise * rng.normal()), 0.0), 255.0);
        }
    return img;
}

inline Problem generate(const Recipe& s) {
    constexpr double contrast_sigma = 1;  // of the contrast-sensitive weights, picture units
    Problem p;
    p.name = s.name;
    p.rows = s.rows;
    p.cols = s.cols;
    p.N = s.rows * s.cols;
    p.L = s.L;
    p.potts = s.pair == PairCost::potts;
    Random rng(s.seed);
    const bool grey = s.picture == Picture::grey;
    const std::vector<double> img = grey ? grey_picture(s, rng) : voronoi_picture(s, rng);

    p.U.resize(static_cast<size_t>(p.N) * static_cast<size_t>(s.L));
    for (int a = 0; a < s.L; ++a)
        for (int64_t i = 0; i < p.N; ++i) {
            const double d = img[static_cast<size_t>(i)] - a;
            p.U[static_cast<size_t>(i + a * p.N)] =
                grey ? std::min(d * d, 1600.0) : std::min(std::round(8 * d * d), 72.0);
        }

    p.V.assign(static_cast<size_t>(s.L * s.L), 0);
    for (int a = 0; a < s.L; ++a)
        for (int b = 0; b < s.L; ++b) {
            const int d = std::abs(a - b);
            double v = d != 0;
            if (s.pair == PairCost::truncated_linear) v = std::min(d, s.truncation);
            if (s.pair == PairCost::truncated_quadratic) v = std::min(d * d, s.truncation);
            p.V[static_cast<size_t>(a + b * s.L)] = v;
        }

    // Pairs: down, right and, 8-connected, both diagonals; each once with i < j. A weight
    // that rounds to 0 is left out (a sparse matrix would not store it).
    auto add = [&](int64_t r, int64_t c, int64_t r2, int64_t c2, double factor) {
        if (r2 < 0 || r2 >= s.rows || c2 >= s.cols) return;
        const int64_t i = r + c * s.rows, j = r2 + c2 * s.rows;
        double w = s.lambda * factor;
        if (s.contrast) {
            const double d = img[static_cast<size_t>(i)] - img[static_cast<size_t>(j)];
            w *= std::exp(-d * d / (2 * contrast_sigma * contrast_sigma));
        }
        w = std::round(w);
        if (w <= 0) return;
        p.pi.push_back(static_cast<int32_t>(std::min(i, j)));
        p.pj.push_back(static_cast<int32_t>(std::max(i, j)));
        p.pw.push_back(w);
    };
    for (int64_t c = 0; c < s.cols; ++c)
        for (int64_t r = 0; r < s.rows; ++r) {
            add(r, c, r + 1, c, 1);
            add(r, c, r, c + 1, 1);
            if (s.connectivity == 8) {
                add(r, c, r + 1, c + 1, 1 / std::sqrt(2.0));
                add(r, c, r - 1, c + 1, 1 / std::sqrt(2.0));
            }
        }
    return p;
}

// ---------------------------------------------------------------------------------------
// The file: the 8 bytes "MSLBPRB1", then as doubles rows, cols, N, L, the pair count and
// the Potts flag; U (N*L doubles), V (L*L doubles), the pairs' first and second nodes
// (int32, 0-based) and their weights (doubles). Little-endian, as this machine writes.

inline void write_problem(const Problem& p, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw std::runtime_error("cannot write " + path);
    const double head[6] = {static_cast<double>(p.rows), static_cast<double>(p.cols),
                            static_cast<double>(p.N), static_cast<double>(p.L),
                            static_cast<double>(p.pw.size()), p.potts ? 1.0 : 0.0};
    bool ok = std::fwrite("MSLBPRB1", 1, 8, f) == 8 && std::fwrite(head, sizeof head, 1, f) == 1;
    auto put = [&](const void* data, size_t size, size_t count) {
        ok = ok && (count == 0 || std::fwrite(data, size, count, f) == count);
    };
    put(p.U.data(), sizeof(double), p.U.size());
    put(p.V.data(), sizeof(double), p.V.size());
    put(p.pi.data(), sizeof(int32_t), p.pi.size());
    put(p.pj.data(), sizeof(int32_t), p.pj.size());
    put(p.pw.data(), sizeof(double), p.pw.size());
    ok = std::fclose(f) == 0 && ok;
    if (!ok) throw std::runtime_error("cannot write " + path);
}

inline Problem read_problem(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot read " + path);
    char magic[8];
    double head[6];
    bool ok = std::fread(magic, 1, 8, f) == 8 && std::memcmp(magic, "MSLBPRB1", 8) == 0 &&
              std::fread(head, sizeof head, 1, f) == 1;
    Problem p;
    if (ok) {
        p.name = path;
        p.rows = static_cast<int64_t>(head[0]);
        p.cols = static_cast<int64_t>(head[1]);
        p.N = static_cast<int64_t>(head[2]);
        p.L = static_cast<int>(head[3]);
        p.potts = head[5] != 0;
        const size_t np = static_cast<size_t>(head[4]);
        p.U.resize(static_cast<size_t>(p.N) * static_cast<size_t>(p.L));
        p.V.resize(static_cast<size_t>(p.L * p.L));
        p.pi.resize(np);
        p.pj.resize(np);
        p.pw.resize(np);
        auto get = [&](void* data, size_t size, size_t count) {
            ok = ok && (count == 0 || std::fread(data, size, count, f) == count);
        };
        get(p.U.data(), sizeof(double), p.U.size());
        get(p.V.data(), sizeof(double), p.V.size());
        get(p.pi.data(), sizeof(int32_t), np);
        get(p.pj.data(), sizeof(int32_t), np);
        get(p.pw.data(), sizeof(double), np);
    }
    std::fclose(f);
    if (!ok) throw std::runtime_error("not a problem file: " + path);
    return p;
}

// A problem's truth, when its file has one beside it (FILE.truth, written by
// real_problem.m): "MSLBTRU1", then as doubles the tolerance, N and N values in label
// numbers from 1 (NaN: no truth at that node). Empty when there is no such file.
struct Truth {
    double tolerance = 0;
    std::vector<double> value;
};

inline Truth read_truth(const std::string& problem_path, int64_t N) {
    Truth t;
    FILE* f = std::fopen((problem_path + ".truth").c_str(), "rb");
    if (!f) return t;
    char magic[8];
    double head[2];
    bool ok = std::fread(magic, 1, 8, f) == 8 && std::memcmp(magic, "MSLBTRU1", 8) == 0 &&
              std::fread(head, sizeof head, 1, f) == 1 && head[1] == static_cast<double>(N);
    if (ok) {
        t.tolerance = head[0];
        t.value.resize(static_cast<size_t>(N));
        ok = N == 0 || std::fread(t.value.data(), sizeof(double), t.value.size(), f) == t.value.size();
    }
    std::fclose(f);
    if (!ok) throw std::runtime_error("not a truth file for " + problem_path);
    return t;
}

// The percentage of the nodes with a truth whose label (0-based) is more than the
// tolerance from it.
inline double bad_percent(const Truth& t, const std::vector<int>& l) {
    size_t known = 0, bad = 0;
    for (size_t i = 0; i < t.value.size(); ++i) {
        if (std::isnan(t.value[i])) continue;
        ++known;
        bad += std::fabs(static_cast<double>(l[i] + 1) - t.value[i]) > t.tolerance;
    }
    return known ? 100.0 * static_cast<double>(bad) / static_cast<double>(known) : 0.0;
}

}  // namespace mslabel_bench

#endif
