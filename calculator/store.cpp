// SPDX-License-Identifier: GPL-3.0-or-later
#include "store.h"

// Fills the texts in kFields order, which must match the numeric field values used as indexes.
MemoryStore::MemoryStore() {
  for (std::size_t i = 0; i < kFieldCount; ++i) texts_[i] = ControlOf(kFields[i]).text;
  visible_.fill(true);
}
