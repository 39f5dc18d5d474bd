/*
 * Turns a command row and a path into the argument list for a program. The template is split into
 * arguments first and "#file" is replaced afterwards, so characters of the path are never read as
 * quotes or separators. Rows come from RowWith, and a template that cannot be split raises a
 * UserError.
 */
#include "actions/command_template.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/errors.h"

namespace hopp {
namespace {

using testing::ElementsAreArray;
using testing::HasSubstr;

// Five fields make the command line count; a test of shorter rows lowers fieldCount afterwards.
CommandRow RowWith(std::string commandLine) {
  CommandRow row;
  row.name = "Editor";
  row.application = "/bin/ed";
  row.commandLine = std::move(commandLine);
  row.fieldCount = 5;
  return row;
}

// Quotes join text without ending an argument, so 'it''s' gives its, and an empty pair of quotes
// still gives an empty argument. Inside double quotes a backslash before an ordinary letter stays,
// as in g\h.
TEST(CommandTemplate, SplitsLikeAShellAndThenReplacesHashFileInEachArgument) {
  struct Case {
    const char* commandLine;
    const char* path;
    std::vector<std::string> arguments;
  } cases[] = {
      {"-n \"#file\"", "/docs/a b.txt", {"-n", "/docs/a b.txt"}},
      {"-n #file", "/docs/a b.txt", {"-n", "/docs/a b.txt"}},  // a path never splits
      {"/open #file #file", "/x", {"/open", "/x", "/x"}},
      {"--in=#file.bak", "/x", {"--in=/x.bak"}},
      {"#FILE", "/x", {"#FILE"}},          // case-sensitive
      {"--version", "/x", {"--version"}},  // no "#file": the path is not appended
      {"", "/x", {}},
      {"   ", "/x", {}},
      {"'#file' \"\" ''", "/x", {"/x", "", ""}},
      {"a\\ b 'c d' \"e\\\"f\" \"g\\h\"", "/x", {"a b", "c d", "e\"f", "g\\h"}},
      {"'it''s'", "/x", {"its"}},
      {"\"$HOME\" `id` $(id)", "/x", {"$HOME", "`id`", "$(id)"}},  // nothing is expanded
      {"  -a\t-b\n", "/x", {"-a", "-b"}},
      {"#file", "/d/#file", {"/d/#file"}},  // a path holding "#file" is not replaced again
  };
  for (const Case& c : cases) {
    EXPECT_THAT(CommandArguments(RowWith(c.commandLine), c.path), ElementsAreArray(c.arguments))
        << c.commandLine;
  }
}

// Both the quoted and the bare "#file" must hand over the path byte for byte, line breaks and a
// leading dash included.
TEST(CommandTemplate, HostileNamesStayOneArgument) {
  for (const char* path : {"/d/$(touch pwned).txt", "/d/a;rm -rf ~.txt", "/d/-rf", "/d/x\"y'z.txt",
                           "/d/`id` && echo.txt", "/d/new\nline.txt", "/d/back\\slash"}) {
    EXPECT_THAT(CommandArguments(RowWith("-n \"#file\""), path),
                ElementsAreArray({std::string("-n"), std::string(path)}));
    EXPECT_THAT(CommandArguments(RowWith("#file"), path), ElementsAreArray({std::string(path)}));
  }
}

TEST(CommandTemplate, ARowOfThreeFieldsPassesThePathAlone) {
  CommandRow row = RowWith("ignored");
  // With three fields the command line is not consulted, so "ignored" must not show up among the
  // arguments.
  row.fieldCount = 3;
  EXPECT_THAT(CommandArguments(row, "/docs/a b.txt"), ElementsAreArray({"/docs/a b.txt"}));
}

TEST(CommandTemplate, UnbalancedQuotesAndALoneBackslashAreErrorsQuotingTheTemplate) {
  // In the third template the double quotes enclose b'c, so the last single quote opens a text
  // that never ends.
  for (const char* bad : {"-n \"#file", "'#file", "a\"b'c\"'", "#file \\"}) {
    try {
      CommandArguments(RowWith(bad), "/x");
      // Reached only when no exception came; another exception type would leave the test through
      // the catch.
      ADD_FAILURE() << bad;
    } catch (const UserError& error) {
      EXPECT_THAT(error.what(), HasSubstr(bad)) << bad;
    }
  }
}

}  // namespace
}  // namespace hopp
