// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark groups; each registers its cases side by side with the C library's.
#pragma once

#include <string>

#include "extended.h"

void RegisterConversionBenchmarks();
void RegisterChainBenchmarks();
void RegisterNumberBenchmarks();

// The C library's text of `value` in the general format: snprintf("%.*Lg"), copied into a
// string as a box is given it.
std::string GlibcGeneral(Extended value, int precision);

// The machine's long double and Extended, one into the other: nothing to do where the long
// double is the x87's; elsewhere exact from Extended to a long double that can hold it, and
// to the nearest below within 64 bits the other way (enough to measure with).
long double ToLongDouble(Extended x);
Extended FromLongDouble(long double x);
