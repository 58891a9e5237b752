// SPDX-License-Identifier: MIT
#pragma once
// The expression of a text a test expects to parse.

#include <gtest/gtest.h>

#include <string>

#include "core/notation.h"

namespace velmora::notation {

// A failed parse fails the test, naming the text and the fault, and gives "1" to go on with.
inline Expression MustParse(const std::string& text) {
    ParseResult r = Parse(text);
    EXPECT_TRUE(r) << text << ": parse code " << static_cast<int>(r.error.code) << " at column "
                   << r.error.column;
    return r ? *r.expression : *Parse("1").expression;
}

}  // namespace velmora::notation
