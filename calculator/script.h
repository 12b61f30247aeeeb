// SPDX-License-Identifier: GPL-3.0-or-later
// The headless driver's script language: events and dumps over the in-memory store.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

// Runs the script line by line, writing results to `out` and a bad line's complaint to `err`.
// Returns 0, or 2 for a bad line, after which nothing more runs.
int RunScript(std::istream& in, std::ostream& out, std::ostream& err);

// A text as the driver prints it: backslash, tab, line feed and carriage return as \\, \t,
// \n and \r, every other byte below 32 or from 127 up as \xhh.
std::string EscapeText(std::string_view text);

// The inverse for script input; false for a bad escape.
bool UnescapeText(std::string_view text, std::string& result);
