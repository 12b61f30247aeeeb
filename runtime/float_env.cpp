// SPDX-License-Identifier: GPL-3.0-or-later
#include "float_env.h"

#include <cstdint>

#if defined(__i386__)
#include <cpuid.h>
#endif

namespace {

#if defined(__i386__) || defined(__x86_64__)
// Every amd64 processor has SSE; an i386 one says so through cpuid, which processors before
// it lack (__get_cpuid then fails).
bool HasSse() noexcept {
#if defined(__x86_64__)
  return true;
#else
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE) != 0;
#endif
}
#endif

}  // namespace

void SetFloatEnvironment() noexcept {
#if defined(__i386__) || defined(__x86_64__)
  // x87: exceptions masked (bits 0-5), precision control 11 = 64-bit significand,
  // rounding control 00 = to nearest.
  const std::uint16_t x87 = 0x037F;
  asm volatile("fldcw %0" : : "m"(x87));
  // SSE: exceptions masked (bits 7-12), round to nearest, no flush to zero; flags cleared.
  if (HasSse()) {
    const std::uint32_t mxcsr = 0x1F80;
    asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  }
#endif
}
