// The hand-over part over a window offscreen: what a later start's switches do to the window,
// the answer held back until a rebuild has ended, and a start's tokens kept for it alone.
#include <sys/socket.h>

#include <QAction>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <utility>

#include "app/hopp_main_ui.h"
#include "app/main_menus_ui.h"
#include "app/window_commands_ui.h"
#include "app/window_presence_ui.h"
#include "base/unique_fd.h"
#include "search/search_box_ui.h"
#include "support/started_window_ui.h"
#include "support/temp_tree.h"

using hopp::THoppMain;

namespace {

// The reply a later start waits on, and the end of the connection it reads.
struct Connection {
  hopp::HandoverReply reply;
  hopp::UniqueFd peer;
};

Connection Connect() {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) qFatal("socketpair failed");
  return {hopp::HandoverReply(hopp::UniqueFd(fds[0])), hopp::UniqueFd(fds[1])};
}

// Whether the answer has come (left unread); a connection closed without one is not answered.
bool Answered(const hopp::UniqueFd& peer) {
  char bytes[64];
  return recv(peer.Get(), bytes, sizeof(bytes), MSG_PEEK | MSG_DONTWAIT) > 0;
}

}  // namespace

class WindowCommandsTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  std::string home_;

  std::unique_ptr<THoppMain> StartWindow() {
    return hopp::test::StartedWindow(home_, [] { return true; });
  }

 private slots:
  void init() {
    tree_ = std::make_unique<hopp::test::TempTree>();
    home_ = tree_->MakeDir("hopp-home");
    for (const char* name : {"files/alpha.txt", "files/beta.txt", "files/gamma.log"})
      tree_->WriteFile(name, "x");
    std::ofstream ini(home_ + "/hoppKt.ini", std::ios::binary);
    ini << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\n[DirList]\r\nCount=1\r\n0="
        << tree_->Path("files") << "\r\n";
  }

  void cleanup() { tree_.reset(); }

  void handedOverSwitchesActOnTheWindow_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dontHide");
    QTest::addColumn<bool>("collapsed");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("hits");
    QTest::newRow("the program alone") << "/usr/bin/hopp\r\n" << false << false << "" << 0;
    QTest::newRow("/a") << "/usr/bin/hopp\r\n/a\r\n" << true << false << "" << 0;
    QTest::newRow("/salpha") << "/usr/bin/hopp\r\n/salpha\r\n" << false << false << "alpha" << 1;
    QTest::newRow("/n") << "/usr/bin/hopp\r\n/n\r\n" << false << false << "" << 3;
    QTest::newRow("/m") << "/usr/bin/hopp\r\n/m\r\n" << false << true << "" << 0;
  }

  void handedOverSwitchesActOnTheWindow() {
    QFETCH(QString, text);
    QFETCH(bool, dontHide);
    QFETCH(bool, collapsed);
    QFETCH(QString, box);
    QFETCH(int, hits);
    auto w = StartWindow();
    QVERIFY(!w->isVisible());
    Connection connection = Connect();
    w->Commands().WMCopyData(text.toStdString(), std::move(connection.reply));
    QVERIFY(Answered(connection.peer));  // no rebuild: answered before returning
    QVERIFY(w->isVisible());
    QCOMPARE(w->Menus().NDontHide->isChecked(), dontHide);
    QCOMPARE(w->Presence().IsCollapsed(), collapsed);
    QCOMPARE(w->Edit1()->text(), box);
    QTRY_COMPARE(w->Session().Hits().size(), size_t(hits));
  }

  // "/r" then "/s": the search runs over the new index, and only then is the start answered.
  void aRebuildHoldsBackTheRestAndTheAnswer() {
    auto w = StartWindow();
    tree_->WriteFile("files/later.txt", "x");
    QSignalSpy rebuilt(w.get(), &THoppMain::rebuildFinished);
    Connection connection = Connect();
    w->Commands().WMCopyData("/usr/bin/hopp\r\n/r\r\n/slater\r\n", std::move(connection.reply));
    // The rebuild's end comes through the event loop, so it cannot have come yet.
    QVERIFY(!Answered(connection.peer));
    QCOMPARE(w->Edit1()->text(), QString());
    QVERIFY(rebuilt.wait(10000));
    QTRY_VERIFY(Answered(connection.peer));
    QCOMPARE(w->Edit1()->text(), QString("later"));
    QTRY_COMPARE(w->Session().Hits().size(), size_t(1));
  }

  // "--toggle" hides a window in front: its tokens are not left for a later show of another's.
  void aStartsTokensGoWithItsAnswer() {
    auto w = StartWindow();
    w->Presence().ShowWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    Connection connection = Connect();
    w->Commands().TakeStartRequest({"activation-token", "startup-id", {"--toggle"}},
                                   std::move(connection.reply));
    QVERIFY(Answered(connection.peer));
    QVERIFY(!w->isVisible());
    QVERIFY(w->Commands().TakeStartTokens().Empty());
  }
};

QTEST_MAIN(WindowCommandsTest)
#include "window_commands_ui_test.moc"
