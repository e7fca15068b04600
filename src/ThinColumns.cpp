// ThinColumns(P, maxD): keeps, in every column of a sparse matrix, at most maxD of its
// stored entries, those of greatest value (compared with their sign).
//
//   P     M-by-N real sparse double matrix. Any value is allowed (NaN and infinities
//         included); a stored zero is an entry like any other.
//   maxD  a real scalar of any numeric, logical or char class, truncated toward zero to a
//         count k. NaN is refused; 2^64 and above (+Inf included) keep every entry; -1 and
//         below keep none, like every value between -1 and 1.
//
// Returns an M-by-N real sparse double matrix holding min(n_j, k) entries of each column j
// of P (n_j stored entries), their rows and values unchanged, bit for bit. A column of k
// entries or fewer is copied in P's stored order; the entries kept from a longer column
// are written in ascending row order, as the hosts require of a sparse matrix.
#include <algorithm>
#include <cmath>

#include "mslabel_host.h"

namespace {

using mslabel::CscResult;
using mslabel::CscView;
using mslabel::Index;
using mslabel::Size;

enum Input { IN_P, IN_MAXD, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "ThinColumns:line_80", "ThinColumns:line_84"};

// One entry of a column under selection: its row, and its value negated, so that the
// entries of greatest value are those of least `val`. Negation flips the sign bit alone,
// so negating `val` again gives back the stored value bit for bit (-0.0 and NaN included).
// The comparisons look at `val` alone, as IEEE comparisons: with a NaN on either side
// every one but != is false. The selection uses only <.
struct ValIndPair {
    Index ind;
    double val;

    bool operator<(const ValIndPair& o) const { return val < o.val; }
    bool operator<=(const ValIndPair& o) const { return val <= o.val; }
    bool operator>(const ValIndPair& o) const { return val > o.val; }
    bool operator>=(const ValIndPair& o) const { return val >= o.val; }
    bool operator==(const ValIndPair& o) const { return val == o.val; }
    bool operator!=(const ValIndPair& o) const { return val != o.val; }
};

// Places x into the heap heap[0 .. len) from a hole at position h. The hole is first
// carried down to a leaf, always into the greater child (the right one unless it is
// strictly less than the left), and x then moves up from there while its parent is less
// than x. The children of position h are 2h + 1 and 2h + 2.
void sift(ValIndPair* heap, Size h, Size len, ValIndPair x) {
    const Size top = h;
    Size c = 2 * h + 2;
    while (c < len) {
        if (heap[c] < heap[c - 1]) --c;
        heap[h] = heap[c];
        h = c;
        c = 2 * c + 2;
    }
    if (c == len) {
        heap[h] = heap[c - 1];
        h = c - 1;
    }
    while (h > top) {
        const Size p = (h - 1) / 2;
        if (!(heap[p] < x)) break;
        heap[h] = heap[p];
        h = p;
    }
    heap[h] = x;
}

// Leaves in pairs[0 .. k) the k pairs of least `val` among pairs[0 .. n), 1 <= k < n, as a
// heap whose top has the greatest `val`. The first k pairs are made a heap; each later
// pair enters, in order, only when strictly less than the top (so an entry tied with the
// top, or compared with a NaN, stays out), and the top goes to that pair's place.
void select_least(ValIndPair* pairs, Size n, Size k) {
    if (k >= 2) {
        for (Size h = (k - 2) / 2 + 1; h-- > 0;) sift(pairs, h, k, pairs[h]);
    }
    for (Size i = k; i < n; ++i) {
        if (pairs[i] < pairs[0]) {
            const ValIndPair x = pairs[i];
            pairs[i] = pairs[0];
            sift(pairs, 0, k, x);
        }
    }
}

// The room the result needs: the sum over the columns of min(n_j, k). It never exceeds the
// number of entries of P, so it cannot wrap around.
Size thinned_room(const CscView& p, Size k) {
    Size room = 0;
    for (Size j = 0; j < p.cols; ++j) room += std::min<Size>(p.colStarts[j + 1] - p.colStarts[j], k);
    return room;
}

// Writes the thinned columns of P into `out`, which has room for thinned_room(p, k)
// entries. A column of at most k entries is copied as stored. A longer one is gathered
// into a buffer of pairs, its k entries of greatest value are selected (which of several
// tied entries survive is decided by the heap steps alone), and those are written in
// ascending row order. One buffer, sized for the longest column that needs it, serves
// every column; none is needed when k is 0.
void thin_columns(const CscView& p, Size k, const CscResult& out) {
    Size longest = 0;
    for (Size j = 0; j < p.cols; ++j) {
        const Size n = p.colStarts[j + 1] - p.colStarts[j];
        if (k > 0 && n > k) longest = std::max(longest, n);
    }
    std::vector<ValIndPair> buffer = mslabel::scratch_buffer<ValIndPair>(longest);

    Size s = 0;
    for (Size j = 0; j < p.cols; ++j) {
        const Size first = p.colStarts[j];
        const Size n = p.colStarts[j + 1] - first;
        out.colStarts[j] = s;
        if (n <= k) {
            for (Size i = 0; i < n; ++i) {
                out.rowIndices[s + i] = p.rowIndices[first + i];
                out.values[s + i] = p.values[first + i];
            }
            s += n;
            continue;
        }
        if (k == 0) continue;
        ValIndPair* pairs = buffer.data();
        for (Size i = 0; i < n; ++i) pairs[i] = {p.rowIndices[first + i], -p.values[first + i]};
        select_least(pairs, n, k);
        std::sort(pairs, pairs + k,
                  [](const ValIndPair& a, const ValIndPair& b) { return a.ind < b.ind; });
        for (Size i = 0; i < k; ++i) {
            out.rowIndices[s + i] = pairs[i].ind;
            out.values[s + i] = -pairs[i].val;
        }
        s += k;
    }
    out.colStarts[p.cols] = s;
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (!mslabel::begin_call(kProtocol, nlhs, nrhs)) return;

    const mxArray* P = prhs[IN_P];
    const mxArray* maxD = prhs[IN_MAXD];
    if (!mslabel::is_real_sparse_double(P) || mxGetNumberOfDimensions(P) != 2) {
        mslabel::raise_error("ThinColumns:line_89", "P must be real sparse double matrix");
    }
    // The host reads maxD's first element as a double; a cell, a struct or a function handle
    // cannot be read so and is refused with the other malformed scalars.
    if (mxGetNumberOfElements(maxD) != 1 || mxIsComplex(maxD) ||
        !mslabel::is_readable_as_double(maxD)) {
        mslabel::raise_error("ThinColumns:line_92", "maxD must be a real scalar");
    }
    const double d = mxGetScalar(maxD);
    if (std::isnan(d)) mslabel::raise_error("ThinColumns:maxDNaN", "maxD must not be NaN");
    // Truncation toward zero; a count of 2^64 or more keeps every entry, as the largest
    // count does, and -1 or less keeps none.
    Size k = 0;
    if (!mslabel::truncate_to_size(d, k)) k = d > 0 ? ~Size{0} : 0;

    const CscView p = mslabel::csc_view(P);
    const CscResult out = mslabel::create_sparse(plhs[0], p.rows, p.cols, thinned_room(p, k));
    thin_columns(p, k, out);
}
