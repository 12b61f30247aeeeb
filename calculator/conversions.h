// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions between extended numbers and the texts of the boxes.
#pragma once

#include <limits>
#include <string>
#include <string_view>

#include "sysutils.h"

static_assert(std::numeric_limits<long double>::digits == 64,
              "Tarvel computes in the 80-bit extended type of the x87");

// Fixed for the whole run and independent of the user's locale.
inline constexpr char DecimalSeparator = '.';
inline constexpr char ThousandSeparator = ',';

enum class TFloatFormat { ffGeneral };
using enum TFloatFormat;

// Reads a number the way the boxes are read; false for a refused text. Never throws.
bool TryStrToFloat(std::string_view text, long double& value) noexcept;

// As TryStrToFloat, but a refused text raises EConvertError quoting it.
long double StrToFloat(std::string_view text);

// The general format: up to `precision` significant digits (at most 17), halfway cases
// rounded away from zero, "Nan", "+Inf" and "-Inf" for the special values. The digits count
// has no effect in this format.
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);

// FloatToStrF with precision 15.
std::string FloatToStr(long double value);

std::string IntToStr(long long value);
