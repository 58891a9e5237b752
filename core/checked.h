// SPDX-License-Identifier: MIT
#pragma once
// 16-bit signed arithmetic that reports overflow instead of wrapping.

#include <cstdint>
#include <stdexcept>

namespace velmora {

// Raised when a 16-bit signed (or 8-bit unsigned) value of the configuration or the animation
// would leave its range.
class OverflowError : public std::overflow_error {
  public:
    using std::overflow_error::overflow_error;
};

// Narrows v to int16_t; throws OverflowError outside -32768..32767.
std::int16_t ToInt16(std::int64_t v);
// a + b and a - b as int16_t; throw OverflowError when the result leaves the 16-bit range.
std::int16_t Add16(std::int16_t a, std::int16_t b);
std::int16_t Sub16(std::int16_t a, std::int16_t b);

}  // namespace velmora
