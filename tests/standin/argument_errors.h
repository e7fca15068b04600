// The test that every routine's suite shares: a table of calls with a wrong argument list
// or wrong arguments, each raising one host error. A suite includes this header once,
// defines its table `kErrorCases` and instantiates the test with it:
//   INSTANTIATE_TEST_SUITE_P(Cases, ArgumentErrors, ::testing::ValuesIn(kErrorCases),
//                            case_name<ErrorCase>);
#ifndef MSLABEL_TEST_ARGUMENT_ERRORS_H
#define MSLABEL_TEST_ARGUMENT_ERRORS_H

#include <ostream>
#include <vector>

#include "fixtures.h"

namespace fixtures {

struct ErrorCase {
    const char* name;
    int outputs;
    std::vector<Array> (*arguments)();
    const char* identifier;
    const char* message;
};

inline void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ArgumentErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ArgumentErrors, RaiseTheirIdentifierAndMessage) {
    const ErrorCase& c = GetParam();
    const std::vector<Array> args = c.arguments();
    std::vector<const mxArray*> argv;
    for (const Array& a : args) argv.push_back(a.get());
    EXPECT_TRUE(failed_with(call(c.outputs, argv), c.identifier, c.message));
}

}  // namespace fixtures

#endif
