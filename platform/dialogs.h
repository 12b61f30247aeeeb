// SPDX-License-Identifier: GPL-3.0-or-later
// The plain message dialog.
#pragma once

#include <string_view>

// Shows `text` literally in a modal dialog with an information icon, an empty title and one
// OK button; returns when the user has closed it, however that was done.
void ShowMessage(std::string_view text);
