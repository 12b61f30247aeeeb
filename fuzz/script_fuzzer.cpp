// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzes the headless driver with whole scripts: any sequence of commands, names and texts.
// After every line the driver runs, what must hold whatever the user did is checked on the
// records; a chain raising anything but the conversion error escapes the driver and aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <regex>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>

#include "conversions.h"
#include "float_env.h"
#include "records.h"
#include "script.h"

namespace {

[[noreturn]] void Fail(const char* what, Extended a = 0, Extended b = 0) {
  std::fprintf(stderr, "%s (%s, %s)\n", what, FloatToStrF(a, ffGeneral, 17, 0).c_str(),
               FloatToStrF(b, ffGeneral, 17, 0).c_str());
  std::abort();
}

bool Finite(Extended x) { return !IsNan(x) && !IsInf(x); }

void RequirePercent(Extended value, const char* what) {
  if (!(value >= 0 && value <= 100)) Fail(what, value);
}

// What holds after every line, whatever was typed and whichever chain stopped half-way.
void CheckRecords() {
  // A percentage is clamped the moment it is read, and its complement follows it.
  RequirePercent(NIKREC.BASEPG, "NIKREC.BASEPG outside 0..100");
  RequirePercent(NIKREC.BASEVG, "NIKREC.BASEVG outside 0..100");
  RequirePercent(FLVREC.BASEPG, "FLVREC.BASEPG outside 0..100");
  RequirePercent(FLVREC.BASEVG, "FLVREC.BASEVG outside 0..100");
  RequirePercent(100 * FLVREC.CONZ, "FLVREC.CONZ outside 0..1");
  RequirePercent(NULLREC.BASEPG, "NULLREC.BASEPG outside 0..100");
  RequirePercent(NULLREC.BASEVG, "NULLREC.BASEVG outside 0..100");
  RequirePercent(NULLREC.BASEPGQUAL, "NULLREC.BASEPGQUAL outside 0..100");
  RequirePercent(NULLREC.BASEVGQUAL, "NULLREC.BASEVGQUAL outside 0..100");
  RequirePercent(NULLREC.BASEFLOW, "NULLREC.BASEFLOW outside 0..100");
  // Read straight from a text, which never reads as NaN.
  for (const Extended read : {NIKREC.BASECONZ, NIKREC.CONZDEST, NULLREC.BASEMIX, MIXREC.BASEMIX}) {
    if (IsNan(read)) Fail("a value read from a box is NaN");
  }

  // The three millilitres add up to the amount, up to the roundings of the subtraction
  // (two) and of this sum (two). Only with every term finite and far from overflow: beyond
  // that the sum itself is not a number worth comparing.
  const TmixRec& m = MIXREC;
  const Extended terms[] = {m.BASEMIX, m.PARTNIK, m.PARTFLV, m.PARTNULL};
  // 2^16000, and 2^-63, the relative size of one rounding.
  const Extended large = ExtendedFromImage(0x3FFF + 16000, 0x8000'0000'0000'0000);
  const Extended rounding = ExtendedFromImage(0x3FFF - 63, 0x8000'0000'0000'0000);
  Extended magnitude = 0;
  for (const Extended t : terms) {
    if (!Finite(t) || Abs(t) > large) return;
    magnitude += Abs(t);
  }
  const Extended sum = (m.PARTNIK + m.PARTFLV) + m.PARTNULL;
  const Extended bound = 4 * magnitude * rounding + 4 * kExtendedDenormMin;
  if (!(Abs(sum - m.BASEMIX) <= bound)) Fail("the millilitres miss the amount", sum, m.BASEMIX);
}

// Hands the driver its script one line at a time. The driver runs each line before it asks
// for the next, so the moment of asking is the moment to check the records.
class LineByLine : public std::streambuf {
 public:
  explicit LineByLine(std::string_view script) : script_(script) {}

 protected:
  int_type underflow() override {
    if (next_ == script_.size()) return traits_type::eof();
    if (next_ > 0) CheckRecords();
    std::size_t end = script_.find('\n', next_);
    end = end == std::string_view::npos ? script_.size() : end + 1;
    char* begin = const_cast<char*>(script_.data()) + next_;
    setg(begin, begin, begin + (end - next_));
    next_ = end;
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::string_view script_;
  std::size_t next_ = 0;
};

struct Run {
  int status;
  std::string out;
  std::string err;
};

Run RunChecked(std::string_view script) {
  // The records are the process's globals: every script starts from a freshly started program.
  NIKREC = {};
  FLVREC = {};
  NULLREC = {};
  MIXREC = {};
  LineByLine lines(script);
  std::istream in(&lines);
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunScript(in, out, err);
  CheckRecords();
  return {status, out.str(), err.str()};
}

void CheckOutput(const Run& run) {
  // A bad line is named on standard error and stops the script; nothing else goes there.
  static const std::regex complaint("line [1-9][0-9]*: [^\n]+\n");
  if (run.status == 2) {
    if (!std::regex_match(run.err, complaint)) Fail("exit 2 without a complaint naming its line");
  } else if (run.status != 0 || !run.err.empty()) {
    Fail("a complaint or status without a bad line", run.status);
  }
  // Every handler's error is the conversion error; every printed line is escaped.
  std::istringstream lines(run.out);
  for (std::string line; std::getline(lines, line);) {
    for (const char c : line) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 32 || byte >= 127) Fail("an unescaped byte printed", byte);
    }
    if (line.starts_with("error ") &&
        !(line.size() >= 28 && line[6] == '"' && line.ends_with("\" is an invalid float"))) {
      Fail("a handler's error other than the conversion error");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetFloatEnvironment();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  const Run first = RunChecked(script);
  CheckOutput(first);
  // Nothing but the records outlives a run: the same script gives the same output again.
  const Run second = RunChecked(script);
  if (first.out != second.out || first.err != second.err || first.status != second.status) {
    Fail("a second run of the same script differs");
  }
  return 0;
}
