// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold for every text read and every value written, checked independently of how
// the conversions are built. A violation prints what broke and aborts.
#pragma once

#include <string>

#include "extended.h"

// Reads `text` with StrToFloat. A refused text must raise EConvertError quoting it exactly, an
// accepted one must not read as NaN, and both must agree with the text's grammar; where the
// reading is exact by construction (mantissa digits below 2^64, a scale of at most
// 10^27) the value must be the correctly rounded one, where the machine's long double is the
// x87's and its C library can say which that is. True, with `value` set, when accepted.
bool CheckReading(const std::string& text, Extended& value);

// Writes `value` with FloatToStrF at `precision`: it must not throw; the text must have the
// general format's shape; the special values' texts must be refused when read back, and any
// other text must read back to a number within half a unit of its last digit (a whole unit
// beyond 2^64, where only the digits' places are fixed).
void CheckWriting(Extended value, int precision);
