// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric key filter's decision, without a window: the box's text and caret (or selection
// start) before the key, and the message that swallows the key, if any.
#include "key_filter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

struct KeyCase {
  std::string_view text;
  int sel_start;
  char key;
  std::optional<std::string_view> message;  // nullopt: the key passes
};

constexpr std::optional<std::string_view> kPasses = std::nullopt;

// Unless a case says otherwise the caret stands at the end of the text.
constexpr KeyCase kKeys[] = {
    // Rule 1: only the admitted set, each refused key by its decimal code.
    {"12", 2, '.', kPasses},
    {"12", 2, ',', "Falsches Zeichen: 44"},
    {"12", 2, '-', "Falsches Zeichen: 45"},
    {"12", 2, ' ', "Falsches Zeichen: 32"},
    {"12", 2, 'a', "Falsches Zeichen: 97"},
    {"12", 2, 'e', "Falsches Zeichen: 101"},
    {"12", 2, 'E', "Falsches Zeichen: 69"},
    {"12", 2, '\x1b', "Falsches Zeichen: 27"},  // Escape
    {"12", 2, '\x03', "Falsches Zeichen: 3"},   // Ctrl+C
    {"12", 2, '\x18', "Falsches Zeichen: 24"},  // Ctrl+X
    {"12", 2, '\x01', "Falsches Zeichen: 1"},   // Ctrl+A
    {"12", 2, '?', "Falsches Zeichen: 63"},     // what a non-ASCII key such as "ä" delivers
    {"12", 2, '\x7f', "Falsches Zeichen: 127"},
    {"12", 2, '\xe4', "Falsches Zeichen: 228"},  // codes above 127 count unsigned
    {"12", 2, '\0', "Falsches Zeichen: 0"},
    {"12", 2, '\b', kPasses},    // Backspace
    {"12", 2, '\r', kPasses},    // Enter
    {"12", 2, '\x16', kPasses},  // Ctrl+V, even into a text that holds "." and "A"
    {"A1.5", 4, '\x16', kPasses},
    {"12", 2, '0', kPasses},
    {"12", 2, '9', kPasses},
    {"12", 0, '9', kPasses},
    // Rule 2: a second separator or "A" anywhere in the text, selected part included.
    {"12.5", 4, '.', "Falsche Eingabe: twice ."},
    {"1.5", 0, '.', "Falsche Eingabe: twice ."},  // all selected, as after Tab
    {".", 0, '.', "Falsche Eingabe: twice ."},
    {"A5", 0, 'A', "Falsche Eingabe: twice A"},
    {"5A", 2, 'A', "Falsche Eingabe: twice A"},  // rule 2 before rule 3
    // Rule 3: "A" only at the start.
    {"", 0, 'A', kPasses},
    {"5", 1, 'A', "Nicht erlaubtes Zeichen: A"},
    {"5", 0, 'A', kPasses},
    {"100", 0, 'A', kPasses},  // all selected: the "A" replaces the text
    {"1.5", 3, 'A', "Nicht erlaubtes Zeichen: A"},
    {"A", 1, '.', kPasses},  // the separator may follow anywhere
};

TEST(NumKeyComplaint, FollowsTheRulesInOrder) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\", caret " << c.sel_start
                                    << ", key code " << int{static_cast<unsigned char>(c.key)});
    const std::optional<std::string> complaint = NumKeyComplaint(c.key, c.text, c.sel_start);
    if (c.message) {
      ASSERT_TRUE(complaint.has_value());
      EXPECT_EQ(*complaint, *c.message);
    } else {
      EXPECT_FALSE(complaint.has_value()) << *complaint;
    }
  }
}

TEST(NumKeyComplaint, RefusesEveryCodeOutsideTheAdmittedSet) {
  const std::string_view admitted =
      "\b\r\x16"
      "0123456789A.";
  for (int code = 0; code < 256; ++code) {
    const char key = static_cast<char>(code);
    SCOPED_TRACE(code);
    const std::optional<std::string> complaint = NumKeyComplaint(key, "", 0);
    if (admitted.find(key) != std::string_view::npos) {
      EXPECT_FALSE(complaint.has_value());
    } else {
      EXPECT_EQ(complaint, "Falsches Zeichen: " + std::to_string(code));
    }
  }
}

}  // namespace
