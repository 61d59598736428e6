/*
 * Checks the tool's argument parsing and progress output without running a command. CArguments
 * gets a whole argument list, gives up the options asked for by name, and then hands over the
 * remaining words through Positionals, which is told how many to expect. Misuse surfaces as
 * CUsageError, whose message is compared word for word. Progress goes to string streams, so the
 * drawn text can be compared character by character.
 */
#include "tools/ostrel-tool/ToolSupport.h"

#include <sstream>

#include <gtest/gtest.h>

#include "pdf/document/PdfDocument.h"

namespace ostrel::tool {
namespace {

// A joined value starts after the first equals sign, so "--password=p=w" yields "p=w". An empty
// joined value counts as given, unlike an absent option, which yields nullopt.
TEST(ToolSupportTest, OptionsInEitherFormAnywhere) {
  struct Case {
    const char* name;
    std::vector<std::u16string> arguments;
    std::optional<std::u16string> password;
    std::vector<std::u16string> positionals;
  };
  const Case cases[] = {
      {"separate value", {u"a", u"--password", u"pw", u"b"}, u"pw", {u"a", u"b"}},
      {"joined value", {u"--password=p=w", u"a", u"b"}, u"p=w", {u"a", u"b"}},
      {"empty joined value", {u"a", u"b", u"--password="}, u"", {u"a", u"b"}},
      {"last one wins", {u"--password", u"1", u"a", u"--password=2", u"b"}, u"2", {u"a", u"b"}},
      {"absent", {u"a", u"b"}, std::nullopt, {u"a", u"b"}},
      {"after --", {u"a", u"--", u"--password", u"b"}, std::nullopt, {u"a", u"--password", u"b"}},
      {"non-ASCII",
       {u"\u00e4.pdf", u"--password", u"\u00df", u"b"},
       u"\u00df",
       {u"\u00e4.pdf", u"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArguments arguments(c.arguments);
    EXPECT_EQ(arguments.TakeOption(u"password"), c.password);
    EXPECT_EQ(arguments.Positionals(c.positionals.size()), c.positionals);
  }
}

TEST(ToolSupportTest, RepeatableOptionsKeepTheirOrder) {
  // The "--" ends option parsing and is dropped itself: the third --set stays a plain word, which
  // makes three positionals with "in" and "3=c".
  CArguments arguments({u"--set", u"1=a", u"in", u"--set=2=b", u"--", u"--set", u"3=c"});
  EXPECT_EQ(arguments.TakeOptions(u"set"), (std::vector<std::u16string>{u"1=a", u"2=b"}));
  EXPECT_EQ(arguments.Positionals(3), (std::vector<std::u16string>{u"in", u"--set", u"3=c"}));
  CArguments missing({u"a", u"--set"});
  EXPECT_THROW(missing.TakeOptions(u"set"), CUsageError);
}

TEST(ToolSupportTest, WrongCommandLinesAreUsageErrors) {
  struct Case {
    const char* name;
    std::vector<std::u16string> arguments;
    const char* message;
  };
  const Case cases[] = {
      {"value missing", {u"a", u"b", u"--password"}, "option --password needs a value"},
      {"unknown option", {u"a", u"--pasword", u"x", u"b"}, "unknown option --pasword"},
      {"too few", {u"a"}, "missing arguments"},
      {"too many", {u"a", u"b", u"c"}, "too many arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArguments arguments(c.arguments);
    try {
      arguments.TakeOption(u"password");
      arguments.Positionals(2);
      // FAIL returns from the test function, so a case that raises no error also ends the cases
      // after it.
      FAIL() << "no usage error";
    } catch (const CUsageError& error) {
      EXPECT_EQ(error.message, c.message);
    }
  }
}

TEST(ToolSupportTest, ProgressIsDrawnOnlyWhenAllowedAndOncePerChange) {
  std::ostringstream out, quiet, drawn;
  CToolContext off{out, quiet, false};
  CToolContext on{out, drawn, true};
  {
    pdf::CPdfDocument document;
    CProgressPrinter silent(off);
    CProgressPrinter printer(on);
    for (auto* p : {&silent, &printer}) {
      EXPECT_TRUE(p->ReportProgress("Initial parsing", 10));
      EXPECT_TRUE(p->ReportProgress("Initial parsing", 10));
      EXPECT_TRUE(p->ReportProgress("Initial parsing", 55));
      EXPECT_TRUE(p->ReportProgress("Saving document", 100));
      std::string password;
      EXPECT_FALSE(p->RequestPassword(document, password));
    }
  }
  EXPECT_EQ(quiet.str(), "");
  // The repeated 10% adds nothing. A carriage return redraws the line in place, and the change of
  // stage first ends the unfinished 55% line. The printers are already destroyed here, so anything
  // written at destruction is included.
  EXPECT_EQ(drawn.str(), "\rInitial parsing: 10%\rInitial parsing: 55%\n\rSaving document: 100%\n");
}

}  // namespace
}  // namespace ostrel::tool
