// SPDX-License-Identifier: GPL-3.0-or-later
#include "script.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "float_env.h"

namespace {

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
  for (const std::string line : bad) {
    SCOPED_TRACE(line);
    const Outcome run = RunText("create\nset eMixAmt 7\ndone eMixAmt\nset eMixAmt\ndone eMixAmt\n" +
                                line + "\ndump\n");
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

TEST(Script, EscapesRoundTripEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string escaped = EscapeText(all);
  EXPECT_EQ(escaped.substr(0, 12), "\\x00\\x01\\x02");
  EXPECT_NE(escaped.find("\\t\\n\\x0b\\x0c\\r"), std::string::npos);
  EXPECT_NE(escaped.find(" !\"#"), std::string::npos);
  EXPECT_NE(escaped.find("[\\\\]"), std::string::npos);
  EXPECT_NE(escaped.find("~\\x7f\\x80"), std::string::npos);
  EXPECT_TRUE(escaped.ends_with("\\xff"));
  std::string back;
  ASSERT_TRUE(UnescapeText(escaped, back));
  EXPECT_EQ(back, all);
  ASSERT_TRUE(UnescapeText("\\xAb\\xcD", back));
  EXPECT_EQ(back, "\xab\xcd");
}

}  // namespace
