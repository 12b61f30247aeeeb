// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point environment every calculation runs in.
#pragma once

// Masks all six floating-point exceptions in the x87 control word, with extended precision
// and rounding to nearest, and in the SSE control and status word where the processor has
// SSE: a division by zero or an overflow then gives an infinity or NaN instead of a trap.
// Called once at start-up, before the first calculation. A processor without an x87 has
// nothing to set: there the extended numbers are computed in software (extended.h), which
// never traps, and its floating-point unit starts with every exception masked.
void SetFloatEnvironment() noexcept;
