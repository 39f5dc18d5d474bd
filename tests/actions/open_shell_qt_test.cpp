/*
 * Runs the real opening code against a private desktop made of temporary files and shell scripts.
 * SetUp registers a file type and a recording script as its handler, the tests open paths through
 * Open() and OpenWithFiles(), and AwaitRecord() reads back which arguments reached the handlers.
 * Two results are therefore checked side by side: the verdict, delivered through the event loop
 * and empty on success, and the record file, written by separate processes. Tests that open in
 * several rounds delete the record between them, because the waits count its lines from the start.
 */
#include "actions/open_shell_qt.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

#include "actions/folder_reveal_qt.h"
#include "actions/open_actions.h"
#include "shell/recent_docs_qt.h"
#include "shell/xdg_test_env.h"
#include "support/event_loop_qt.h"
#include "support/process_probe.h"

namespace hopp {
namespace {

using namespace std::chrono_literals;
using test::AwaitAnswer;
using test::EventLoopApp;
using testing::HasSubstr;
using testing::UnorderedElementsAreArray;

// The verdict of ShellOpenWithFilesThen once it reached the event loop.
std::string OpenWithFiles(const std::vector<std::string>& files, const std::string& file) {
  // The callback shares ownership of this slot, so an answer that comes after the function
  // returned still writes to live memory. An unset optional means "not yet", which keeps it apart
  // from "", the verdict of a successful open.
  auto verdict = std::make_shared<std::optional<std::string>>();
  ShellOpenWithFilesThen(files, file, [verdict](std::string failure) { *verdict = failure; });
  return AwaitAnswer(verdict, std::string("no answer"));
}

// The same for ShellOpenThen.
std::string Open(const std::string& parameter, const std::string& file) {
  auto verdict = std::make_shared<std::optional<std::string>>();
  ShellOpenThen(parameter, file, [verdict](std::string failure) { *verdict = failure; });
  return AwaitAnswer(verdict, std::string("no answer"));
}

// A desktop without a desktop environment: xdg-open falls back to its generic mode, which
// takes the default handler from mimeapps.list. Every handler here is a script that appends
// its arguments, one per line, to a record file.
class ShellOpenTest : public testing::Test {
 protected:
  // The order counts: the environment is set first, then the MIME package is written and compiled,
  // and last come the handler entries and the files that the tests open.
  void SetUp() override {
    env_.Set("XDG_DATA_DIRS", env_.dataHome() + ":/usr/share");
    env_.Set("DISPLAY", ":hopp-test");  // xdg-open asks the MIME database only with a display
    // Each of these could steer xdg-open to a particular desktop's opener or to a browser, past
    // the mimeapps.list written below.
    for (const char* name :
         {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
          "MATE_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY", "BROWSER"}) {
      Unset(name);
    }
    record_ = tree().Path("record");
    // "for a" walks the script's arguments, so a run without arguments records nothing. The
    // record's path stands unquoted in the script and must hold no spaces.
    recorder_ =
        WriteScript("bin/record", "for a; do printf '%s\\n' \"$a\" >> " + record_ + "; done");
    tree().WriteFile("home/.local/share/mime/packages/hopp-test.xml", R"(<?xml version="1.0"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-hopp-test">
    <comment>Hopp test document</comment>
    <glob pattern="*.hopptest"/>
  </mime-type>
</mime-info>
)");
    const std::string update = "update-mime-database " + env_.dataHome() + "/mime";
    // Compiles the package above into the tables that type lookups read; without this step
    // "*.hopptest" would have no type and no handler. A failed assertion here also keeps the test
    // body from running.
    ASSERT_EQ(std::system(update.c_str()), 0);
    tree().WriteFile("home/.local/share/applications/hopp-record.desktop",
                     "[Desktop Entry]\nType=Application\nName=Record\nExec=" + recorder_ + " %f\n");
    // Documents of the test type and folders share one handler, so opening either leaves its path
    // in the same record.
    tree().WriteFile("home/.config/mimeapps.list",
                     "[Default Applications]\napplication/x-hopp-test=hopp-record.desktop\n"
                     "inode/directory=hopp-record.desktop\n");
    // Both paths contain spaces on purpose: a path split on its way to a handler would show as two
    // or more lines in the record.
    doc_ = tree().WriteFile("Docs Folder/Report One.hopptest", "report");
    folder_ = tree().MakeDir("Docs Folder/Sub Folder");
  }
  void TearDown() override {
    // Only variables that Unset() found set are put back; one that was absent stays absent.
    for (const auto& [name, value] : unset_) setenv(name.c_str(), value.c_str(), 1);
  }

  void Unset(const char* name) {
    // The old value is copied into a string before unsetenv, as the pointer from getenv need not
    // stay valid after it.
    if (const char* old = std::getenv(name)) unset_.emplace_back(name, old);
    unsetenv(name);
  }
  test::TempTree& tree() { return env_.tree(); }
  std::string WriteScript(const std::string& rel, const std::string& body) {
    const std::string path = tree().WriteFile(rel, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
  }
  // The fixed name "Recorder" is what %c in an Exec line expands to; `body` has to supply Type and
  // the other keys.
  std::string WriteEntry(const std::string& rel, const std::string& body) {
    return tree().WriteFile(rel, "[Desktop Entry]\nName=Recorder\n" + body + "\n");
  }

  // A record file that does not exist reads as an empty list, so "nothing has run yet" needs no
  // special case.
  std::vector<std::string> Recorded() {
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // The record once it has `count` lines (the handlers run asynchronously) and no program of
  // this test runs any more, so that an unexpected extra line shows too.
  std::vector<std::string> AwaitRecord(size_t count) {
    // The limit turns a handler that never ran into a short list, which fails the caller's
    // comparison, instead of an endless wait.
    const auto giveUp = std::chrono::steady_clock::now() + 15s;
    while (Recorded().size() < count && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(test::AwaitProgramsEnded()) << "a program started by the test still runs";
    // Read again rather than reusing the loop's last result: the loop stops at `count` lines, and
    // a surplus line may arrive while the programs finish.
    return Recorded();
  }

  // Declared before app_, so it is built first and destroyed last: the application object exists
  // only while the test environment does.
  test::XdgTestEnvironment env_;
  EventLoopApp app_;
  std::vector<std::pair<std::string, std::string>> unset_;
  std::string record_, recorder_, doc_, folder_;
};

TEST_F(ShellOpenTest, DocumentsAndFoldersGoToTheirDefaultHandler) {
  EXPECT_EQ(Open("", doc_), "");
  EXPECT_EQ(Open("", folder_), "");
  // The two handlers are separate processes, so either may write first and the order is left open.
  EXPECT_THAT(AwaitRecord(2), UnorderedElementsAreArray({doc_, folder_}));
}

TEST_F(ShellOpenTest, ShortcutsOpenTheirTarget) {
  // The record has to show the document's own path for the link as well, so the link is resolved
  // before the handler gets it.
  const std::string link = tree().Symlink(doc_, "link to report");
  // The URL spells the spaces as %20 and the record must show them decoded. Both opens leave the
  // same line, so their order cannot matter.
  const std::string entry =
      WriteEntry("report.desktop",
                 "Type=Link\nURL=file://" + tree().root() + "/Docs%20Folder/Report%20One.hopptest");
  EXPECT_EQ(Open("", link), "");
  EXPECT_EQ(Open("", entry), "");
  EXPECT_EQ(AwaitRecord(2), std::vector<std::string>({doc_, doc_}));
}

TEST_F(ShellOpenTest, ApplicationEntriesLaunchByTheirExecLine) {
  // Five lines come from four codes and words: "--name" stays, %c gives "Recorder", %i gives the
  // two arguments "--icon" and "rec-icon", and %f gives the document.
  const std::string app =
      WriteEntry("apps/rec.desktop", "Type=Application\nIcon=rec-icon\nExec=" + recorder_ +
                                         " --name %c %i %f\nPath=" + tree().Path("Docs Folder"));
  EXPECT_EQ(Open(doc_, app), "");
  EXPECT_EQ(AwaitRecord(5),
            std::vector<std::string>({"--name", "Recorder", "--icon", "rec-icon", doc_}));

  // Without this the five old lines would satisfy the next wait at once and spoil its comparison.
  std::remove(record_.c_str());
  const std::string pwd =
      WriteEntry("apps/pwd.desktop", "Type=Application\nExec=/bin/sh -c \"pwd >> " + record_ +
                                         "\"\nPath=" + tree().Path("Docs Folder"));
  // This Exec line has no file code, so the missing parameter is never used and the launch
  // succeeds. The recorded directory shows that Path= became the working directory.
  EXPECT_EQ(Open(tree().Path("missing parameter"), pwd), "");
  EXPECT_EQ(AwaitRecord(1), std::vector<std::string>({tree().Path("Docs Folder")}));
}

TEST_F(ShellOpenTest, TerminalEntriesRunThroughTheTerminalEmulator) {
  WriteScript("bin/x-terminal-emulator",
              "printf 'terminal %s\\n' \"$1\" >> " + record_ + "; shift; exec \"$@\"");
  // The tree's "bin" goes in front, so the script is found before an installed emulator, while the
  // rest of PATH stays reachable.
  env_.Set("PATH", tree().Path("bin") + ":" + std::getenv("PATH"));
  const std::string app =
      WriteEntry("apps/rec.desktop", "Type=Application\nTerminal=true\nExec=" + recorder_ + " %F");
  EXPECT_EQ(Open(doc_, app), "");
  EXPECT_EQ(AwaitRecord(2), std::vector<std::string>({"terminal -e", doc_}));
}

TEST_F(ShellOpenTest, ProgramsStartDirectlyAndDocumentsWithExecuteBitsDoNot) {
  // Recording "$#" as well shows that the document's path, spaces included, arrived as a single
  // argument.
  const std::string tool =
      WriteScript("Tools Folder/tool", "printf 'tool %s|%s\\n' \"$#\" \"$1\" >> " + record_);
  EXPECT_EQ(Open(doc_, tool), "");
  EXPECT_EQ(AwaitRecord(1), std::vector<std::string>({"tool 1|" + doc_}));

  std::remove(record_.c_str());
  // With mode 0777 but plain text inside, the file must go to the handler of its type, which
  // records its path.
  const std::string flagged = tree().WriteFile("Media/photo list.hopptest", "not a program");
  chmod(flagged.c_str(), 0777);
  EXPECT_EQ(Open("", flagged), "");
  EXPECT_EQ(AwaitRecord(1), std::vector<std::string>({flagged}));
}

// Send To: a program gets every file as its arguments, an application's %F all of them, its
// %f one launch each.
TEST_F(ShellOpenTest, ProgramsAndApplicationsTakeEveryFile) {
  const std::string tool = WriteScript(
      "Tools Folder/tool", "printf 'tool %s|%s|%s\\n' \"$#\" \"$1\" \"$2\" >> " + record_);
  EXPECT_EQ(OpenWithFiles({doc_, folder_}, tool), "");
  EXPECT_EQ(AwaitRecord(1), std::vector<std::string>({"tool 2|" + doc_ + "|" + folder_}));

  std::remove(record_.c_str());
  // One launch with %F writes the word "all" once and then both paths, three lines in the order
  // given; two launches would write "all" twice.
  const std::string all =
      WriteEntry("apps/all.desktop", "Type=Application\nExec=" + recorder_ + " all %F");
  EXPECT_EQ(OpenWithFiles({doc_, folder_}, all), "");
  EXPECT_EQ(AwaitRecord(3), std::vector<std::string>({"all", doc_, folder_}));

  std::remove(record_.c_str());
  // Here %f takes one file at a time, so two launches run independently and their lines may come
  // in either order.
  const std::string each =
      WriteEntry("apps/each.desktop", "Type=Application\nExec=" + recorder_ + " %f");
  EXPECT_EQ(OpenWithFiles({doc_, folder_}, each), "");
  EXPECT_THAT(AwaitRecord(2), UnorderedElementsAreArray({doc_, folder_}));
}

TEST_F(ShellOpenTest, FailuresComeBackAsMessagesWithTheReason) {
  const std::string missing = tree().Path("Docs Folder/gone.hopptest");
  EXPECT_THAT(Open("", missing), HasSubstr(missing + ": No such file or directory"));
  // For an empty path only the presence of a message is required, not its wording.
  EXPECT_NE(Open("", ""), "");
  // The opening quote is never closed, so the command line cannot be split, and the message must
  // name the key at fault.
  const std::string broken =
      WriteEntry("apps/broken.desktop", "Type=Application\nExec=\"unterminated " + recorder_);
  EXPECT_THAT(Open("", broken), HasSubstr("Exec"));

  // With only an empty directory on PATH, xdg-open itself cannot be found. This comes last because
  // it holds for the rest of the test.
  env_.Set("PATH", tree().MakeDir("empty bin"));
  EXPECT_THAT(Open("", doc_), HasSubstr("xdg-open"));
  EXPECT_TRUE(test::AwaitProgramsEnded());
  // Covers the whole test: none of the four failed opens may have reached the recorder.
  EXPECT_EQ(Recorded(), std::vector<std::string>{});
}

// A program, or an application's one launch, that ends at once with a failing status did not
// open: its own last words are the message, or else its status.
TEST_F(ShellOpenTest, AProgramThatFailsAtOnceSaysWhy) {
  // Two lines go to stderr and the expected text has the second directly after the prefix, so
  // "warming up" must not stand between them.
  const std::string tool = WriteScript(
      "Tools Folder/tool", "echo 'warming up' >&2; echo \"tool: no licence for $1\" >&2; exit 3");
  EXPECT_THAT(Open(doc_, tool),
              HasSubstr("Cannot open " + tool + ": tool: no licence for " + doc_));
  const std::string quiet = WriteScript("Tools Folder/quiet", "exit 2");
  EXPECT_THAT(Open("", quiet), HasSubstr("status 2"));
  // Printing the working directory as the error checks Path= along the way. The comparison is for
  // the whole message, so nothing may follow the reason.
  const std::string failing = WriteEntry(
      "apps/failing.desktop",
      "Type=Application\nExec=/bin/sh -c \"pwd >&2; exit 1\"\nPath=" + tree().Path("Docs Folder"));
  EXPECT_EQ(Open("", failing), "Cannot open " + failing + ": " + tree().Path("Docs Folder"));
  // The command is found by its bare name on PATH and ends silently, which leaves its status, 1,
  // as the only reason to give.
  const std::string shell = WriteEntry("apps/false.desktop", "Type=Application\nExec=false %f");
  EXPECT_THAT(Open(doc_, shell), HasSubstr("status 1"));
}

// A handler that takes a few seconds to give up still has its say.
TEST_F(ShellOpenTest, ASlowDefaultHandlersFailureStillComesBack) {
  // Three seconds outlast a check for programs that fail at once, so the verdict has to wait until
  // xdg-open ends.
  WriteScript("slow bin/xdg-open",
              "sleep 3; echo \"xdg-open: the viewer gave up on $1\" >&2; exit 4");
  env_.Set("PATH", tree().Path("slow bin") + ":" + std::getenv("PATH"));
  EXPECT_THAT(Open("", doc_),
              HasSubstr("Cannot open " + doc_ + ": xdg-open: the viewer gave up on " + doc_));
}

std::vector<std::string> BookmarkedPaths() {
  std::vector<std::string> paths;
  for (const RecentBookmark& bookmark : ReadRecentBookmarks()) paths.push_back(bookmark.path);
  return paths;
}

// The answers of an "Open", once every path has answered on the UI thread.
class OpenReportWait {
 public:
  // The callback gets its own share of the slot and may outlive this object. An empty list is a
  // real answer, "nothing failed", and differs from the unset optional.
  OpenReport Sink() {
    return [failures = failures_](std::vector<std::string> answer) { *failures = answer; };
  }
  std::vector<std::string> Failures() {
    return AwaitAnswer(failures_, std::vector<std::string>{"no answer"});
  }

 private:
  std::shared_ptr<std::optional<std::vector<std::string>>> failures_ =
      std::make_shared<std::optional<std::vector<std::string>>>();
};

TEST_F(ShellOpenTest, OpenActionsOpenEveryPathAndRememberWhatOpened) {
  OpenReportWait wait;
  ShellPathOpener opener;
  XbelRecentDocuments recent;
  const std::string missing = tree().Path("Docs Folder/gone.hopptest");
  // The missing path stands between two good ones, so the test also shows that a failure does not
  // stop the paths after it.
  OpenPaths({doc_, missing, folder_}, opener, recent, wait.Sink());
  const std::vector<std::string> failures = wait.Failures();
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_THAT(failures[0], HasSubstr(missing));
  EXPECT_THAT(AwaitRecord(2), UnorderedElementsAreArray({doc_, folder_}));
  EXPECT_THAT(BookmarkedPaths(), UnorderedElementsAreArray({doc_, folder_}));
}

// Without a file manager on the bus to show the entry, its folder opens as any other.
// Without a file manager each folder opens once, however many of the paths it holds.
TEST_F(ShellOpenTest, OpenUpperFolderOpensEachFolderThatHoldsThePathsOnce) {
  // Points the session bus at a socket that does not exist, so no file manager can be reached
  // through it.
  env_.Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + tree().Path("no-bus"));
  OpenReportWait wait;
  FolderRevealer opener;
  XbelRecentDocuments recent;
  const std::string docs = tree().Path("Docs Folder");
  const std::string link = tree().Symlink(doc_, "Links/report link");
  // Three paths, two folders: doc_ and folder_ both lie in "Docs Folder", and the link lies in
  // "Links".
  OpenUpperFolders({doc_, folder_, link}, opener, recent, wait.Sink());
  EXPECT_EQ(wait.Failures(), std::vector<std::string>{});
  // A link's folder is its own, not its target's.
  EXPECT_THAT(AwaitRecord(2), UnorderedElementsAreArray({docs, tree().Path("Links")}));
  // The folders that were opened are remembered, not the paths that led to them.
  EXPECT_THAT(BookmarkedPaths(), UnorderedElementsAreArray({docs, tree().Path("Links")}));
}

// What the default handler says reaches the user, and only what opened is remembered.
TEST_F(ShellOpenTest, TheDefaultHandlersFailureIsTheMessageAndIsNotRemembered) {
  const std::string failing =
      WriteScript("bin/failing", "echo 'viewer: cannot read it' >&2; exit 1");
  tree().WriteFile("home/.local/share/applications/hopp-failing.desktop",
                   "[Desktop Entry]\nType=Application\nName=Failing\nExec=" + failing + " %f\n");
  // Replaces the list from SetUp: test documents now go to the failing script, while folders keep
  // the recorder as the one open that succeeds.
  tree().WriteFile("home/.config/mimeapps.list",
                   "[Default Applications]\napplication/x-hopp-test=hopp-failing.desktop\n"
                   "inode/directory=hopp-record.desktop\n");
  const std::string unknown = tree().WriteFile("Docs Folder/notes.hopp-unknown", "x");
  env_.Set("BROWSER", "false");                // no fallback opens it either
  env_.Set("XDG_DATA_DIRS", env_.dataHome());  // nor any installed application

  OpenReportWait wait;
  ShellPathOpener opener;
  XbelRecentDocuments recent;
  OpenPaths({doc_, unknown, folder_}, opener, recent, wait.Sink());
  const std::vector<std::string> failures = wait.Failures();
  // The indexes below rely on failures keeping the order of the paths given: doc_ first, then the
  // unknown file.
  ASSERT_EQ(failures.size(), 2u) << testing::PrintToString(failures);
  EXPECT_THAT(failures[0], HasSubstr(doc_));
  EXPECT_THAT(failures[0], HasSubstr("viewer: cannot read it"));
  EXPECT_THAT(failures[1], HasSubstr("no method available"));
  EXPECT_THAT(BookmarkedPaths(), UnorderedElementsAreArray({folder_}));
  EXPECT_THAT(Open("", unknown), HasSubstr("no method available"));
}

TEST_F(ShellOpenTest, AnApplicationWhoseProgramIsMissingSaysSo) {
  // A bare name is looked up on PATH and reported as not installed; the full path in the second
  // entry is reported as one that cannot be run.
  const std::string byName =
      WriteEntry("apps/gone.desktop", "Type=Application\nExec=hopp-no-such-program %f");
  const std::string byPath =
      WriteEntry("apps/gone2.desktop", "Type=Application\nExec=/nowhere/viewer %f");
  EXPECT_THAT(Open(doc_, byName), HasSubstr("\"hopp-no-such-program\" is not installed"));
  EXPECT_THAT(Open(doc_, byPath), HasSubstr("/nowhere/viewer cannot be run"));
}

}  // namespace
}  // namespace hopp
