// SPDX-License-Identifier: GPL-3.0-or-later
// What the application says of an error that escaped an event handler: the line it writes to
// standard output and the text of its error dialog.
#pragma once

#include <string>
#include <string_view>

// The line on standard output, followed there by a stack trace.
inline std::string ExceptionLine(std::string_view message) {
  return std::string("TApplication.HandleException ").append(message);
}

// The error dialog's text: the message, ended with a full stop where it has none, and what its
// two buttons do.
inline std::string ExceptionDialogText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && text.back() != '.') text += '.';
  return text +
         "\n\nPress OK to ignore and risk data corruption."
         "\nPress Cancel to kill the program.";
}
