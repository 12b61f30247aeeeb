// SPDX-License-Identifier: GPL-3.0-or-later
// The floating-point environment every calculation runs in.
#pragma once

// Masks all six floating-point exceptions in the x87 control word and in the SSE control and
// status word, with extended precision and rounding to nearest: a division by zero or an
// overflow then gives an infinity or NaN instead of a trap. Called once at start-up, before
// the first calculation.
void SetFloatEnvironment() noexcept;
