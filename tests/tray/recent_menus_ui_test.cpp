// The recent submenus from a prepared bookmark file: what is listed, in which order, what a
// damaged file shows, and what choosing an item hands on.
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QElapsedTimer>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <fstream>
#include <sstream>

#include "shell/recent_docs_qt.h"
#include "shell/recent_privacy_qt.h"
#include "shell/xdg_test_env.h"
#include "support/temp_tree.h"
#include "tray/recent_menus_ui.h"
#include "tray/recent_source_qt.h"

using namespace hopp;

namespace {

// One bookmark to be written. A negative visitedMinute means that the visited stamp repeats the
// modified one.
struct Mark {
  std::string path;  // a local path, or a whole URL when it holds "://"
  int minute;        // modified stamp, minutes into the day
  int visitedMinute = -1;
  bool isPrivate = false;
};

// Minute 70 gives "2024-05-01T01:10:00Z". Values must stay from 0 to 1439, or the hour leaves its
// valid range.
std::string Stamp(int minute) {
  char text[32];
  std::snprintf(text, sizeof text, "2024-05-01T%02d:%02d:00Z", minute / 60, minute % 60);
  return text;
}

// Builds a whole bookmark file in memory, in the order of the marks, so tests can write it
// complete, cut it in half or compare it later.
std::string Xbel(const std::vector<Mark>& marks) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\" "
      "xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\" "
      "xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const Mark& m : marks) {
    // A local path is percent-encoded first and HTML-escaped second: URL encoding leaves the "&"
    // of "R&D" as it is, and a bare one would break the XML attribute. A mark that is already a
    // URL goes in unchanged, so it must need no escaping.
    const std::string href = m.path.find("://") != std::string::npos
                                 ? m.path
                                 : QUrl::fromLocalFile(QString::fromStdString(m.path))
                                       .toString(QUrl::FullyEncoded)
                                       .toHtmlEscaped()
                                       .toStdString();
    xml += "  <bookmark href=\"" + href + "\" added=\"" + Stamp(m.minute) + "\" modified=\"" +
           Stamp(m.minute) + "\" visited=\"" +
           Stamp(m.visitedMinute >= 0 ? m.visitedMinute : m.minute) + "\">\n";
    xml += "    <info><metadata owner=\"http://freedesktop.org\">";
    if (m.isPrivate) xml += "<bookmark:private/>";
    xml += "</metadata></info>\n  </bookmark>\n";
  }
  return xml + "</xbel>\n";
}

// Returns the texts as set on the actions, so an "&" in a file name appears doubled here. Disabled
// items are included too.
QStringList Captions(QMenu* menu) {
  QStringList captions;
  for (QAction* a : menu->actions()) captions << a->text();
  return captions;
}

}  // namespace

class RecentMenusTest : public QObject {
  Q_OBJECT

 private:
  // Made anew for each test, so bookmark files and settings do not carry over. tree() dereferences
  // it and may be called only between init() and cleanup().
  std::unique_ptr<test::XdgTestEnvironment> env_;
  std::string xbel_;
  std::string docs_;

  test::TempTree& tree() { return env_->tree(); }

  // 25 files at minutes 1..25, 3 folders, a vanished file, a private bookmark, a remote one and
  // names with odd characters.
  std::vector<Mark> Prepared() {
    std::vector<Mark> marks;
    for (int i = 1; i <= 25; ++i) {
      const std::string name = "file-" + std::to_string(100 + i) + ".txt";
      marks.push_back({tree().WriteFile("docs/" + name, "x"), i});
    }
    marks.push_back({tree().MakeDir("docs/Folder A"), 30});
    // Minute 40 beats the 30 of Folder A, so Folder B is expected first among the newest. Sorting
    // by the modified stamp alone would put it last, at minute 2.
    marks.push_back({tree().MakeDir("docs/Folder B"), 2, 40});  // visited after it was modified
    marks.push_back({tree().MakeDir("docs/Folder C"), 10});
    marks.push_back({tree().Path("docs/vanished.txt"), 50});
    // At minutes 60 and 70 the private and the remote bookmark are newer than all the others, so
    // either would head a list if it were let through.
    marks.push_back({tree().WriteFile("docs/secret.txt", "x"), 60, -1, true});
    marks.push_back({"https://example.org/page.html", 70});
    marks.push_back({tree().WriteFile("docs/R&D notes\tv2.txt", "x"), 45});
    marks.push_back({tree().WriteFile("docs/日本語 名前.txt", "x"), 44});
    return marks;
  }

  // The temporary stream closes at the end of the statement, so the text is on disk before a
  // reader opens the file. Earlier content is replaced.
  void WriteXbel(const std::string& text) { std::ofstream(xbel_, std::ios::binary) << text; }

 private slots:
  void init() {
    // This must come first: the lines below reach the environment and its tree through this
    // pointer.
    env_ = std::make_unique<test::XdgTestEnvironment>();
    // No desktop session here: gsettings reads the keyfile below, never a session's dconf.
    env_->Set("GSETTINGS_BACKEND", "keyfile");
    // The file starts out empty at the place where a RecentSource made without a path looks for
    // it.
    xbel_ = tree().WriteFile("home/.local/share/recently-used.xbel", "");
  }
  void cleanup() { env_.reset(); }

  void listsNewestOrOldestFirstUpToTheCount() {
    WriteXbel(Xbel(Prepared()));
    QMenu folders, files;
    RecentSource source;  // the shared file of $XDG_DATA_HOME
    RecentMenus menus(&folders, &files, source);
    // Reading runs on a worker. Waiting for it here means that the first build already has the
    // entries and the menus can be checked at once.
    source.Refresh();
    QVERIFY(source.WaitForRefresh(5000));

    menus.BuildRecentMenus(10, false);
    QCOMPARE(Captions(&folders), (QStringList{"Folder B", "Folder A", "Folder C"}));
    // Minutes 50, 45 and 44 come first, then the numbered files from 25 down to 19, which makes
    // ten. The vanished file is still listed, and the tab in the "R&D" name shows as a space.
    QCOMPARE(Captions(&files),
             (QStringList{"vanished.txt", "R&&D notes v2.txt", "日本語 名前.txt", "file-125.txt",
                          "file-124.txt", "file-123.txt", "file-122.txt", "file-121.txt",
                          "file-120.txt", "file-119.txt"}));
    QCOMPARE(files.actions()[0]->toolTip(),
             QString::fromStdString(tree().Path("docs/vanished.txt")));
    QVERIFY(folders.menuAction()->isEnabled());

    menus.BuildRecentMenus(10, true);
    QCOMPARE(Captions(&folders), (QStringList{"Folder C", "Folder A", "Folder B"}));
    // Oldest first, the ten files are those of minutes 1 to 10, so the names run from file-101 to
    // file-110.
    QCOMPARE(Captions(&files).front(), QString("file-101.txt"));
    QCOMPARE(Captions(&files).back(), QString("file-110.txt"));

    // With a count of zero the old items must go and both submenus turn grey, rather than open
    // empty.
    menus.BuildRecentMenus(0, false);
    QVERIFY(folders.isEmpty() && files.isEmpty());
    QVERIFY(!folders.menuAction()->isEnabled() && !files.menuAction()->isEnabled());
  }

  void choosingAnItemHandsOnItsPath() {
    // The escaped bytes are one UTF-8 character. Together with the "&" and the space they show
    // that the path survives URL encoding, XML and the menu byte for byte.
    const std::string odd = tree().WriteFile("docs/R&D \xe6\x97\xa5.txt", "x");
    WriteXbel(Xbel({{odd, 5}}));
    QMenu folders, files;
    RecentSource source(xbel_);
    RecentMenus menus(&folders, &files, source);
    QSignalSpy chosen(&menus, &RecentMenus::itemChosen);
    menus.BuildRecentMenus(10, false);  // starts the first reading; refills when it is in
    // The macro runs the event loop while it waits, which lets the finished reading refill the
    // menu.
    QTRY_COMPARE(files.actions().size(), 1);
    files.actions()[0]->trigger();
    QCOMPARE(chosen.size(), 1);
    // The signal carries the path as bytes, not the caption, in which the "&" is doubled.
    QCOMPARE(chosen[0][0].toByteArray().toStdString(), odd);

    // A change of the file shows at the next opening, refilled in place once it is read.
    WriteXbel(Xbel({{odd, 5}, {tree().MakeDir("docs/new"), 6}}));
    menus.BuildRecentMenus(10, false);
    QTRY_COMPARE(Captions(&folders), QStringList{"new"});
  }

  // A long name is shortened in the middle: the menu stays narrower than the screen and shows
  // the name's start and its extension; the tip keeps the whole path.
  void longNamesAreShortenedInTheMiddle() {
    std::string middle;
    // Adds ten parts of 6 characters and twenty of 7, 200 in all. With "start" and "-end.txt" the
    // name has 213 bytes, below the usual limit of 255 for a file name.
    for (int i = 0; i < 30; ++i) middle += "-part" + std::to_string(i);
    const std::string plain = tree().WriteFile("docs/start" + middle + "-end.txt", "x");
    const std::string ampersand = tree().WriteFile("docs/R&D" + middle + "&co.txt", "x");
    // Minutes 5 and 4 fix the order of the two files, on which the indexes in the cases below
    // rely.
    WriteXbel(Xbel({{plain, 5}, {ampersand, 4}, {tree().MakeDir("docs/folder" + middle), 3}}));
    QMenu folders, files;
    RecentSource source(xbel_);
    RecentMenus menus(&folders, &files, source);
    menus.BuildRecentMenus(10, false);
    QTRY_COMPARE(files.actions().size(), 2);
    const QFontMetrics metrics(files.font());
    const struct {
      QAction* item;
      const char *start, *end;
    } cases[] = {{files.actions()[0], "start-part0", "-end.txt"},
                 {files.actions()[1], "R&&D-part0", "&&co.txt"},
                 {folders.actions()[0], "folder-part0", "-part29"}};
    for (const auto& c : cases) {
      const QString caption = c.item->text();
      QVERIFY2(caption.startsWith(c.start) && caption.endsWith(c.end), qPrintable(caption));
      // U+2026 is the ellipsis that stands for the part cut out.
      QVERIFY2(caption.contains(QChar(0x2026)), qPrintable(caption));
      QString shown = caption;
      // A doubled "&" is drawn as one, so the pair is folded before measuring; otherwise the width
      // would come out larger than what the user sees.
      shown.replace("&&", "&");
      QVERIFY(metrics.horizontalAdvance(shown) <=
              metrics.averageCharWidth() * hopp::kRecentCaptionChars);
    }
    QCOMPARE(files.actions()[0]->toolTip(), QString::fromStdString(plain));
    // Every "&" stays doubled, so none marks an access key.
    QCOMPARE(files.actions()[1]->text().count("&"), 4);
  }

  void damagedFilesGiveAReasonAndStayAsTheyWere() {
    const std::string fifo = tree().Path("fifo.xbel");
    // Opening a FIFO for reading normally blocks until a writer appears. None does here, so a
    // reader that simply opened it would hang the test.
    QCOMPARE(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = tree().WriteFile("huge.xbel", "");
    // Extends the file to 40 MiB without writing data, which keeps the oversized case quick.
    QCOMPARE(truncate(huge.c_str(), 40 << 20), 0);
    const std::string good = Xbel({{tree().WriteFile("docs/a.txt", "x"), 5}});
    // The bytes are written only for cases that use xbel_; the other two bring their own file. The
    // garbage case gives its length of 9 because its first byte is NUL, which would otherwise end
    // the string at once.
    struct Case {
      std::string name, bytes, file;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2), xbel_},
        {"no bookmark file", "<html><body/></html>", xbel_},
        {"not XML at all", std::string("\x00\x01garbage", 9), xbel_},
        {"oversized", {}, huge},
        {"a FIFO", {}, fifo},
    };
    for (const Case& c : cases) {
      if (c.file == xbel_) WriteXbel(c.bytes);
      const RecentSnapshot snapshot = ReadRecentSnapshot(c.file);
      QVERIFY2(snapshot.entries.empty(), c.name.c_str());
      QVERIFY2(!snapshot.problem.empty(), c.name.c_str());
      // The reason is shown as the text of a menu item, so it has to fit on one line.
      QVERIFY2(snapshot.problem.find('\n') == std::string::npos, c.name.c_str());
      if (c.file == xbel_) QCOMPARE(hopp::test::ReadText(xbel_), c.bytes);  // never rewritten
    }
    // Missing or empty: nothing to show and nothing wrong.
    for (const std::string& file : {tree().Path("none.xbel"), xbel_}) {
      // Clears the damaged bytes of the last case, so that xbel_ is an existing but empty file.
      WriteXbel("");
      QVERIFY(ReadRecentSnapshot(file) == RecentSnapshot{});
    }

    // Back to the file that was cut short, now seen through the menus instead of the reader alone.
    WriteXbel(cases[0].bytes);
    QMenu folders, files;
    RecentSource source(xbel_);
    RecentMenus menus(&folders, &files, source);
    menus.BuildRecentMenus(10, false);
    QTRY_COMPARE(files.actions().size(), 1);
    QVERIFY(files.actions()[0]->text().startsWith("The recent documents file is damaged"));
    // The reason stands in place of the entries and leads nowhere, so it cannot be chosen.
    QVERIFY(!files.actions()[0]->isEnabled());
    QCOMPARE(folders.actions().size(), 1);
  }

  void privacySwitchOffShowsAndAddsNothing() {
    WriteXbel(Xbel(Prepared()));
    const std::string before = hopp::test::ReadText(xbel_);
    // With the keyfile backend set in init(), this file is where the privacy setting is read from.
    tree().WriteFile("home/.config/glib-2.0/settings/keyfile",
                     "[org/gnome/desktop/privacy]\nremember-recent-files=false\n");
    QVERIFY(!RememberRecentFiles());
    QMenu folders, files;
    RecentSource source(xbel_);
    RecentMenus menus(&folders, &files, source);
    source.Refresh();
    QVERIFY(source.WaitForRefresh(5000));
    menus.BuildRecentMenus(10, false);
    // The same bookmarks fill both menus in the first test, so their absence here comes from the
    // switch.
    QVERIFY(folders.isEmpty() && files.isEmpty());
    // Adding must leave the file byte for byte as it was, not just leave out the new entry.
    XbelRecentDocuments().AddToRecentDocs(tree().WriteFile("docs/new.txt", "x"));
    QCOMPARE(hopp::test::ReadText(xbel_), before);

    tree().WriteFile("home/.config/glib-2.0/settings/keyfile",
                     "[org/gnome/desktop/privacy]\nremember-recent-files=true\n");
    // The changed setting is noticed within the same process, so the answer is not kept from the
    // first call.
    QVERIFY(RememberRecentFiles());
  }

  void tenThousandBookmarksOpenQuickly() {
    std::vector<Mark> marks;
    // The files are never created, as vanished ones are listed too. The remainder keeps the stamps
    // valid: the largest, 1399, is 23:19. Many entries therefore share a time.
    for (int i = 0; i < 10'000; ++i)
      marks.push_back({tree().Path("docs/many/file-" + std::to_string(i) + ".txt"), i % 1400});
    WriteXbel(Xbel(marks));
    QMenu folders, files;
    RecentSource source(xbel_);
    RecentMenus menus(&folders, &files, source);
    QElapsedTimer reading;
    reading.start();
    source.Refresh();
    // The times are only logged. A slow machine fails the test only when a reading takes longer
    // than 20 seconds.
    QVERIFY(source.WaitForRefresh(20000));
    qInfo("reading 10,000 bookmarks on the worker: %lld ms", reading.elapsed());
    // The snapshot keeps all the entries; the cut to ten happens when the menu is built.
    QCOMPARE(source.Snapshot().entries.size(), size_t{10'000});
    QElapsedTimer opening;
    opening.start();
    menus.BuildRecentMenus(10, false);
    qInfo("opening the menu over 10,000 bookmarks: %lld ms", opening.elapsed());
    QCOMPARE(files.actions().size(), 10);
    reading.start();
    // There is no Refresh() before this wait: opening the menu has started the second reading.
    QVERIFY(source.WaitForRefresh(20000));
    qInfo("reading them again, unchanged: %lld ms", reading.elapsed());
  }
};

QTEST_MAIN(RecentMenusTest)
#include "recent_menus_ui_test.moc"
