// The host operations that mslabel's routines use, declared by this project for builds
// against the stand-in host (standin/), which implements them. A build against a real host
// (MATLAB or GNU Octave) uses that host's own mex.h instead; host/mslabel_host.h picks one
// of the two. It sits on a floor of its own, below both host/ and standin/, and includes
// only the standard library.
//
// Sizes and indices are 64-bit. mwSize and mwIndex are unsigned here, as in MATLAB
// (Octave's are signed); the views in host/mslabel_host.h hide the difference.
#ifndef MSLABEL_MXAPI_MX_API_H
#define MSLABEL_MXAPI_MX_API_H

#include <cstddef>

extern "C" {

typedef struct mxArray_tag mxArray;
typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef bool mxLogical;

// Array classes, numbered as the host numbers them.
typedef enum {
    mxUNKNOWN_CLASS = 0,
    mxCELL_CLASS,
    mxSTRUCT_CLASS,
    mxLOGICAL_CLASS,
    mxCHAR_CLASS,
    mxVOID_CLASS,
    mxDOUBLE_CLASS,
    mxSINGLE_CLASS,
    mxINT8_CLASS,
    mxUINT8_CLASS,
    mxINT16_CLASS,
    mxUINT16_CLASS,
    mxINT32_CLASS,
    mxUINT32_CLASS,
    mxINT64_CLASS,
    mxUINT64_CLASS,
    mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

// Queries.
bool mxIsComplex(const mxArray* a);
bool mxIsSparse(const mxArray* a);
bool mxIsDouble(const mxArray* a);
bool mxIsNumeric(const mxArray* a);
bool mxIsLogical(const mxArray* a);
bool mxIsChar(const mxArray* a);
mxClassID mxGetClassID(const mxArray* a);
mwSize mxGetNumberOfDimensions(const mxArray* a);
const mwSize* mxGetDimensions(const mxArray* a);
std::size_t mxGetNumberOfElements(const mxArray* a);
std::size_t mxGetM(const mxArray* a);
std::size_t mxGetN(const mxArray* a);
mwSize mxGetNzmax(const mxArray* a);
double mxGetScalar(const mxArray* a);

// Data access.
double* mxGetPr(const mxArray* a);
double* mxGetPi(const mxArray* a);
mwIndex* mxGetIr(const mxArray* a);
mwIndex* mxGetJc(const mxArray* a);
mxLogical* mxGetLogicals(const mxArray* a);
void* mxGetData(const mxArray* a);

// Construction and destruction.
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity flag);
mxArray* mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity flag);
mxArray* mxCreateLogicalMatrix(mwSize m, mwSize n);
mxArray* mxCreateSparseLogicalMatrix(mwSize m, mwSize n, mwSize nzmax);
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid,
                              mxComplexity flag);
mxArray* mxCreateCharArray(mwSize ndim, const mwSize* dims);
mxArray* mxCreateCellMatrix(mwSize m, mwSize n);
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** fieldnames);
void mxDestroyArray(mxArray* a);

// Errors: raises a host error with the identifier and the printf-formatted message.
// It never returns to its caller (declared without [[noreturn]], as the real hosts do).
void mexErrMsgIdAndTxt(const char* identifier, const char* format, ...);
// Warnings: shows the identifier's printf-formatted warning and returns.
void mexWarnMsgIdAndTxt(const char* identifier, const char* format, ...);
// Prints the printf-formatted text to the host's output.
int mexPrintf(const char* format, ...);
// Calls the host's function `name` with nrhs arguments and nlhs outputs; returns 0. An
// error raised in it is the host's own error, raised from this call.
int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* name);

// The entry point that every extension module defines.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

}  // extern "C"

#endif
