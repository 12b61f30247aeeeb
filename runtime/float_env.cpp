// SPDX-License-Identifier: GPL-3.0-or-later
#include "float_env.h"

#include <cstdint>

void SetFloatEnvironment() noexcept {
  // x87: exceptions masked (bits 0-5), precision control 11 = 64-bit significand,
  // rounding control 00 = to nearest.
  const std::uint16_t x87 = 0x037F;
  asm volatile("fldcw %0" : : "m"(x87));
  // SSE: exceptions masked (bits 7-12), round to nearest, no flush to zero; flags cleared.
  const std::uint32_t mxcsr = 0x1F80;
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
}
