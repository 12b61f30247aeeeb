// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes reading and writing numbers: every text the user could paste, every bit pattern of an
// extended number, every precision.
#include <FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "extended.h"
#include "float_env.h"
#include "properties.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetFloatEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  // A seed is a text on its own: all of it is read, and what it reads as is written back.
  const std::string text = provider.ConsumeRandomLengthString(300);
  const int precision = provider.ConsumeIntegralInRange(1, 20);
  Extended value = 0;
  if (CheckReading(text, value)) {
    for (const int p : {3, 15, precision}) CheckWriting(value, p);
  }
  if (provider.remaining_bytes() >= 10) {
    // Any 80-bit pattern, the kinds no arithmetic produces included, laid out as the x87
    // stores it: the significand, then the sign and exponent, each from its lowest byte up.
    std::uint8_t bytes[10];
    provider.ConsumeData(bytes, sizeof bytes);
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = significand << 8 | bytes[i];
    const auto sign_exponent = static_cast<std::uint16_t>(bytes[9] << 8 | bytes[8]);
    const Extended raw = ExtendedFromImage(sign_exponent, significand);
    for (const int p : {3, 15, precision}) CheckWriting(raw, p);
  }
  return 0;
}
