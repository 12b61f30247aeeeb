// SPDX-License-Identifier: GPL-3.0-or-later
// The decision of the numeric input boxes' key filter, apart from any window.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// What the filter says to `key` typed into a box that holds `text` with the caret, or the start
// of the selection, at character `sel_start`: nothing when the key may pass, otherwise the
// message to show before the key is swallowed. The first rule that applies decides:
//   1. Only Backspace, Enter, Ctrl+V, the digits, "A" and the decimal separator are admitted:
//      ","  ->  "Falsches Zeichen: 44"
//   2. A separator or "A" the text already holds anywhere:  "."  ->  "Falsche Eingabe: twice ."
//   3. "A" only at the start:  "A" after "5"  ->  "Nicht erlaubtes Zeichen: A"
std::optional<std::string> NumKeyComplaint(char key, std::string_view text, int sel_start);
