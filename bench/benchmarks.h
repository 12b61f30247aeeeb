// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark groups; each registers its cases side by side with the C library's.
#pragma once

#include <string>

void RegisterConversionBenchmarks();
void RegisterChainBenchmarks();

// The C library's text of `value` in the general format: snprintf("%.*Lg"), copied into a
// string as a box is given it.
std::string GlibcGeneral(long double value, int precision);
