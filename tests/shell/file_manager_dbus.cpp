// ShowItemsInFileManager and FolderRevealer against a stand-in file manager on a private session
// bus. Run by CTest through dbus-run-session: file_manager_dbus PATH/TO/fake_file_manager.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <optional>

#include "actions/folder_reveal_qt.h"
#include "shell/file_manager_qt.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

std::string fakeProgram;

// Gives the callback's result, or nullopt when 15 s pass without one, so comparing with false
// tells a reported failure from a missing answer.
std::optional<bool> ShowAndWait(const std::string& path) {
  std::optional<bool> shown;
  ShowItemsInFileManager({path}, [&](bool result) { shown = result; });
  QDeadlineTimer deadline(15000);
  while (!shown && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return shown;
}

// The stand-in, owning the name until the end of the test.
class FakeFileManager {
 public:
  FakeFileManager(const std::string& log, QStringList extra = {}) {
    process_.start(QString::fromStdString(fakeProgram),
                   QStringList{QString::fromStdString(log)} + extra);
    // start() returns before the program owns its name, so wait for the name on the bus; a call
    // made earlier would find no owner.
    QDeadlineTimer deadline(10000);
    while (!QDBusConnection::sessionBus().interface()->isServiceRegistered(
               "org.freedesktop.FileManager1") &&
           !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  ~FakeFileManager() {
    process_.kill();
    process_.waitForFinished();
  }

 private:
  QProcess process_;
};

std::string ReadLog(const std::string& path) {
  QFile log(QString::fromStdString(path));
  return log.open(QIODevice::ReadOnly) ? log.readAll().toStdString() : "";
}

TEST(FileManagerBusTest, WithoutAFileManagerTheCallFails) {
  EXPECT_EQ(ShowAndWait("/tmp/anything.txt"), false);
}

TEST(FileManagerBusTest, TheFileManagerGetsTheEntrysUrlWhateverItsBytes) {
  test::TempTree tree;
  const std::string log = tree.Path("received");
  // Declared after the tree, so it is destroyed first, and the process ends while the folder of
  // its log still exists.
  FakeFileManager fake(log);
  const std::string plain = tree.WriteFile("docs/report 2023.txt", "x");
  const std::string odd = tree.WriteFile("docs/caf\xe9 #1%.txt", "x");  // Latin-1, not UTF-8
  EXPECT_EQ(ShowAndWait(plain), true);
  EXPECT_EQ(ShowAndWait(odd), true);
  // The single byte E9 must arrive as %E9; a detour through UTF-8 text would make it %C3%A9.
  // Space, # and % become %20, %23 and %25.
  EXPECT_EQ(ReadLog(log), "file://" + tree.Path("docs/report%202023.txt") + "\n" + "file://" +
                              tree.Path("docs/caf%E9%20%231%25.txt") + "\n");
}

// Two rows of one folder make one call, else the file manager opens that folder twice.
TEST(FileManagerBusTest, OpenUpperFolderShowsEveryPathInOneCall) {
  test::TempTree tree;
  const std::string log = tree.Path("received");
  FakeFileManager fake(log);
  const std::string a = tree.WriteFile("docs/a.txt", "x");
  const std::string b = tree.WriteFile("docs/b.txt", "x");
  const std::string c = tree.WriteFile("other/c.txt", "x");
  std::optional<std::vector<std::string>> failures;
  FolderRevealer revealer;
  revealer.Reveal({a, b, c}, [&](std::vector<std::string> result) { failures = result; });
  QDeadlineTimer deadline(15000);
  while (!failures && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // One empty string for each of the three paths means that none failed; an optional still empty
  // after the wait compares unequal.
  EXPECT_EQ(failures, std::vector<std::string>(3));
  EXPECT_EQ(ReadLog(log), "file://" + a + " file://" + b + " file://" + c + "\n");
}

TEST(FileManagerBusTest, AFileManagerThatRefusesCountsAsNone) {
  test::TempTree tree;
  FakeFileManager fake(tree.Path("received"), {"--refuse"});
  EXPECT_EQ(ShowAndWait(tree.WriteFile("a.txt", "x")), false);
}

}  // namespace
}  // namespace hopp

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Takes GoogleTest's own flags out of argv and lowers argc, so argv[1] below is the program's
  // path even when flags came before it.
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: file_manager_dbus PATH/TO/fake_file_manager\n");
    return 2;
  }
  hopp::fakeProgram = argv[1];
  return RUN_ALL_TESTS();
}
