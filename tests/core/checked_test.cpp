// SPDX-License-Identifier: MIT
#include "core/checked.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace velmora {
namespace {

// Tests the 16-bit add, subtract and narrowing functions on both sides of their range limits. Each
// row names an operation, its operands and either the exact result or nullopt for a throw; Apply
// picks the function and the test loop checks the outcome.
struct CheckedCase {
    const char* op;
    std::int64_t a;
    std::int64_t b;
    std::optional<std::int64_t> result;  // nullopt: OverflowError
};

// Operands of + and - rows must fit 16 bits, or the casts would change them before the call. Other
// rows pass the full 64-bit a and ignore b.
std::int16_t Apply(const CheckedCase& c) {
    if (c.op[0] == '+')
        return Add16(static_cast<std::int16_t>(c.a), static_cast<std::int16_t>(c.b));
    if (c.op[0] == '-')
        return Sub16(static_cast<std::int16_t>(c.a), static_cast<std::int16_t>(c.b));
    return ToInt16(c.a);
}

TEST(Checked, ResultsAtTheEdgesOfTheRangeAndOverflowBeyond) {
    const CheckedCase cases[] = {
        {"+", 32766, 1, 32767},
        {"+", 32767, 1, std::nullopt},
        {"+", -32768, -1, std::nullopt},
        {"+", -32768, 32767, -1},
        {"+", -1, -32767, -32768},
        {"-", -32767, 1, -32768},
        {"-", -32768, 1, std::nullopt},
        {"-", 0, -32768, std::nullopt},
        {"-", -1, -32768, 32767},
        {"-", 32767, -1, std::nullopt},
        {"n", 32767, 0, 32767},
        {"n", 32768, 0, std::nullopt},
        {"n", -32768, 0, -32768},
        {"n", -32769, 0, std::nullopt},
        {"n", INT64_MIN, 0, std::nullopt},
    };
    for (const CheckedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ' ' << c.op << ' ' << c.b);
        // The same step can pass or throw: -1 - -32768 is 32767 and fits, but 0 - -32768 is 32768
        // and must throw.
        if (c.result) {
            EXPECT_EQ(Apply(c), *c.result);
        } else {
            EXPECT_THROW(Apply(c), OverflowError);
        }
    }
}

}  // namespace
}  // namespace velmora
