// SPDX-License-Identifier: GPL-3.0-or-later
// The character a control's OnKeyPress is handed for a character typed or committed.
#pragma once

// 7-bit ASCII as itself; any other character as "?", for the single byte OnKeyPress takes.
constexpr char KeyPressChar(char32_t character) {
  return character > 0x7F ? '?' : static_cast<char>(character);
}
