// SPDX-License-Identifier: GPL-3.0-or-later
#include "script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "float_env.h"

namespace {

// Result of one script run: the tests expect status 0 for a script that ran to its end and 2 for
// one stopped at a refused line.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome RunText(const std::string& script) {
  std::istringstream in(script);
  std::ostringstream out, err;
  const int status = RunScript(in, out, err);
  return {status, out.str(), err.str()};
}

TEST(Script, RefusesBadLinesAndStopsThere) {
  const char* bad[] = {
      "create ",
      " create",
      "dump x",
      "dump eFlvBrand",
      "dump eMixAmt ",
      "dump  eMixAmt",
      "dump NIKREC.",
      "dump NIKREC.FOO",
      "dump NIK",
      "frobnicate",
      "done",
      "done ",
      "done  eMixAmt",
      "done eFlvBrand",
      "set eNikVol 5",
      "set lFlvMax 5",
      "set cbNullCan 1",
      "set eFlvBrand x",
      "set  5",
      "set",
      "click eNikBaseConz",
      "click cbNullCan x",
      "click",
      "set eMixAmt \\q",
      "set eMixAmt \\x4",
      "set eMixAmt \\xg0",
      "set eMixAmt 1\\",
      "create\r",
      "#ok\ndone eMixAmt\r",
  };
  // The last entry spans two script lines: the comment is accepted, and the line after it is
  // refused for its carriage return.
  for (const std::string line : bad) {
    SCOPED_TRACE(line);
    // The valid lines in front leave exactly one message in the output: 7 passes silently, the
    // emptied box is reported. Such an input error goes to out and does not end the script, unlike
    // a malformed line.
    const Outcome run = RunText("create\nset eMixAmt 7\ndone eMixAmt\nset eMixAmt\ndone eMixAmt\n" +
                                line + "\ndump\n");
    // Exact equality also shows that the closing dump did not run, since it would have added its
    // own lines.
    EXPECT_EQ(run.status, 2);
    // Output of the lines before stays; nothing after the bad line runs.
    EXPECT_EQ(run.out, "error \"\" is an invalid float\n");
    EXPECT_NE(run.err.find("line "), std::string::npos);
  }
}

TEST(Script, AcceptsCommentsBlankLinesAndALastLineWithoutLineFeed) {
  const Outcome run = RunText("# a comment\n\n#\ncreate\ndump");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.ends_with("end\n"));
  EXPECT_EQ(run.err, "");
}

TEST(Script, NamedDumpPrintsTheNamedBoxesAndRecordsInTheOrderNamed) {
  const std::string state =
      "create\nset eNikBaseConzDest 6\ndone eNikBaseConzDest\nclick cbNullCan\n";
  // The hex digits pin a record to its last bit: PARTNIK ends in 1, just above 30, though its
  // decimal reads 30. The last case names lFlvMax twice and gets it twice.
  const struct {
    const char* names;
    const char* lines;
  } cases[] = {
      {"eNikVol", "text eNikVol 30\n"},
      {"eNullBaseVG", "text eNullBaseVG 0\nvisible eNullBaseVG 0\n"},
      {"cbNullCan", "checked cbNullCan 1\n"},
      {"NIKREC.RELCONZ", "record NIKREC.RELCONZ 3ffd999999999999999a 0.3\n"},
      {"MIXREC",
       "record MIXREC.BASEMIX 4005c800000000000000 100\n"
       "record MIXREC.PARTNIK 4003f000000000000001 30\n"
       "record MIXREC.PARTFLV 00000000000000000000 0\n"
       "record MIXREC.PARTNULL 40058c00000000000000 70\n"},
      {"lFlvMax eNikVol lFlvMax", "text lFlvMax 70\ntext eNikVol 30\ntext lFlvMax 70\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names);
    const Outcome run = RunText(state + "dump " + c.names + "\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(c.lines) + "end\n");
  }
}

TEST(Script, NamedDumpOfEveryNamePrintsLinesOfTheFullDump) {
  const std::string state = "create\nset eNikBaseConzDest 6\ndone eNikBaseConzDest\n";
  const std::string full = RunText(state + "dump\n").out;
  std::istringstream full_lines(full);
  std::vector<std::string> names;
  for (std::string line; std::getline(full_lines, line);) {
    // For "text eNikVol 30" start is 5 and the next space is at 12, giving the 7 characters of the
    // name. On "end" npos + 1 wraps to 0, and the line is then skipped.
    const std::size_t start = line.find(' ') + 1;
    if (line != "end") names.push_back(line.substr(start, line.find(' ', start) - start));
  }
  // Counts lines, not distinct names: a box with both a text and a visible line is listed twice.
  ASSERT_EQ(names.size(), 61u);  // every line of the full dump but its closing "end"
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const Outcome run = RunText(state + "dump " + name + "\n");
    ASSERT_EQ(run.status, 0);
    // Without this an empty output would pass, as the loop below would check nothing.
    ASSERT_FALSE(run.out.empty());
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
      // The line feed ties the match to the line's end, so a value of 3 cannot match 30.
      EXPECT_NE(full.find(line + "\n"), std::string::npos) << line;
    }
  }
}

TEST(Script, EscapesRoundTripEveryByte) {
  std::string all;
  // The counter is an int because a char could not reach 256.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string escaped = EscapeText(all);
  // Three bytes at four characters each make 12.
  EXPECT_EQ(escaped.substr(0, 12), "\\x00\\x01\\x02");
  EXPECT_NE(escaped.find("\\t\\n\\x0b\\x0c\\r"), std::string::npos);
  EXPECT_NE(escaped.find(" !\"#"), std::string::npos);
  EXPECT_NE(escaped.find("[\\\\]"), std::string::npos);
  EXPECT_NE(escaped.find("~\\x7f\\x80"), std::string::npos);
  EXPECT_TRUE(escaped.ends_with("\\xff"));
  std::string back;
  ASSERT_TRUE(UnescapeText(escaped, back));
  EXPECT_EQ(back, all);
  // Hex digits are read in either case. As back still holds the 256 bytes from above, the next
  // check also shows that the call replaces old content.
  ASSERT_TRUE(UnescapeText("\\xAb\\xcD", back));
  EXPECT_EQ(back, "\xab\xcd");
}

}  // namespace
