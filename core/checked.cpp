// SPDX-License-Identifier: MIT
#include "core/checked.h"

#include <limits>
#include <string>

namespace velmora {

// Does 16-bit arithmetic with a range check: Add16 and Sub16 form the result in 64 bits, where two
// 16-bit operands cannot overflow, and ToInt16 throws when it does not fit, as for 32767 + 1.
std::int16_t ToInt16(std::int64_t v) {
    if (v < std::numeric_limits<std::int16_t>::min() ||
        v > std::numeric_limits<std::int16_t>::max()) {
        throw OverflowError("16-bit overflow: " + std::to_string(v));
    }
    return static_cast<std::int16_t>(v);
}

std::int16_t Add16(std::int16_t a, std::int16_t b) {
    return ToInt16(std::int64_t{a} + std::int64_t{b});
}

std::int16_t Sub16(std::int16_t a, std::int16_t b) {
    return ToInt16(std::int64_t{a} - std::int64_t{b});
}

}  // namespace velmora
