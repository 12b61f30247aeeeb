// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs.h"

#include <string>

#include "widgetset.h"

void ShowMessage(std::string_view text) {
  RunMessageDialog(GTK_MESSAGE_INFO, "", std::string(text), false);
}
