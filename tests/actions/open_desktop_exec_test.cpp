#include "actions/open_desktop_exec.h"

#include <gtest/gtest.h>

namespace hopp {
namespace {

using Commands = std::vector<std::vector<std::string>>;

DesktopEntry App(const std::string& exec) {
  DesktopEntry entry;
  entry.type = "Application";
  entry.name = "Viewer";
  entry.icon = "viewer-icon";
  entry.exec = exec;
  return entry;
}

std::optional<Commands> Expand(const std::string& exec, const std::vector<std::string>& files) {
  return DesktopExecCommands(App(exec), "/apps/viewer.desktop", files);
}

TEST(DesktopExecTest, FieldCodesExpandIntoWholeArguments) {
  const std::vector<std::string> one = {"/home/ann/a b.txt"};
  const std::vector<std::string> two = {"/a;rm -rf ~", "/b $(x)"};
  struct Case {
    const char* exec;
    std::vector<std::string> files;
    Commands expected;
  };
  const Case cases[] = {
      {"viewer %f", one, {{"viewer", "/home/ann/a b.txt"}}},
      {"viewer %u", one, {{"viewer", "/home/ann/a b.txt"}}},
      {"viewer %f", {}, {{"viewer"}}},
      {"viewer %F", two, {{"viewer", "/a;rm -rf ~", "/b $(x)"}}},
      {"viewer %U", {}, {{"viewer"}}},
      {"viewer %f", two, {{"viewer", "/a;rm -rf ~"}, {"viewer", "/b $(x)"}}},
      {"viewer --file=%f", one, {{"viewer", "--file=/home/ann/a b.txt"}}},
      {"viewer --file=%f", {}, {{"viewer", "--file="}}},
      {"viewer %i %c %k",
       {},
       {{"viewer", "--icon", "viewer-icon", "Viewer", "/apps/viewer.desktop"}}},
      {"viewer 100%% %d %D %n %N %v %m %z", {}, {{"viewer", "100%"}}},
      {"viewer", one, {{"viewer"}}},  // no code: the entry takes no files
      {"viewer trailing%", {}, {{"viewer", "trailing%"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.exec, c.files), c.expected) << c.exec;
}

TEST(DesktopExecTest, QuotingGroupsAndEscapes) {
  const std::vector<std::string> one = {"/x/evil\"; rm -rf ~"};
  struct Case {
    const char* exec;
    Commands expected;
  };
  const Case cases[] = {
      {"\"/opt/my app/run\" -v", {{"/opt/my app/run", "-v"}}},
      {"run \"a \\\"b\\\" \\$HOME \\` \\\\\"", {{"run", "a \"b\" $HOME ` \\"}}},
      {"run \"\\n stays\"", {{"run", "\\n stays"}}},
      {"run a\\ b", {{"run", "a b"}}},
      {"run \"\" x", {{"run", "", "x"}}},
      {"  run\t  x  ", {{"run", "x"}}},
      // A quoted code is not expanded: the file never enters the shell's command text.
      {"sh -c \"echo %f\" %f", {{"sh", "-c", "echo %f", "/x/evil\"; rm -rf ~"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.exec, one), c.expected) << c.exec;
}

TEST(DesktopExecTest, RejectsExecValuesThatNameNoProgram) {
  for (const char* exec : {"", "   ", "run \"unterminated", "%f", "%F viewer", "pre%u"}) {
    EXPECT_EQ(Expand(exec, {"/a"}), std::nullopt) << exec;
  }
}

TEST(DesktopExecTest, CommandRowArgumentsStandWhereTheExecValueAsksForFiles) {
  const std::vector<std::string> args = {"-n", "/d/a b;$(x).txt"};
  using Argv = std::optional<std::vector<std::string>>;
  struct Case {
    const char* exec;
    std::vector<std::string> arguments;
    Argv expected;
  };
  const Case cases[] = {
      {"edit %F", args, Argv({"edit", "-n", "/d/a b;$(x).txt"})},
      {"edit %U --tail", args, Argv({"edit", "-n", "/d/a b;$(x).txt", "--tail"})},
      {"edit %f", args, Argv({"edit", "-n", "/d/a b;$(x).txt"})},  // one command line
      {"edit --file=%u", args, Argv({"edit", "--file=-n"})},
      {"edit %f", {}, Argv({"edit"})},
      {"edit --new", args, Argv({"edit", "--new", "-n", "/d/a b;$(x).txt"})},  // appended
      {"edit %c %f", {"/x"}, Argv({"edit", "Viewer", "/x"})},
      {"\"unterminated %f", args, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DesktopExecWithArguments(App(c.exec), "/apps/v.desktop", c.arguments), c.expected)
        << c.exec;
  }
}

}  // namespace
}  // namespace hopp
