/*
 * Turns Exec values of desktop entries into argument vectors and compares them argument by
 * argument. A value passes through up to three stages: ParseDesktopEntry undoes the key-file
 * escapes, then quoting and comments are resolved, and then field codes are replaced by files,
 * icon, name or the entry's path. DesktopExecCommands may return several command lines,
 * DesktopExecWithArguments returns one, and both return nothing for a value they refuse.
 * DesktopExecProblem gives the reason for a refusal and is empty for a value that can run.
 */
#include "actions/open_desktop_exec.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "support/scoped_env.h"

namespace hopp {
namespace {

using test::ScopedEnv;
using Commands = std::vector<std::vector<std::string>>;
using Files = std::vector<std::string>;

// Skips the parser, so the Exec text given here is taken as it stands and key-file escapes play no
// part.
DesktopEntry App(const std::string& exec) {
  DesktopEntry entry;
  entry.type = "Application";
  entry.name = "Viewer";
  entry.icon = "viewer-icon";
  entry.exec = exec;
  return entry;
}

std::optional<Commands> Expand(const std::string& exec, const Files& files) {
  return DesktopExecCommands(App(exec), "/apps/viewer.desktop", files);
}

// Spaces, a semicolon and "$(x)" are there to show that a file name stays one argument and is not
// read as shell text.
const Files kOne = {"/home/ann/a b.txt"};
const Files kTwo = {"/a;rm -rf ~", "/b $(x)"};
const Files kThree = {"/1", "/2", "/3"};

// The command lines the desktop's own launcher runs for the same Exec value and files.
TEST(DesktopExecTest, FieldCodesGiveTheDesktopsArgumentVectors) {
  struct Case {
    const char* exec;
    Files files;
    Commands expected;
  };
  // Single-file codes divide the files into runs: two %f over three files give "/1" and "/2", then
  // a second command with "/3". A list code takes every file in one run, and codes after it get
  // none. %i yields two arguments, so "x%iy" splits into "x--icon" and "viewer-icony". Codes
  // without a value vanish without leaving an empty argument, %% is a percent sign, and a lone %
  // at the end stays.
  const Case cases[] = {
      {"viewer %f", kOne, {{"viewer", "/home/ann/a b.txt"}}},
      {"viewer %u", kOne, {{"viewer", "/home/ann/a b.txt"}}},
      {"viewer %f", {}, {{"viewer"}}},
      {"viewer %F", kTwo, {{"viewer", "/a;rm -rf ~", "/b $(x)"}}},
      {"viewer %U", {}, {{"viewer"}}},
      {"viewer %f", kTwo, {{"viewer", "/a;rm -rf ~"}, {"viewer", "/b $(x)"}}},
      // a command line without a file code is given one file at its end
      {"viewer", kOne, {{"viewer", "/home/ann/a b.txt"}}},
      {"viewer -n", kTwo, {{"viewer", "-n", "/a;rm -rf ~"}, {"viewer", "-n", "/b $(x)"}}},
      {"viewer %i", kOne, {{"viewer", "--icon", "viewer-icon", "/home/ann/a b.txt"}}},
      // several codes take several files, once
      {"viewer %f %f", kTwo, {{"viewer", "/a;rm -rf ~", "/b $(x)"}}},
      {"viewer %F %f", kTwo, {{"viewer", "/a;rm -rf ~", "/b $(x)"}}},
      {"viewer %f %F", kThree, {{"viewer", "/1", "/2", "/3"}}},
      {"viewer %f %f", kThree, {{"viewer", "/1", "/2"}, {"viewer", "/3"}}},
      // a list code inside an argument keeps every file
      {"viewer --files=%F", kTwo, {{"viewer", "--files=/a;rm -rf ~", "/b $(x)"}}},
      {"viewer --file=%f", kOne, {{"viewer", "--file=/home/ann/a b.txt"}}},
      {"viewer --file=%f", {}, {{"viewer", "--file="}}},
      {"viewer %i %c %k",
       {},
       {{"viewer", "--icon", "viewer-icon", "Viewer", "/apps/viewer.desktop"}}},
      {"viewer x%iy", {}, {{"viewer", "x--icon", "viewer-icony"}}},
      {"viewer 100%% %d %D %n %N %v %m %z", {}, {{"viewer", "100%"}}},
      {"viewer trailing%", {}, {{"viewer", "trailing%"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Expand(c.exec, c.files), c.expected) << c.exec;
}

TEST(DesktopExecTest, QuotingEscapesAndComments) {
  struct Case {
    const char* exec;
    Commands expected;
  };
  // In double quotes a backslash is dropped only before a quote, dollar, backquote or backslash,
  // so \n stays two characters. Single quotes keep everything. Outside quotes a backslash makes
  // the next character plain, and before a line break both disappear. In the case with "#%f" the
  // code is part of the comment, so no file code is left and the file goes to the end, after "-x".
  const Case cases[] = {
      {"\"/opt/my app/run\" -v %f", {{"/opt/my app/run", "-v", "/x/evil\"; rm -rf ~"}}},
      {"sh -c 'echo hi' %f", {{"sh", "-c", "echo hi", "/x/evil\"; rm -rf ~"}}},
      {"run 'a\\b \"c\"' %f", {{"run", "a\\b \"c\"", "/x/evil\"; rm -rf ~"}}},
      {"run \"a \\\"b\\\" \\$HOME \\` \\\\\" %f",
       {{"run", "a \"b\" $HOME ` \\", "/x/evil\"; rm -rf ~"}}},
      {"run \"\\n stays\" %f", {{"run", "\\n stays", "/x/evil\"; rm -rf ~"}}},
      {"run a\\ b %f", {{"run", "a b", "/x/evil\"; rm -rf ~"}}},
      {"run a\\\nb %f", {{"run", "ab", "/x/evil\"; rm -rf ~"}}},
      {"run \"\" '' %f", {{"run", "", "", "/x/evil\"; rm -rf ~"}}},
      {"  run\t  %f  ", {{"run", "/x/evil\"; rm -rf ~"}}},
      // Quoted codes are not expanded: the file never enters a shell's command text.
      {"sh -c \"echo %f\" %f", {{"sh", "-c", "echo %f", "/x/evil\"; rm -rf ~"}}},
      {"sh -c 'cat %F' %f", {{"sh", "-c", "cat %F", "/x/evil\"; rm -rf ~"}}},
      // "#" begins a comment only where an argument begins (not after a tab)
      {"run a#b %f #c %F", {{"run", "a#b", "/x/evil\"; rm -rf ~"}}},
      {"run #%f\n-x", {{"run", "-x", "/x/evil\"; rm -rf ~"}}},
      {"run\t#b %f", {{"run", "#b", "/x/evil\"; rm -rf ~"}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.exec, {"/x/evil\"; rm -rf ~"}), c.expected) << c.exec;
}

TEST(DesktopExecTest, RefusesExecValuesThatCannotRunAndSaysWhy) {
  struct Case {
    const char* exec;
    const char* problem;
  } cases[] = {
      {"", "names no program"},
      {"   ", "names no program"},
      {"# only a comment", "names no program"},
      {"%f", "names no program"},
      {"%F viewer", "names no program"},
      {"pre%u", "names no program"},
      {"run \"unterminated", "inside a quoted text"},
      {"run 'unterminated", "inside a quoted text"},
      {"run trailing\\", "just after a backslash"},
  };
  for (const auto& c : cases) {
    // Expansion and explanation are separate calls, so each refusal is checked in both: no
    // commands, and a reason containing the given words.
    EXPECT_EQ(Expand(c.exec, {"/a"}), std::nullopt) << c.exec;
    EXPECT_NE(DesktopExecProblem(App(c.exec)).find(c.problem), std::string::npos) << c.exec;
  }
  // The explicit length of 12 is needed because a string built from the literal alone would end at
  // the NUL and hold just "prog".
  const std::string nul("prog\0evil %f", 12);  // would run "prog" with other arguments
  EXPECT_EQ(Expand(nul, {"/a"}), std::nullopt);
  EXPECT_THAT(DesktopExecProblem(App(nul)), testing::HasSubstr("NUL"));
  EXPECT_EQ(DesktopExecProblem(App("run %f")), "");
}

// From the file's bytes: the key-file escapes come first, then the Exec quoting.
TEST(DesktopExecTest, DesktopFilesRunWhatTheDesktopRuns) {
  using Argv = std::optional<std::vector<std::string>>;
  struct Case {
    const char* lines;
    Argv expected;
  };
  // The literals are escaped for C++ as well. The first case is x\\"y in the file, becomes x\"y
  // after the key-file stage and x"y after the quoting. In the third, \s turns into a space before
  // arguments are split, so "a" and "b" come apart. The last Exec of the group counts, even when
  // the group is opened twice or an earlier Exec was faulty.
  const Case cases[] = {
      {"Exec=run \"x\\\\\"y\" %f", Argv({"run", "x\"y", "/f"})},
      {"Exec=run a\\\\ b %f", Argv({"run", "a b", "/f"})},
      {"Exec=run a\\sb %f", Argv({"run", "a", "b", "/f"})},
      {"Exec=run \"x\\\"y\" %f", std::nullopt},  // \" is no key-file escape
      {"Exec=run \\$HOME %f", std::nullopt},
      {"Exec=run x %f\\", std::nullopt},  // nor is a backslash at the end
      {"Exec=first %f\nExec=second %f", Argv({"second", "/f"})},
      {"Exec=first %f\n[Other]\nExec=other\n[Desktop Entry]\nExec=second %f",
       Argv({"second", "/f"})},
      {"Exec=run \"x\\\"y\" %f\nExec=fixed %f", Argv({"fixed", "/f"})},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("[Desktop Entry]\nType=Application\n") + c.lines + "\n";
    const std::optional<DesktopEntry> entry = ParseDesktopEntry(text);
    // A bad escape does not make the parse fail; the entry is returned and the refusal comes when
    // its Exec value is expanded.
    ASSERT_TRUE(entry) << c.lines;
    const auto commands = DesktopExecCommands(*entry, "/a.desktop", {"/f"});
    // One file is passed, so the first command line is the one to compare.
    EXPECT_EQ(commands ? Argv(commands->front()) : std::nullopt, c.expected) << c.lines;
    if (!c.expected) {
      EXPECT_NE(DesktopExecProblem(*entry), "") << c.lines;
    }
  }
}

TEST(DesktopExecTest, NameCodeIsTheTranslatedName) {
  const std::optional<DesktopEntry> entry = ParseDesktopEntry(
      "[Desktop Entry]\nType=Application\nExec=run %c\nName=Viewer\nName[de]=Betrachter\n"
      "Name[de_CH]=Aaluegr\nName[sr@latin]=Pregledac\n");
  ASSERT_TRUE(entry);
  struct Case {
    const char* language;
    const char* lcAll;
    const char* name;
  } cases[] = {
      {nullptr, "de_DE.UTF-8", "Betrachter"},      {nullptr, "de_CH.UTF-8", "Aaluegr"},
      {nullptr, "sr_RS.UTF-8@latin", "Pregledac"}, {nullptr, "C", "Viewer"},
      {nullptr, "fr_FR.UTF-8", "Viewer"},          {"fr:de", "en_US.UTF-8", "Betrachter"},
  };
  for (const auto& c : cases) {
    ScopedEnv language("LANGUAGE", c.language);
    ScopedEnv all("LC_ALL", c.lcAll);
    // The entry was parsed once before the loop, so the translation must be picked here, from the
    // environment of the moment, and not while parsing.
    const auto commands = DesktopExecCommands(*entry, "/a.desktop", {});
    ASSERT_TRUE(commands);
    EXPECT_EQ(commands->front(), (std::vector<std::string>{"run", c.name})) << c.lcAll;
  }
}

// The arguments go in as a group where the file code stands, or at the end if there is none.
TEST(DesktopExecTest, CommandRowArgumentsStandWhereTheExecValueAsksForFiles) {
  const std::vector<std::string> args = {"-n", "/d/a b;$(x).txt"};
  using Argv = std::optional<std::vector<std::string>>;
  struct Case {
    const char* exec;
    std::vector<std::string> arguments;
    Argv expected;
  };
  // Unlike with files, a lone %f takes both arguments in a single command line. Inside a word, as
  // in "--file=%u", just the first argument is put in. Other codes such as %c are still expanded,
  // and an unfinished quote gives no command.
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
