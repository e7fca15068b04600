// S = csc_from_parts(m, n, jc, ir, pr): an m-by-n sparse double matrix stored exactly as
// given (column starts jc and row indices ir counted from 0, values pr), in that order.
// Octave's own sparse() sorts rows and drops stored zeros; the tests need both kept.
#include <cstring>

#include "mex.h"

namespace {

// A count or an index from a double, refused unless it is a whole number in range.
mwSize whole(double x) {
    if (!(x >= 0 && x < 4611686018427387904.0) || x != static_cast<double>(static_cast<mwSize>(x))) {
        mexErrMsgIdAndTxt("csc_from_parts:usage", "sizes and indices must be whole numbers >= 0");
    }
    return static_cast<mwSize>(x);
}

}  // namespace

extern "C" void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
    if (nrhs != 5 || nlhs != 1) mexErrMsgIdAndTxt("csc_from_parts:usage", "S = csc_from_parts(m, n, jc, ir, pr)");
    for (int i = 2; i < 5; ++i) {
        if (!mxIsDouble(prhs[i]) || mxIsSparse(prhs[i]) || mxIsComplex(prhs[i])) {
            mexErrMsgIdAndTxt("csc_from_parts:usage", "jc, ir and pr must be real full doubles");
        }
    }
    const auto m = whole(mxGetScalar(prhs[0]));
    const auto n = whole(mxGetScalar(prhs[1]));
    const auto count = static_cast<mwSize>(mxGetNumberOfElements(prhs[4]));
    if (static_cast<mwSize>(mxGetNumberOfElements(prhs[2])) != n + 1 ||
        static_cast<mwSize>(mxGetNumberOfElements(prhs[3])) != count) {
        mexErrMsgIdAndTxt("csc_from_parts:usage", "jc needs n+1 elements and ir as many as pr");
    }
    plhs[0] = mxCreateSparse(m, n, count, mxREAL);
    const double* jc = mxGetPr(prhs[2]);
    const double* ir = mxGetPr(prhs[3]);
    for (mwSize j = 0; j <= n; ++j) mxGetJc(plhs[0])[j] = whole(jc[j]);
    for (mwSize p = 0; p < count; ++p) mxGetIr(plhs[0])[p] = whole(ir[p]);
    if (count > 0) std::memcpy(mxGetPr(plhs[0]), mxGetPr(prhs[4]), static_cast<std::size_t>(count) * sizeof(double));
}
