// SPDX-License-Identifier: GPL-3.0-or-later
#include "script.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <vector>

#include "calculator.h"
#include "conversions.h"
#include "records.h"
#include "store.h"

namespace {

// Plays a script of commands on a calculator that works on an in-memory store, the way a window's
// events would. A set only stores a text; done and click run the handler the calculator names for
// that field, and the dumps then print the store and the global records. A line that is refused
// ends the run with 2, whereas a conversion error raised by a handler is printed as a result and
// the run goes on. Texts are unescaped on the way in and escaped on the way out, so each stays on
// one line.
constexpr char kHex[] = "0123456789abcdef";

// Gives -1 for anything but a hex digit. Both letter cases are read, though the output uses lower
// case only.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A message pieced together by appending to one string. (Prefixing a temporary string, as in
// "'" + std::string(name), makes g++ 12 at -O3 report a false overlap inside operator+.)
template <typename... Pieces>
std::string Join(const Pieces&... pieces) {
  std::string text;
  (text.append(std::string_view(pieces)), ...);
  return text;
}

// The 80 bits of the format: the sign-and-exponent word, then the significand, taken from
// the value, so that they read the same whatever the byte order.
std::string HexBits(Extended value) {
  // The first word has 16 bits, so 4 hex digits, the second 64 bits, so 16. Going from the highest
  // four bits down keeps leading zeros, so the result always has 20 characters: 1 gives
  // 3fff8000000000000000.
  const std::uint64_t image[] = {SignExponentOf(value), SignificandOf(value)};
  const int digits[] = {4, 16};
  std::string hex;
  for (int part = 0; part < 2; ++part) {
    for (int i = digits[part] - 1; i >= 0; --i) hex.push_back(kHex[(image[part] >> (4 * i)) & 0xF]);
  }
  return hex;
}

// The pointer leads to a global record, so a dump prints the value as it is at that moment.
struct RecordField {
  std::string_view name;
  const Extended* value;
};

// The full dump prints the fields in this order. The part before the point is what a named dump
// matches for a whole record, so the RECORD.FIELD form must be kept.
const RecordField kRecordFields[] = {
    {"NIKREC.BASECONZ", &NIKREC.BASECONZ},       {"NIKREC.CONZDEST", &NIKREC.CONZDEST},
    {"NIKREC.BASEPG", &NIKREC.BASEPG},           {"NIKREC.PGDEST", &NIKREC.PGDEST},
    {"NIKREC.BASEVG", &NIKREC.BASEVG},           {"NIKREC.VGDEST", &NIKREC.VGDEST},
    {"NIKREC.RELCONZ", &NIKREC.RELCONZ},         {"FLVREC.CONZ", &FLVREC.CONZ},
    {"FLVREC.BASEPG", &FLVREC.BASEPG},           {"FLVREC.PGDEST", &FLVREC.PGDEST},
    {"FLVREC.BASEVG", &FLVREC.BASEVG},           {"FLVREC.VGDEST", &FLVREC.VGDEST},
    {"NULLREC.BASEPG", &NULLREC.BASEPG},         {"NULLREC.PARTPG", &NULLREC.PARTPG},
    {"NULLREC.BASEVG", &NULLREC.BASEVG},         {"NULLREC.PARTVG", &NULLREC.PARTVG},
    {"NULLREC.BASEPGQUAL", &NULLREC.BASEPGQUAL}, {"NULLREC.BASEVGQUAL", &NULLREC.BASEVGQUAL},
    {"NULLREC.BASEFLOW", &NULLREC.BASEFLOW},     {"NULLREC.PARTFLOW", &NULLREC.PARTFLOW},
    {"NULLREC.BASEMIX", &NULLREC.BASEMIX},       {"MIXREC.BASEMIX", &MIXREC.BASEMIX},
    {"MIXREC.PARTNIK", &MIXREC.PARTNIK},         {"MIXREC.PARTFLV", &MIXREC.PARTFLV},
    {"MIXREC.PARTNULL", &MIXREC.PARTNULL},
};

class Driver {
 public:
  Driver(std::ostream& out, std::ostream& err) : calc_(store_), out_(out), err_(err) {}

  // Blank lines and comments count too, so the number in a complaint is the line's place in the
  // input. The results are flushed first, so those of the earlier lines come out before the
  // complaint.
  int Run(std::istream& in) {
    std::string line;
    for (long number = 1; std::getline(in, line); ++number) {
      if (!Execute(line)) {
        out_.flush();
        err_ << "line " << number << ": " << problem_ << '\n';
        return 2;
      }
    }
    out_.flush();
    return 0;
  }

 private:
  // Returns false so that a caller can refuse a line in one statement; the text waits in problem_
  // until Run prints it.
  bool Fail(std::string problem) {
    problem_ = std::move(problem);
    return false;
  }

  bool Execute(std::string_view line) {
    // The "#" must be the very first character: with a space before it the command is empty and
    // the line is refused.
    if (line.empty() || line.front() == '#') return true;
    const std::size_t space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    const std::string_view rest =
        space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    // Tells "dump" from "dump " with a space at its end: the first is the full dump, the second a
    // named dump of one empty name.
    const bool has_argument = space != std::string_view::npos;

    if (command == "dump" && has_argument) return DumpNamed(rest);
    if (command == "create" || command == "show" || command == "dump") {
      if (has_argument) return Fail(Join("'", command, "' takes no argument"));
      if (command == "create") Handle([&] { calc_.FormCreate(nullptr); });
      if (command == "show") Handle([&] { calc_.FormShow(nullptr); });
      if (command == "dump") Dump();
      return true;
    }
    if (command == "set") {
      const std::size_t name_end = rest.find(' ');
      const std::string_view name = rest.substr(0, name_end);
      // The text is all that follows one space, so further spaces belong to it. "set NAME" with
      // nothing after it stores an empty text.
      const std::string_view escaped =
          name_end == std::string_view::npos ? std::string_view() : rest.substr(name_end + 1);
      const auto field = Lookup(name);
      if (!field) return false;
      if (ControlOf(*field).kind != ControlKind::Input) {
        return Fail(Join("'", name, "' is not an input box"));
      }
      // Decoded into a local string first, so that a bad escape leaves the store as it was.
      std::string text;
      if (!UnescapeText(escaped, text)) return Fail("bad escape in text");
      store_.SetText(*field, text);
      return true;
    }
    if (command == "done" || command == "click") {
      if (!has_argument || rest.find(' ') != std::string_view::npos) {
        return Fail(Join("'", command, "' takes one name"));
      }
      const auto field = Lookup(rest);
      if (!field) return false;
      if (command == "click") {
        if (ControlOf(*field).kind != ControlKind::CheckBox) {
          return Fail("only cbNullCan can be clicked");
        }
        // The tick changes before the handler runs, so the handler reads the new state.
        store_.Toggle();
        Run(TTarvelCalc::HandlerOf(*field));
      } else {
        EditingDone(*field);
      }
      return true;
    }
    return Fail("not a command");
  }

  std::optional<Field> Lookup(std::string_view name) {
    const auto field = FieldByName(name);
    // The result of Fail is not needed here: the empty optional tells the caller, which then
    // returns false with the problem already set.
    if (!field) Fail(Join("unknown name '", name, "'"));
    return field;
  }

  // Editing done is an edit box's event; the check box's handler belongs to its click.
  void EditingDone(Field f) {
    // For a label or the check box, done is accepted as a valid line but runs nothing.
    const ControlKind kind = ControlOf(f).kind;
    if (kind == ControlKind::Input || kind == ControlKind::Result) Run(TTarvelCalc::HandlerOf(f));
  }

  void Run(NotifyHandler handler) {
    if (handler != nullptr) Handle([&] { (calc_.*handler)(nullptr); });
  }

  // Only EConvertError is caught. Nothing is rolled back here, so what the chain had already
  // written to the store or the records stays, and the next line works on that.
  template <typename Chain>
  void Handle(Chain chain) {
    try {
      chain();
    } catch (const EConvertError& e) {
      out_ << "error " << EscapeText(e.Message()) << '\n';
    }
  }

  // Everything: every text but the tick's, the visibility of each box that can be hidden, the
  // tick, every record field.
  void Dump() {
    for (const Field f : kFields) {
      if (ControlOf(f).kind != ControlKind::CheckBox) PrintText(f);
    }
    for (const Field f : kFields) {
      if (ControlOf(f).hideable) PrintVisible(f);
    }
    PrintChecked(Field::cbNullCan);
    for (const RecordField& r : kRecordFields) PrintRecord(r);
    out_ << "end\n";
  }

  // One thing a named dump prints: a box, or one field of a record.
  struct DumpItem {
    // Exactly one of the two is set. DumpNamed tests the record first and reads the box only when
    // there is none.
    std::optional<Field> box;
    const RecordField* record = nullptr;
  };

  // Only the named boxes and records, in the order named, each line as the full dump prints
  // it, then "end" as there. A name is a box (its text, and its visibility where it can be
  // hidden; for the check box its tick), a record field such as NIKREC.BASECONZ, or a whole
  // record such as NIKREC.
  bool DumpNamed(std::string_view names) {
    // All names are resolved before anything is printed, so an unknown name at the end of the list
    // leaves no partial dump. A name given twice is printed twice.
    std::vector<DumpItem> items;
    // Two spaces in a row, or one at the end, make an empty name, which is looked up like the
    // others.
    for (std::string_view rest = names;;) {
      const std::size_t space = rest.find(' ');
      const std::string_view name = rest.substr(0, space);
      if (!AddDumpItems(name, items)) return Fail(Join("unknown name '", name, "'"));
      if (space == std::string_view::npos) break;
      rest.remove_prefix(space + 1);
    }
    for (const DumpItem& item : items) {
      if (item.record != nullptr) {
        PrintRecord(*item.record);
      } else if (ControlOf(*item.box).kind == ControlKind::CheckBox) {
        PrintChecked(*item.box);
      } else {
        PrintText(*item.box);
        if (ControlOf(*item.box).hideable) PrintVisible(*item.box);
      }
    }
    out_ << "end\n";
    return true;
  }

  // A field name is tried first, then the records. "NIKREC" adds its seven fields, while "NIK"
  // adds none because no point follows it.
  static bool AddDumpItems(std::string_view name, std::vector<DumpItem>& items) {
    if (const auto field = FieldByName(name)) {
      items.push_back({field, nullptr});
      return true;
    }
    bool found = false;
    for (const RecordField& r : kRecordFields) {
      // The size test must come before the index, which would otherwise run past the end on an
      // exact match. The point keeps "NULLREC.BASEPG" from also taking NULLREC.BASEPGQUAL.
      const bool whole_record =
          r.name.starts_with(name) && r.name.size() > name.size() && r.name[name.size()] == '.';
      if (r.name == name || whole_record) {
        items.push_back({std::nullopt, &r});
        found = true;
      }
    }
    return found;
  }

  void PrintText(Field f) {
    out_ << "text " << ControlOf(f).name << ' ' << EscapeText(store_.Text(f)) << '\n';
  }
  void PrintVisible(Field f) {
    out_ << "visible " << ControlOf(f).name << ' ' << (store_.Visible(f) ? 1 : 0) << '\n';
  }
  void PrintChecked(Field f) {
    out_ << "checked " << ControlOf(f).name << ' ' << (store_.Checked(f) ? 1 : 0) << '\n';
  }
  void PrintRecord(const RecordField& r) {
    // The hex shows all the bits, so two values that agree in 15 digits can still be told apart.
    out_ << "record " << r.name << ' ' << HexBits(*r.value) << ' ' << FloatToStr(*r.value) << '\n';
  }

  // Must stay declared before calc_, which is constructed from it; members are initialized in the
  // order of declaration.
  MemoryStore store_;
  TTarvelCalc calc_;
  std::ostream& out_;
  std::ostream& err_;
  std::string problem_;
};

}  // namespace

std::string EscapeText(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (const char c : text) {
    // A plain char may be signed; without the cast, bytes from 128 up could be negative and kHex
    // be indexed out of range. The UTF-8 bytes C3 A9 come out as \xc3\xa9.
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        escaped.append("\\\\");
        break;
      case '\t':
        escaped.append("\\t");
        break;
      case '\n':
        escaped.append("\\n");
        break;
      case '\r':
        escaped.append("\\r");
        break;
      default:
        if (byte < 32 || byte >= 127) {
          escaped.append("\\x");
          escaped.push_back(kHex[byte >> 4]);
          escaped.push_back(kHex[byte & 0xF]);
        } else {
          escaped.push_back(c);
        }
    }
  }
  return escaped;
}

// The result is cleared at the start, so the text must not be a view into it. On false it holds
// what was decoded before the bad escape.
bool UnescapeText(std::string_view text, std::string& result) {
  result.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      result.push_back(text[i]);
      continue;
    }
    // A backslash as the last character has nothing to escape.
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        result.push_back('\\');
        break;
      case 't':
        result.push_back('\t');
        break;
      case 'n':
        result.push_back('\n');
        break;
      case 'r':
        result.push_back('\r');
        break;
      case 'x': {
        if (text.size() - i < 3) return false;  // two hex digits must follow
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        result.push_back(static_cast<char>(high * 16 + low));
        // Stops on the second hex digit; the loop's own step then moves past it.
        i += 2;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

// Each call has its own store and calculator, but the records are global and keep what an earlier
// call left in them.
int RunScript(std::istream& in, std::ostream& out, std::ostream& err) {
  return Driver(out, err).Run(in);
}
