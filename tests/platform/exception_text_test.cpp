// SPDX-License-Identifier: GPL-3.0-or-later
// What the application says of an error that escaped an event handler.
#include "exception_text.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

TEST(ExceptionText, TheLineAndTheDialogSayTheMessage) {
  struct Case {
    std::string_view message;
    std::string_view line;
    std::string_view dialog;
  } const cases[] = {
      {R"("" is an invalid float)", R"(TApplication.HandleException "" is an invalid float)",
       "\"\" is an invalid float.\n\nPress OK to ignore and risk data corruption.\n"
       "Press Cancel to kill the program."},
      // A message that ends with a full stop gets no second one.
      {"Access violation.", "TApplication.HandleException Access violation.",
       "Access violation.\n\nPress OK to ignore and risk data corruption.\n"
       "Press Cancel to kill the program."},
      {"", "TApplication.HandleException ",
       "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExceptionLine(c.message), c.line);
    EXPECT_EQ(ExceptionDialogText(c.message), c.dialog);
  }
}

}  // namespace
