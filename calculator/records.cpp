// SPDX-License-Identifier: GPL-3.0-or-later
#include "records.h"

// Holds the storage for the four records, value-initialised to zero.
TnikRec NIKREC{};
TflvRec FLVREC{};
TnullRec NULLREC{};
TmixRec MIXREC{};
