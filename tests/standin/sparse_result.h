// Checks of a sparse result shared by the stand-in tests of the routines that make one: a
// real sparse double matrix of the expected size and stored entries, rows ascending, with
// exactly the room it holds (or the room given).
#ifndef MSLABEL_TEST_SPARSE_RESULT_H
#define MSLABEL_TEST_SPARSE_RESULT_H

#include "fixtures.h"

namespace fixtures {

inline ::testing::AssertionResult is_sparse_result(const mxArray* a, mwSize rows, mwSize cols,
                                                   const Csc& expected, mwSize room = 0) {
    if (room == 0) room = expected.values.size();
    if (!mxIsSparse(a) || mxGetClassID(a) != mxDOUBLE_CLASS || mxIsComplex(a)) {
        return ::testing::AssertionFailure() << "not a real sparse double matrix";
    }
    if (mxGetM(a) != rows || mxGetN(a) != cols) {
        return ::testing::AssertionFailure() << "of size " << mxGetM(a) << " by " << mxGetN(a);
    }
    const Csc got = stored(a);
    if (got.colStarts != expected.colStarts || got.rowIndices != expected.rowIndices) {
        ::testing::AssertionResult r = ::testing::AssertionFailure() << "stored rows";
        for (std::size_t j = 0; j + 1 < got.colStarts.size(); ++j) {
            r << " | col " << j << ":";
            for (mwIndex k = got.colStarts[j]; k < got.colStarts[j + 1]; ++k) r << " " << got.rowIndices[k];
        }
        return r;
    }
    if (mxGetNzmax(a) != room) {
        return ::testing::AssertionFailure() << "room for " << mxGetNzmax(a) << " entries, expected "
                                             << room;
    }
    return same_bits(got.values, expected.values);
}

}  // namespace fixtures

#endif
