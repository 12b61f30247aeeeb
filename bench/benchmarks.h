// SPDX-License-Identifier: GPL-3.0-or-later
// The benchmark groups; each registers its cases side by side with the C library's.
#pragma once

void RegisterConversionBenchmarks();
void RegisterChainBenchmarks();
