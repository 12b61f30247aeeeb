// SPDX-License-Identifier: GPL-3.0-or-later
#include "key_filter.h"

#include <bitset>

#include "conversions.h"

namespace {

// Backspace, Enter, Ctrl+V, the digits and the capital "A"; the decimal separator joins them
// at each call.
std::bitset<256> AdmittedKeys() {
  std::bitset<256> keys;
  for (const char key : {'\b', '\r', '\x16', 'A'}) keys.set(static_cast<unsigned char>(key));
  for (unsigned char digit = '0'; digit <= '9'; ++digit) keys.set(digit);
  return keys;
}

}  // namespace

std::optional<std::string> NumKeyComplaint(char key, std::string_view text, int sel_start) {
  static const std::bitset<256> kAdmitted = AdmittedKeys();
  // A fresh copy for each call, so a separator admitted once does not stay admitted after
  // DecimalSeparator changes.
  std::bitset<256> admitted = kAdmitted;
  admitted.set(static_cast<unsigned char>(DecimalSeparator));
  // Where char is signed, '\xe4' is negative and would become a huge index that makes test()
  // throw; unsigned it is 228.
  const auto code = static_cast<unsigned char>(key);

  if (!admitted.test(code)) return "Falsches Zeichen: " + IntToStr(code);
  if ((key == DecimalSeparator || key == 'A') && text.find(key) != std::string_view::npos) {
    return std::string("Falsche Eingabe: twice ") + key;
  }
  // The text holds no "A" here, so "5A" with the caret at 2 has already been refused as "twice A".
  if (key == 'A' && sel_start != 0) return std::string("Nicht erlaubtes Zeichen: ") + key;
  return std::nullopt;
}
