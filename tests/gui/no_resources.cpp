// SPDX-License-Identifier: GPL-3.0-or-later
// An empty resource table: the program linked with it misses its icon "MAINICON" at start-up.
#include "forms.h"

const std::span<const TResource> ProgramResources{};
