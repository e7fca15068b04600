// ThinColumns(P, maxD): keeps, in every column of a sparse matrix, at most maxD of its
// stored entries, those of greatest value (compared with their sign). The host's side:
// protocol, argument tests, views, result; the thinning is the kernel's
// (kernels/ThinColumns.h).
//
//   P     M-by-N real sparse double matrix. Any value is allowed (NaN and infinities
//         included); a stored zero is an entry like any other.
//   maxD  a real scalar of any numeric, logical or char class, truncated toward zero to a
//         count k. NaN is refused; 2^64 and above (+Inf included) keep every entry; -1 and
//         below keep none, like every value between -1 and 1.
//
// Returns an M-by-N real sparse double matrix holding min(n_j, k) entries of each column j
// of P (n_j stored entries), their rows and values unchanged, bit for bit.
#include <cmath>

#include "kernels/ThinColumns.h"
#include "mslabel_host.h"

namespace {

using mslabel::CscResult;
using mslabel::CscView;
using mslabel::Size;

enum Input { IN_P, IN_MAXD, IN_COUNT };

constexpr mslabel::Protocol kProtocol{IN_COUNT, "ThinColumns:line_80", "ThinColumns:line_84"};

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
    const CscResult out =
        mslabel::create_sparse(plhs[0], p.rows, p.cols, mslabel::ThinColumns::thinned_room(p, k));
    mslabel::ThinColumns::thin_columns(p, k, out);
}
