// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes reading and writing numbers: every text the user could paste, every bit pattern of an
// extended number, every precision.
#include <FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <string>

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
  long double value = 0;
  if (CheckReading(text, value)) {
    for (const int p : {3, 15, precision}) CheckWriting(value, p);
  }
  if (provider.remaining_bytes() >= 10) {
    // Any 80-bit pattern, the kinds no arithmetic produces included.
    long double raw = 0;
    provider.ConsumeData(&raw, 10);
    for (const int p : {3, 15, precision}) CheckWriting(raw, p);
  }
  return 0;
}
