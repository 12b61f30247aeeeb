// SPDX-License-Identifier: GPL-3.0-or-later
// tarvel-catalogue: what the window is, for its tests, without a window. Reads commands from
// standard input, one a line:
//   form                      the form's own design, one JSON object: its name, caption,
//                             position [left, top], client size [width, height] and border
//   describe                  every control of the window's design, one JSON object a line, in
//                             the order of its rows, then "end": each row whole (name, kind,
//                             group, text, hint, hint_shown, tab_order, row_label, column,
//                             hideable, field, bounds [left, top, width, height] within its
//                             parent's client area, client [width, height] or null, look), with
//                             what is read from it: its place in the Tab walk and its names for
//                             a screen reader
//   key CARET CODE TEXT       the key filter's answer to the key with byte value CODE typed into
//                             a numeric box holding TEXT (escaped as the headless driver's
//                             scripts are) with the caret at CARET: "pass", or "refuse" and the
//                             message it shows, escaped
//   typed CARET CODE TEXT     the same for the character with code point CODE typed, handed to
//                             the key filter as the box's OnKeyPress is handed it
//   name NAME TEXT            the accessible name of the control NAME while it shows TEXT
//                             (escaped), escaped
//   announce NAME\tTEXT...    what a recalculation announces that wrote the results NAME with
//                             their TEXT (escaped), in this order, parted by tabs; escaped
//   error MESSAGE             what the application says of an error with MESSAGE (escaped) that
//                             escaped an event handler: "line" and the line on standard output,
//                             then "dialog" and the error dialog's text, each escaped
//   contrast                  the contrasts the window's texts reach, one JSON object:
//                             "legible" for every text, "own background" for the theme's text
//                             on a background the program sets
// A bad line is reported on standard error with its number, and ends the run with status 2.
#include <algorithm>
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "exception_text.h"
#include "fitting.h"
#include "graphics.h"
#include "key_char.h"
#include "key_filter.h"
#include "script.h"
#include "window_design.h"

namespace {

std::string Json(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted.push_back('\\');
      quoted.push_back(c);
    } else if (byte < 32) {
      quoted.append("\\u00");
      quoted.push_back(kHex[byte >> 4]);
      quoted.push_back(kHex[byte & 0xF]);
    } else {
      quoted.push_back(c);  // UTF-8 as it is
    }
  }
  return quoted + '"';
}

// The kinds by their names, in the order of ControlKind.
constexpr std::string_view kKindNames[] = {"group box", "label",     "input",     "free text",
                                           "result",    "check box", "status bar"};
static_assert(std::size(kKindNames) == static_cast<std::size_t>(ControlKind::StatusBar) + 1);

std::string_view KindName(ControlKind kind) { return kKindNames[static_cast<std::size_t>(kind)]; }

// The looks by their names, in the order of Look.
constexpr std::string_view kLookNames[] = {"default", "group font", "blue text", "purple text",
                                           "right to left"};
static_assert(std::size(kLookNames) == static_cast<std::size_t>(Look::RightToLeft) + 1);

std::string_view LookName(Look look) { return kLookNames[static_cast<std::size_t>(look)]; }

template <class... Numbers>
std::string List(Numbers... numbers) {
  std::string list;
  ((list += (list.empty() ? "[" : ", ") + std::to_string(numbers)), ...);
  return list + "]";
}

void Form(std::ostream& out) {
  out << "{\"name\": " << Json(kForm.name) << ", \"caption\": " << Json(kForm.caption)
      << ", \"position\": " << List(kForm.position.left, kForm.position.top)
      << ", \"client\": " << List(kForm.client.width, kForm.client.height)
      << ", \"border\": " << (kForm.border == Border::Dialog ? "\"dialog\"" : "\"sizeable\"")
      << "}\n";
}

void Describe(std::ostream& out) {
  const auto tab_order = TabOrder();
  for (const ControlInfo& c : kControls) {
    const auto tab = std::ranges::find(tab_order, &c);
    const auto number = [](bool has, auto value) {
      return has ? std::to_string(value) : std::string("null");
    };
    const bool named = HasAccessibleName(c);
    out << "{\"name\": " << Json(c.name) << ", \"kind\": " << Json(KindName(c.kind))
        << ", \"group\": " << Json(c.group) << ", \"text\": " << Json(c.text)
        << ", \"hint\": " << Json(c.hint)
        << ", \"hint_shown\": " << (c.hint_shown ? "true" : "false")
        << ", \"tab_order\": " << number(c.tab_order >= 0, c.tab_order)
        << ", \"tab\": " << number(tab != tab_order.end(), tab - tab_order.begin())
        << ", \"row_label\": " << Json(c.row_label) << ", \"column\": " << Json(c.column)
        << ", \"hideable\": " << (c.hideable ? "true" : "false")
        << ", \"field\": " << number(c.field.has_value(), c.field ? static_cast<int>(*c.field) : 0)
        << ", \"bounds\": " << List(c.bounds.left, c.bounds.top, c.bounds.width, c.bounds.height)
        << ", \"client\": "
        << (c.kind == ControlKind::GroupBox ? List(c.client.width, c.client.height) : "null")
        << ", \"look\": " << Json(LookName(c.look)) << ", \"accessible_name\": "
        << (named ? Json(ScreenReaderName(c, NameUse::Accessible)) : "null")
        << ", \"announced_name\": "
        << (named ? Json(ScreenReaderName(c, NameUse::Announced)) : "null") << "}\n";
  }
  out << "end\n";
}

bool Number(std::string_view word, int& value) {
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc() && end == word.data() + word.size();
}

// "key CARET CODE TEXT", or with `typed` "typed CARET CODE TEXT"; false for a bad line.
bool Key(std::string_view rest, bool typed, std::ostream& out) {
  const std::size_t first = rest.find(' ');
  if (first == std::string_view::npos) return false;
  const std::size_t second = rest.find(' ', first + 1);
  int caret = 0;
  int code = 0;
  std::string text;
  if (!Number(rest.substr(0, first), caret) ||
      !Number(rest.substr(first + 1, second - first - 1), code) || code < 0 ||
      code > (typed ? 0x10FFFF : 255) ||
      !UnescapeText(second == std::string_view::npos ? "" : rest.substr(second + 1), text)) {
    return false;
  }
  const char key = typed ? KeyPressChar(static_cast<char32_t>(code)) : static_cast<char>(code);
  const auto complaint = NumKeyComplaint(key, text, caret);
  if (complaint) {
    out << "refuse " << EscapeText(*complaint) << '\n';
  } else {
    out << "pass\n";
  }
  return true;
}

// "name NAME TEXT"; false for a bad line.
bool Name(std::string_view rest, std::ostream& out) {
  const std::size_t space = rest.find(' ');
  const ControlInfo* control = FindControl(rest.substr(0, space));
  std::string shown;
  if (control == nullptr || !HasAccessibleName(*control) ||
      !UnescapeText(space == std::string_view::npos ? "" : rest.substr(space + 1), shown)) {
    return false;
  }
  out << EscapeText(ScreenReaderName(*control, NameUse::Accessible, shown)) << '\n';
  return true;
}

// "announce NAME\tTEXT..."; false for a bad line.
bool Announce(std::string_view rest, std::ostream& out) {
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at <= rest.size();) {
    const std::size_t tab = std::min(rest.find('\t', at), rest.size());
    words.push_back(rest.substr(at, tab - at));
    at = tab + 1;
  }
  if (words.size() % 2 != 0) return false;
  std::vector<std::string> texts(words.size() / 2);
  std::vector<ShownResult> results;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const ControlInfo* control = FindControl(words[2 * i]);
    if (control == nullptr || !UnescapeText(words[2 * i + 1], texts[i])) return false;
    results.push_back({control, texts[i]});
  }
  out << EscapeText(ResultsAnnouncement(results)) << '\n';
  return true;
}

// "error MESSAGE"; false for a bad line.
bool Error(std::string_view rest, std::ostream& out) {
  std::string message;
  if (!UnescapeText(rest, message)) return false;
  out << "line " << EscapeText(ExceptionLine(message)) << "\ndialog "
      << EscapeText(ExceptionDialogText(message)) << '\n';
  return true;
}

void Contrast(std::ostream& out) {
  out << "{\"legible\": " << kLegibleContrast << ", \"own background\": " << kOwnBackgroundContrast
      << "}\n";
}

}  // namespace

int main() {
  std::string line;
  for (long number = 1; std::getline(std::cin, line); ++number) {
    const std::string_view command(line);
    bool good = true;
    if (command == "describe") {
      Describe(std::cout);
    } else if (command == "form") {
      Form(std::cout);
    } else if (command.starts_with("key ")) {
      good = Key(command.substr(4), false, std::cout);
    } else if (command.starts_with("typed ")) {
      good = Key(command.substr(6), true, std::cout);
    } else if (command.starts_with("name ")) {
      good = Name(command.substr(5), std::cout);
    } else if (command.starts_with("announce ")) {
      good = Announce(command.substr(9), std::cout);
    } else if (command.starts_with("error ")) {
      good = Error(command.substr(6), std::cout);
    } else if (command == "contrast") {
      Contrast(std::cout);
    } else {
      good = command.empty();
    }
    if (!good) {
      std::cout.flush();
      std::cerr << "line " << number << ": not a command: " << line << '\n';
      return 2;
    }
    std::cout.flush();
  }
  return 0;
}
