// Alpha-expansion, the method benchmark's comparator (a benchmark tool: never linked into a
// module). A move for label alpha is the best labelling reachable from the current one by
// letting any set of nodes switch to alpha. It is a two-label problem: x_p = 1 when node p
// switches. When V(a,b) + V(alpha,alpha) <= V(a,alpha) + V(alpha,b) for all a, b (for a
// metric V, the triangle inequality), every pair term of it is submodular and one minimum
// s-t cut finds the best move. The cut is Boost.Graph's boykov_kolmogorov_max_flow on a
// graph whose topology is built once: each coupled pair has an edge in each direction
// (each the other's reverse), each node an edge from the source and one to the sink (with
// reverse edges of no capacity). A move only resets the capacities.
//
// The binary energy of a move, with a = l_p, b = l_q and the pair's four values
// A = w V(a,b) (neither switches), B = w V(a,alpha) (q switches), C = w V(alpha,b) (p
// switches), D = w V(alpha,alpha), is the standard decomposition
//     A + (C - A) x_p + (D - C) x_q + (B + C - A - D) (1 - x_p) x_q,
// the last term an edge p->q cut when p stays (source side) and q switches (sink side).
// All costs are whole numbers, held as int64: the cut and the energies are exact.
#ifndef MSLABEL_BENCH_METHOD_EXPANSION_H
#define MSLABEL_BENCH_METHOD_EXPANSION_H

#include <boost/graph/boykov_kolmogorov_max_flow.hpp>
#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "problem.h"

namespace mslabel_bench {

// Whether every expansion move of V is submodular (with non-negative weights).
inline bool expansion_applies(const std::vector<double>& V, int L) {
    auto v = [&](int a, int b) { return V[static_cast<size_t>(a + b * L)]; };
    for (int alpha = 0; alpha < L; ++alpha)
        for (int a = 0; a < L; ++a)
            for (int b = 0; b < L; ++b)
                if (v(a, b) + v(alpha, alpha) > v(a, alpha) + v(alpha, b)) return false;
    return true;
}

class Expansion {
public:
    using Graph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property,
                                                     boost::no_property, boost::no_property,
                                                     uint32_t, uint32_t>;
    using Edge = boost::graph_traits<Graph>::edge_descriptor;

    // Builds the graph of the problem's pairs (and keeps a reference to the problem, which
    // must outlive it); refuses a V whose moves are not all submodular, negative weights
    // and costs that are not whole numbers.
    explicit Expansion(const Problem& p) : p_(p), N_(static_cast<uint32_t>(p.N)), L_(p.L) {
        if (!expansion_applies(p.V, p.L))
            throw std::invalid_argument("expansion does not apply: a move is not submodular");
        U_.resize(p.U.size());
        for (size_t k = 0; k < p.U.size(); ++k) U_[k] = whole(p.U[k]);
        V_.resize(p.V.size());
        for (size_t k = 0; k < p.V.size(); ++k) V_[k] = whole(p.V[k]);
        w_.resize(p.pw.size());
        for (size_t k = 0; k < p.pw.size(); ++k) {
            w_[k] = whole(p.pw[k]);
            if (w_[k] < 0) throw std::invalid_argument("a pair weight is negative");
        }
        build_graph();
    }

    uint32_t source() const { return N_; }
    uint32_t sink() const { return N_ + 1; }

    int64_t energy(const std::vector<int>& l) const {
        int64_t e = 0;
        for (uint32_t i = 0; i < N_; ++i) e += u(i, l[i]);
        for (size_t k = 0; k < w_.size(); ++k)
            e += w_[k] * v(l[static_cast<size_t>(p_.pi[k])], l[static_cast<size_t>(p_.pj[k])]);
        return e;
    }

    // The expansion move of alpha from l, whose energy is `current`: l becomes the move's
    // labelling when that is lower (else stays). Returns the move's energy: the constant
    // plus the cut.
    int64_t move(std::vector<int>& l, int alpha, int64_t current) {
        std::fill(cap_.begin(), cap_.end(), 0);
        int64_t constant = 0;
        std::vector<int64_t>& d = unary_;  // cost of switching less cost of staying, per node
        for (uint32_t i = 0; i < N_; ++i) {
            d[i] = u(i, alpha) - u(i, l[i]);
            constant += u(i, l[i]);
        }
        for (size_t k = 0; k < w_.size(); ++k) {
            const uint32_t i = static_cast<uint32_t>(p_.pi[k]), j = static_cast<uint32_t>(p_.pj[k]);
            const int a = l[i], b = l[j];
            const int64_t A = w_[k] * v(a, b), B = w_[k] * v(a, alpha), C = w_[k] * v(alpha, b),
                          D = w_[k] * v(alpha, alpha);
            constant += A;
            d[i] += C - A;
            d[j] += D - C;
            cap_[pair_edge_[k]] = B + C - A - D;  // >= 0: the move is submodular
        }
        for (uint32_t i = 0; i < N_; ++i) {
            if (d[i] > 0) {
                cap_[from_source_[i]] = d[i];   // cut when i switches (sink side)
            } else {
                cap_[to_sink_[i]] = -d[i];      // cut when i stays (source side)
                constant += d[i];
            }
        }
        const auto index = boost::get(boost::edge_index, g_);
        const int64_t flow = boost::boykov_kolmogorov_max_flow(
            g_, boost::make_iterator_property_map(cap_.begin(), index),
            boost::make_iterator_property_map(residual_.begin(), index),
            boost::make_iterator_property_map(reverse_.begin(), index),
            boost::make_iterator_property_map(predecessor_.begin(), boost::get(boost::vertex_index, g_)),
            boost::make_iterator_property_map(color_.begin(), boost::get(boost::vertex_index, g_)),
            boost::make_iterator_property_map(distance_.begin(), boost::get(boost::vertex_index, g_)),
            boost::get(boost::vertex_index, g_), source(), sink());
        const int64_t e = constant + flow;
        if (e < current) {
            // The source side, black after the flow, stays; every other node switches.
            for (uint32_t i = 0; i < N_; ++i)
                if (color_[i] != boost::black_color) l[i] = alpha;
        }
        return e;
    }

    struct Cycle { int64_t energy; double seconds; int moves_taken; };

    // Cycles over the labels 0..L-1 from l until a cycle lowers nothing or max_cycles; the
    // energy and the time since `start` after each cycle. Each cycle's energy is checked
    // against a recomputation.
    std::vector<Cycle> run(std::vector<int>& l, int max_cycles,
                           std::chrono::steady_clock::time_point start) {
        std::vector<Cycle> cycles;
        int64_t current = energy(l);
        for (int c = 0; c < max_cycles; ++c) {
            int taken = 0;
            for (int alpha = 0; alpha < L_; ++alpha) {
                const int64_t e = move(l, alpha, current);
                if (e < current) {
                    current = e;
                    ++taken;
                }
            }
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (energy(l) != current) throw std::logic_error("the cut's energy differs from a recomputation");
            cycles.push_back({current, seconds, taken});
            if (taken == 0) break;
        }
        return cycles;
    }

private:
    static int64_t whole(double x) {
        if (!(std::fabs(x) < 0x1.0p52) || x != std::floor(x))
            throw std::invalid_argument("a cost is not a whole number");
        return static_cast<int64_t>(x);
    }
    int64_t u(uint32_t i, int a) const { return U_[i + static_cast<size_t>(a) * N_]; }
    int64_t v(int a, int b) const { return V_[static_cast<size_t>(a + b * L_)]; }

    // Out-edges of node i, in order: one per coupled neighbour, the sink, the source; then
    // the source's edges to nodes 0..N-1 and the sink's to nodes 0..N-1.
    void build_graph() {
        std::vector<uint32_t> degree(N_, 0);
        for (size_t k = 0; k < w_.size(); ++k) {
            ++degree[static_cast<size_t>(p_.pi[k])];
            ++degree[static_cast<size_t>(p_.pj[k])];
        }
        const size_t edges = 2 * w_.size() + 4 * static_cast<size_t>(N_);
        if (edges >= UINT32_MAX) throw std::invalid_argument("too many edges for the comparator");
        std::vector<uint32_t> first(N_ + 3, 0);  // where each vertex's out-edges start
        for (uint32_t i = 0; i < N_; ++i) first[i + 1] = first[i] + degree[i] + 2;
        first[N_ + 1] = first[N_] + N_;
        first[N_ + 2] = first[N_ + 1] + N_;
        std::vector<std::pair<uint32_t, uint32_t>> list(edges);
        std::vector<uint32_t> fill(first.begin(), first.end() - 1);
        pair_edge_.resize(w_.size());
        std::vector<uint32_t> pair_back(w_.size());
        for (size_t k = 0; k < w_.size(); ++k) {
            const uint32_t i = static_cast<uint32_t>(p_.pi[k]), j = static_cast<uint32_t>(p_.pj[k]);
            pair_edge_[k] = fill[i];
            list[fill[i]++] = {i, j};
            pair_back[k] = fill[j];
            list[fill[j]++] = {j, i};
        }
        to_sink_.resize(N_);
        from_source_.resize(N_);
        std::vector<uint32_t> to_source(N_), from_sink(N_);
        for (uint32_t i = 0; i < N_; ++i) {
            to_sink_[i] = fill[i];
            list[fill[i]++] = {i, sink()};
            to_source[i] = fill[i];
            list[fill[i]++] = {i, source()};
            from_source_[i] = first[N_] + i;
            list[from_source_[i]] = {source(), i};
            from_sink[i] = first[N_ + 1] + i;
            list[from_sink[i]] = {sink(), i};
        }
        g_ = Graph(boost::edges_are_sorted, list.begin(), list.end(), N_ + 2);
        list.clear();
        list.shrink_to_fit();

        // Reverse edges, by edge index; checked against the graph as built.
        std::vector<Edge> by_index(edges);
        for (auto [e, end] = boost::edges(g_); e != end; ++e) by_index[(*e).idx] = *e;
        reverse_.resize(edges);
        auto pair_up = [&](uint32_t e, uint32_t r) {
            reverse_[e] = by_index[r];
            reverse_[r] = by_index[e];
        };
        for (size_t k = 0; k < w_.size(); ++k) pair_up(pair_edge_[k], pair_back[k]);
        for (uint32_t i = 0; i < N_; ++i) {
            pair_up(to_sink_[i], from_sink[i]);
            pair_up(from_source_[i], to_source[i]);
        }
        for (const Edge& e : by_index) {
            const Edge& r = reverse_[e.idx];
            if (boost::source(r, g_) != boost::target(e, g_) || boost::target(r, g_) != boost::source(e, g_))
                throw std::logic_error("the graph's edges are not in the order they were given");
        }
        cap_.assign(edges, 0);
        residual_.assign(edges, 0);
        unary_.assign(N_, 0);
        predecessor_.resize(N_ + 2);
        color_.resize(N_ + 2);
        distance_.resize(N_ + 2);
    }

    const Problem& p_;
    uint32_t N_;
    int L_;
    std::vector<int64_t> U_, V_, w_;
    Graph g_;
    std::vector<uint32_t> pair_edge_, to_sink_, from_source_;
    std::vector<Edge> reverse_;
    std::vector<int64_t> cap_, residual_, unary_;
    std::vector<Edge> predecessor_;
    std::vector<boost::default_color_type> color_;
    std::vector<int64_t> distance_;
};

}  // namespace mslabel_bench

#endif
