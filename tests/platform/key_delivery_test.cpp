// SPDX-License-Identifier: GPL-3.0-or-later
// Which character a key press hands to OnKeyPress. GDK's key tables need no display.
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <optional>

#include "keys.h"

namespace {

struct KeyCase {
  guint keyval;
  GdkModifierType state;
  std::optional<char> delivered;  // nullopt: the key does not reach the handler
};

constexpr auto kNone = GdkModifierType{};
constexpr std::optional<char> kNotDelivered = std::nullopt;

const KeyCase kKeys[] = {
    // Printable ASCII, with Shift too, as itself.
    {GDK_5, kNone, '5'},
    {GDK_period, kNone, '.'},
    {GDK_comma, kNone, ','},
    {GDK_space, kNone, ' '},
    {GDK_a, kNone, 'a'},
    {GDK_A, GDK_SHIFT_MASK, 'A'},
    {GDK_minus, kNone, '-'},
    // The keypad gives the character it produces, but its decimal key the decimal separator,
    // whichever of its two keysyms the layout puts there (a comma on a German keyboard).
    {GDK_KP_5, kNone, '5'},
    {GDK_KP_Decimal, kNone, '.'},
    {GDK_KP_Separator, kNone, '.'},
    {GDK_KP_Subtract, kNone, '-'},
    {GDK_KP_Enter, kNone, '\r'},
    // Backspace, Enter and Escape, whatever the modifiers.
    {GDK_BackSpace, kNone, '\b'},
    {GDK_Return, kNone, '\r'},
    {GDK_Return, GDK_SHIFT_MASK, '\r'},
    {GDK_Return, GDK_CONTROL_MASK, '\r'},
    {GDK_Escape, kNone, '\x1b'},
    // Ctrl with a letter: its control code, Shift or not.
    {GDK_a, GDK_CONTROL_MASK, '\x01'},
    {GDK_c, GDK_CONTROL_MASK, '\x03'},
    {GDK_v, GDK_CONTROL_MASK, '\x16'},
    {GDK_x, GDK_CONTROL_MASK, '\x18'},
    {GDK_z, GDK_CONTROL_MASK, '\x1a'},
    {GDK_V, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK), '\x16'},
    {GDK_1, GDK_CONTROL_MASK, kNotDelivered},
    // Outside 7-bit ASCII: "?".
    {GDK_adiaeresis, kNone, '?'},
    {GDK_EuroSign, kNone, '?'},
    {GDK_ssharp, kNone, '?'},
    // Focus keys and keys without a character never arrive, so they keep their own effect.
    {GDK_Tab, kNone, kNotDelivered},
    {GDK_ISO_Left_Tab, GDK_SHIFT_MASK, kNotDelivered},
    {GDK_KP_Tab, kNone, kNotDelivered},
    {GDK_Delete, kNone, kNotDelivered},
    {GDK_KP_Delete, kNone, kNotDelivered},
    {GDK_Left, kNone, kNotDelivered},
    {GDK_Home, kNone, kNotDelivered},
    {GDK_End, kNone, kNotDelivered},
    {GDK_Page_Up, kNone, kNotDelivered},
    {GDK_F1, kNone, kNotDelivered},
    {GDK_Shift_L, kNone, kNotDelivered},
    {GDK_Control_L, GDK_CONTROL_MASK, kNotDelivered},
    {GDK_Alt_L, kNone, kNotDelivered},
    {GDK_Insert, GDK_SHIFT_MASK, kNotDelivered},
};

TEST(KeyChar, DeliversWhatTheKeyFilterExpects) {
  for (const KeyCase& c : kKeys) {
    SCOPED_TRACE(testing::Message() << gdk_keyval_name(c.keyval) << " with modifiers "
                                    << static_cast<unsigned>(c.state));
    EXPECT_EQ(KeyChar(c.keyval, c.state), c.delivered);
  }
}

}  // namespace
