// SPDX-License-Identifier: GPL-3.0-or-later
// The conversions between extended numbers and the texts of the boxes: reading a number
// (steps R1 to R7) and writing one with P significant digits (rules W1 to W7, with the digits
// found by steps D1 to D6). The procedures are stated here once; the code refers to them by
// these numbers, and tests/calculator/conversion_test.cpp replays the examples.
//
// Every arithmetic step below is one operation on the 80-bit extended type Extended (sign,
// 15-bit exponent, 64-bit significand; runtime/extended.h), rounded to nearest with ties to
// even, with every floating-point exception masked (runtime/float_env.h). 10^k always means 1
// multiplied by ten k times, each product rounded: exact up to 10^27, rounded above.
//
// Reading a number (StrToFloat):
//   R1. The text ends at its first NUL, if it has one.
//   R2. A text holding the comma (ThousandSeparator) anywhere is refused: a comma is never
//       read as a decimal point.
//   R3. The bytes 0 to 32 (the space and the control characters) are removed from both ends;
//       inner ones stay. No other byte is blank: the text is UTF-8 and is read byte by byte.
//   R4. A text that is then longer than 255 characters is refused.
//   R5. What remains must be: an optional sign "+" or "-"; a run of digits; optionally "."
//       and a run of digits; optionally "e" or "E", an optional sign and at least one digit.
//       The two runs before the exponent may each be empty, but not both. Anything else is
//       refused ("inf", "nan", hexadecimal, inner blanks, a second point or sign, ...).
//   R6. The value:
//       R6.1. v := 0; for each mantissa digit from left to right (the integer digits, then
//             those after the point): v := v * 10, then v := v + digit.
//       R6.2. With the sign "-": v := v * (-1). So "-0" is a negative zero.
//       R6.3. n := the exponent (0 without one) minus the number of digits after the point.
//       R6.4. If |n| > 4930: v := v * 10^4930 for a positive n, v := v / 10^4930 for a
//             negative one, and |n| goes down by 4930. So 10^|n| below stays finite wherever
//             the result can be.
//       R6.5. v := v * 10^|n| for a positive n, v := v / 10^|n| for a negative one.
//       When the mantissa digits, read as one integer, are below 2^64 and |n| is at most 27,
//       the result is the extended number nearest to the decimal value.
//   R7. Range: beyond the largest extended number the result is an infinity, below the
//       smallest subnormal a zero, both with the mantissa's sign; subnormal results stay
//       subnormal. A zero mantissa gives a zero of its own sign whatever the exponent. The
//       exponent may have any number of digits, and its size does not change the time taken.
//       No text reads as NaN.
//
//   " -12.5e1\n"  R3: "-12.5e1"; R5: sign "-", digits "12" and "5", exponent 1;
//                 R6.1: v = 125; R6.2: v = -125; R6.3: n = 1 - 1 = 0  ->  -125
//   "0.1"         R6.1: v = 1; R6.3: n = -1; R6.5: 1 / 10  ->  0x3FFB:CCCC'CCCC'CCCC'CCCD,
//                 the nearest to one tenth
//   "2.675"       2675 / 1000  ->  0x4000:AB33'3333'3333'3333, just below 2.675
//   "3e4931"      R6.4: 3 * 10^4930; R6.5: * 10  ->  0x7FFD:811A'D198'D118'FA7C, one unit of
//                 the last place above the nearest, from the rounded 10^4930
//   "1e-4940"     R6.4: 1 / 10^4930; R6.5: / 10^10  ->  0x0000:0000'0006'6327'8E62, subnormal
//   "-0e99999"    R7: a zero mantissa  ->  negative zero
//   "12\0abc"     R1  ->  12;   "1,5": refused by R2;   "1 000": refused by R5
//
// Writing a number with P significant digits (FloatToStrF in the general format):
//   W1. Every NaN gives "Nan"; +Inf gives "+Inf", -Inf gives "-Inf".
//   W2. A zero of either sign gives "0".
//   W3. The magnitude m = |x| is brought to P digits d1 ... dP (d1 not 0) and a decimal
//       exponent E, so that m is about d1.d2...dP * 10^E, by steps D1 to D6. When the rounding
//       carries past the leading digit, the digits are 1 followed by P zeros and E is one
//       higher; such a result is called carried.
//   W4. Fixed notation when -5 <= E < P; for a carried result when -5 <= E <= P. Otherwise
//       exponent notation. The limit is thus judged on the rounded value.
//   W5. Fixed notation. E of 0 or more: the digits with "." after digit E + 1. Negative E:
//       "0.", then -E - 1 zeros, then the digits. Then the zeros at the end after the point
//       go, and the point too when no digit follows it.
//   W6. Exponent notation: d1, then "." and d2 ... dP without the zeros at the end (and
//       without the point when none remain), then "E", "-" for a negative E, and |E| without
//       leading zeros. A carried result writes 1 and P - 1 zeros here.
//   W7. A negative x gets a leading "-"; since W2 comes first, no text reads "-0".
//
// The digits for W3; c is the extended number nearest to 1.0842021725E-19, just above 2^-63:
//   D1. An integer part of more than P digits gives its first P digits, and 1 is added at dP
//       (carrying to the left) when the next digit is 5 or more; the later digits and the
//       fraction play no part. E is the number of integer digits minus 1.
//   D2. Otherwise the I exact digits of the integer part (I = 0 below 1) come first, E is
//       I - 1, and k = P - I digits follow from the fraction f of m. Below 1, f is m and is
//       scaled first: as long as f < 0.1 - c, f := f * 10 and E goes down by one. This puts
//       f between 0.1 and 1, so that the digits made from it start with d1.
//   D3. f := f + f * c, a lift of about one unit of f's last place.
//   D4. h := 0.5 / 10^k; if f >= h: f := f + h.
//   D5. If f has reached 1, 1 is added to the last integer digit (carrying to the left; below
//       1 it makes the carried result) and f keeps its fractional part.
//   D6. k times: f := f * 10 (when f is above 1, its fractional part only) and the next digit
//       is f's integer part; a digit that comes out as 10 is written as 0 and carries 1 into
//       the digit before it.
//   So a value exactly halfway between two P-digit results is rounded away from zero, and
//   every other value gives the nearest result, except that one below a halfway point by the
//   last bits of an extended number may be rounded up by the lift D3; below 0.1 the rounding
//   of each scaling in D2 may also move a value that close to a halfway point across it,
//   either way.
//
//   1.125, P = 3         D2: "1", E = 0, k = 2, f = 0.125; D4: f is about 0.13;
//                        D6: "1" "3"; W5  ->  "1.13"
//   999.5, P = 3         D2: "999", E = 2, k = 0, f = 0.5; D4: h = 0.5, f reaches 1;
//                        D5: "1000", carried, E = 3; W4: E <= P  ->  "1000"
//   1000, P = 3          D1: "100", E = 3; W4: E = P  ->  "1E3"
//   0.0000099999, P = 3  D2: f = 0.99999 after five scalings, E = -6; D4: f >= 1;
//                        D5: carried, E = -5; W5  ->  "0.00001"
//   -12.345, P = 3       D2: "12", E = 1, k = 1, f = 0.345; D4: f is about 0.395;
//                        D6: "3"; W7  ->  "-12.3"
//   the value of "2.675", P = 3   D3 lifts it past 2.675  ->  "2.68";
//   the value of "1.005", P = 3   below 1.005 by more than the lift  ->  "1"
//   123456789012345678, P = 15    D1: 123456789012345, next digit 6, E = 17;
//                                 W6  ->  "1.23456789012346E17"
#pragma once

#include <string>
#include <string_view>

#include "extended.h"
#include "sysutils.h"

// Fixed for the whole run and independent of the user's locale.
inline constexpr char DecimalSeparator = '.';
inline constexpr char ThousandSeparator = ',';

enum class TFloatFormat { ffGeneral };
using enum TFloatFormat;

// Reads a number the way the boxes are read (R1 to R7); false for a refused text.
bool TryStrToFloat(std::string_view text, Extended& value) noexcept;

// As TryStrToFloat, but a refused text raises EConvertError with the message
// "\"TEXT\" is an invalid float", TEXT being the text exactly as passed in.
Extended StrToFloat(std::string_view text);

// Writes `value` by W1 to W7 with P = `precision` (a precision above 17 counts as 17). The
// digits count has no effect in the general format.
std::string FloatToStrF(Extended value, TFloatFormat format, int precision, int digits);

// FloatToStrF with precision 15.
std::string FloatToStr(Extended value);

std::string IntToStr(long long value);
