/*
 * Starts real programs through the launcher and compares the arguments that reached them with what
 * the row asks for. SetUp writes a shell script that records its arguments. Run starts a row and
 * returns the launcher's verdict, empty on success; AwaitRuns then waits until the script has
 * ended and returns the record. Tests of successful runs need both, in that order, while tests of
 * failures look only at the verdict's text.
 */
#include "actions/command_launch_qt.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include "shell/xdg_test_env.h"
#include "support/event_loop_qt.h"
#include "support/fake_services.h"
#include "support/process_probe.h"

namespace hopp {
namespace {

using namespace std::chrono_literals;
using test::AwaitAnswer;
using test::EventLoopApp;
using testing::ElementsAre;
using testing::HasSubstr;

// Each run of the recorder appends "run", its arguments and an end mark, NUL-separated, so
// that names with blanks, quotes or line breaks come back exactly.
class CommandLaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    record_ = tree().Path("record");
    // Each run is appended in one write, so that runs started together cannot interleave.
    recorder_ = tree().WriteFile("Tool Folder/record args",
                                 "#!/bin/sh\n{ printf 'run\\0'; for a; do printf '%s\\0' \"$a\"; "
                                 "done; printf 'end\\0'; } > '" +
                                     record_ + "'.$$\ncat '" + record_ + "'.$$ >> '" + record_ +
                                     "'\nrm '" + record_ + "'.$$\n");
    // The script can be started as a program only once it has its execute bits.
    chmod(recorder_.c_str(), 0755);
    doc_ = tree().WriteFile("Docs/a b.txt", "text");
    // The name looks like an option and holds blanks, both kinds of quotes, a line break and
    // command substitutions. If a shell read it as code, `touch pwned` would leave a file behind.
    hostile_ = tree().WriteFile("Docs/-rf $(touch pwned); `id` \"q\" 'x' \n.txt", "text");
  }
  test::TempTree& tree() { return env_.tree(); }

  std::vector<std::string> Recorded() {
    // Before the first run there is no record; the failed open then reads as empty and gives no
    // fields.
    std::ifstream in(record_, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> fields;
    // A field counts only once its NUL is there, so a half-written tail is left out. The bytes
    // "run\0a\0end\0" give "run", "a" and "end".
    for (size_t start = 0, end; (end = all.find('\0', start)) != std::string::npos; start = end + 1)
      fields.push_back(all.substr(start, end - start));
    return fields;
  }
  // The record once `runs` runs have ended and no program of this test runs any more, so that
  // an extra run shows.
  std::vector<std::string> AwaitRuns(size_t runs) {
    const auto giveUp = std::chrono::steady_clock::now() + 15s;
    auto ended = [&] {
      const auto fields = Recorded();
      return static_cast<size_t>(std::count(fields.begin(), fields.end(), "end"));
    };
    // After 15 seconds the wait ends anyway, and the caller's comparison fails on an incomplete
    // record instead of hanging.
    while (ended() < runs && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(20ms);
    EXPECT_TRUE(test::AwaitProgramsEnded()) << "a program started by the test still runs";
    return Recorded();
  }

  // Builds the row directly, without the table parser. `fieldCount` stands for the number of
  // fields the table line had; with 3 the path is passed alone, whatever `commandLine` holds.
  static CommandRow Row(const std::string& application, const std::string& commandLine,
                        size_t fieldCount = 5) {
    CommandRow row;
    row.name = "Recorder";
    row.application = application;
    row.commandLine = commandLine;
    row.fieldCount = fieldCount;
    return row;
  }

  // The launcher's verdict once it reached the event loop.
  std::string Run(const CommandRow& row, const std::string& path) {
    // The callback shares ownership of the verdict, so an answer arriving after the wait gave up
    // still has a place to go.
    auto verdict = std::make_shared<std::optional<std::string>>();
    launcher_.Run(row, path, [verdict](std::string failure) { *verdict = failure; });
    return AwaitAnswer(verdict, std::string("no answer"));
  }

  test::XdgTestEnvironment env_;
  EventLoopApp app_;
  std::string record_, recorder_, doc_, hostile_;
  ShellCommandLauncher launcher_;
};

TEST_F(CommandLaunchTest, ProgramsGetTheTemplateArgumentsAndNothingElse) {
  // The first case shows that template quotes vanish and the file name stays one argument, the
  // second that each "#file" is replaced but "#FILE" is not, the third that an empty template
  // passes no path at all.
  struct Case {
    std::string commandLine, path;
    std::vector<std::string> recorded;
  } cases[] = {
      {"-n \"#file\"", hostile_, {"run", "-n", hostile_, "end"}},
      {"/open #file #FILE #file", doc_, {"run", "/open", doc_, "#FILE", doc_, "end"}},
      {"", doc_, {"run", "end"}},
  };
  for (const Case& c : cases) {
    // Each case starts without a record, or AwaitRuns(1) would be content with the previous case's
    // end mark.
    std::remove(record_.c_str());
    EXPECT_EQ(Run(Row(recorder_, c.commandLine), c.path), "");
    EXPECT_EQ(AwaitRuns(1), c.recorded) << c.commandLine;
  }
  EXPECT_FALSE(std::ifstream(tree().Path("Docs/pwned")).good());
}

TEST_F(CommandLaunchTest, ThreeFieldRowsAndLinkedApplicationsPassThePathAlone) {
  const std::string link = tree().Symlink(recorder_, "bin/recorder link");
  // With three fields the template "ignored" must not appear in the record. The link's name has a
  // blank, which must not split it.
  EXPECT_EQ(Run(Row(link, "ignored", 3), hostile_), "");
  EXPECT_THAT(AwaitRuns(1), ElementsAre("run", hostile_, "end"));
}

TEST_F(CommandLaunchTest, DesktopEntriesTakeTheArgumentsWhereTheirExecAsksForFiles) {
  // The recorder's path contains blanks, so Exec has to quote it.
  const std::string entry = tree().WriteFile(
      "apps/recorder.desktop",
      "[Desktop Entry]\nType=Application\nName=Rec\nExec=\"" + recorder_ + "\" --from %c %F\n");
  EXPECT_EQ(Run(Row(entry, "-n \"#file\""), hostile_), "");
  // "%c" becomes the entry's Name, "Rec", and "%F" gives way to the template's arguments, here
  // "-n" and the path.
  EXPECT_THAT(AwaitRuns(1), ElementsAre("run", "--from", "Rec", "-n", hostile_, "end"));
}

TEST_F(CommandLaunchTest, FailuresNameTheRowAndTheApplicationAndTheNextPathStillRuns) {
  const std::string missing = tree().Path("bin/gone");
  EXPECT_THAT(Run(Row(missing, "#file"), doc_),
              testing::AllOf(HasSubstr("Recorder"), HasSubstr(missing), HasSubstr("No such file")));
  EXPECT_THAT(Run(Row(missing, "#file", 3), doc_), HasSubstr("No such file"));
  EXPECT_THAT(Run(Row(tree().Path("Docs"), "#file"), doc_), HasSubstr("not a file"));
  // This file exists but is plain text, so the failure differs from that of a missing application.
  EXPECT_THAT(Run(Row(doc_, "#file"), doc_), HasSubstr("neither a program"));
  EXPECT_THAT(Run(Row(recorder_, "-n \"#file"), doc_), HasSubstr("closing double quote"));

  // The next path still runs; a name that is no valid UTF-8 reaches the program unchanged.
  test::RecordingRecentDocuments recent;
  // The byte 0xff occurs in no valid UTF-8, so a round trip through a text type would alter the
  // name.
  const std::string strange = tree().WriteFile("Docs/bad\xff name.txt", "x");
  const std::vector<std::string> table = {"*.txt|Recorder|" + recorder_ + "|#file|"};
  auto failures = std::make_shared<std::optional<std::vector<std::string>>>();
  RunCommandRow(table, 0, {strange, doc_}, launcher_, recent,
                [failures](std::vector<std::string> answer) { *failures = answer; });
  // The fallback "no answer" is itself a non-empty list, so a missing answer fails the check
  // instead of passing as no failures.
  EXPECT_THAT(AwaitAnswer(failures, {"no answer"}), testing::IsEmpty());
  // The two runs may append to the record in either order, so only the set of fields is compared.
  EXPECT_THAT(AwaitRuns(2),
              testing::UnorderedElementsAre("run", "run", strange, doc_, "end", "end"));
  EXPECT_THAT(recent.added, ElementsAre(strange, doc_));
}

// A program that ends at once with a failing status did not run: its own words say why.
TEST_F(CommandLaunchTest, AProgramThatFailsAtOnceSaysWhy) {
  // The script writes two lines to its error output before exiting with 3; the failure has to
  // carry the second, which holds the reason.
  const std::string tool = tree().WriteFile(
      "Tool Folder/tool",
      "#!/bin/sh\necho 'warming up' >&2\necho \"tool: no licence for $1\" >&2\nexit 3\n");
  chmod(tool.c_str(), 0755);
  EXPECT_THAT(Run(Row(tool, "#file"), doc_),
              testing::AllOf(HasSubstr("Recorder"), HasSubstr("tool: no licence for " + doc_)));
  const std::string entry = tree().WriteFile(
      "apps/false.desktop", "[Desktop Entry]\nType=Application\nName=F\nExec=false %F\n");
  // `false` prints nothing, so the exit status is all there is to report.
  EXPECT_THAT(Run(Row(entry, "#file"), doc_), HasSubstr("status 1"));
}

}  // namespace
}  // namespace hopp
