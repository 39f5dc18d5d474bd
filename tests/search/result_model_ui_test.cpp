/*
 * Checks the result model against real files in a temporary tree, with no mock between disk, index
 * and model. Each test makes its own fixture, writes the files, builds the index, searches, and
 * then reads cells through the model's roles. Files and their times must be set before the index
 * is built, as the rows come from the index. Later steps change the page, the disk or a name and
 * look at the same cells again.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <fstream>
#include <set>

#include "actions/rename_hit.h"
#include "search/result_list_fixture.h"
#include "search/result_list_view_ui.h"

namespace hopp {
namespace {

// lstat looks at the entry itself, so a link whose target is gone still exists. Any failure of the
// call counts as absent.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// Remembers the rows the view asked about.
class CountingModel : public ResultModel {
 public:
  using ResultModel::ResultModel;
  // Views ask through this const method, hence the mutable set. A row asked about for several
  // roles or columns is counted once.
  QVariant data(const QModelIndex& index, int role) const override {
    rowsAsked.insert(index.row());
    return ResultModel::data(index, role);
  }
  mutable std::set<int> rowsAsked;
};

}  // namespace

class ResultModelTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheColumnsOfEachRow() {
    test::ResultListFixture<> f;
    f.tree.WriteFile("docs/Report.TXT", std::string(2048, 'x'));
    f.tree.MakeDir("docs/Sub");
    // Sub gets the later time, so it must come before Report.TXT in the list.
    f.tree.SetMtime("docs/Sub", 1'700'000'000);
    f.tree.SetMtime("docs/Report.TXT", 1'600'000'000);
    f.BuildIndex();
    f.Search("");
    // The session shows docs itself first only if it is newer; find the rows by name.
    QCOMPARE(f.model.columnCount(), 5);
    QCOMPARE(f.model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    QCOMPARE(f.model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Size");
    const int right = int(Qt::AlignRight | Qt::AlignVCenter);
    const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
    QCOMPARE(f.model.headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), right);
    QCOMPARE(f.model.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), left);
    QCOMPARE(f.model.data(f.model.index(0, 2), Qt::TextAlignmentRole).toInt(), right);

    // -1 stands for not found and is ruled out before either is used as a row.
    int report = -1, sub = -1;
    for (int r = 0; r < f.model.rowCount(); ++r) {
      if (f.Text(r, 0) == "Report.TXT") report = r;
      if (f.Text(r, 0) == "Sub") sub = r;
    }
    QVERIFY(report >= 0 && sub >= 0);
    QVERIFY(sub < report);  // newest first
    const QString docs = QString::fromStdString(ReversePathText(f.tree.Path("docs")));
    QCOMPARE(f.Text(report, 1), docs);
    // 2048 bytes / 1024 = 2. The folder in the next check has no size of its own and shows 0KB.
    QCOMPARE(f.Text(report, 2), "2KB");
    QCOMPARE(f.Text(sub, 2), "0KB");
    QCOMPARE(f.Text(report, 3),
             QString::fromStdString(f.typeNames.GetFileTypeName(f.tree.Path("docs/Report.TXT"))));
    QVERIFY(!f.Text(report, 4).isEmpty());
    const auto iconOf = [&f](int row) {
      return qvariant_cast<QIcon>(f.model.data(f.model.index(row, 0), Qt::DecorationRole));
    };
    QCOMPARE(iconOf(report).name(), "text-x-generic");
    QCOMPARE(iconOf(sub).name(), "folder");
    QVERIFY(f.model.data(f.model.index(report, 1), Qt::DecorationRole).isNull());
    QCOMPARE(f.model.data(f.model.index(report, 0), kRowNumberRole).toLongLong(), report);
    QVERIFY(f.model.flags(f.model.index(report, 0)) & Qt::ItemIsEditable);

    // Assistive technology hears the name, and from the name cell the other columns too.
    const auto spoken = [&f](int row, int column, int role) {
      return f.model.data(f.model.index(row, column), role).toString();
    };
    QCOMPARE(spoken(report, 0, Qt::AccessibleTextRole), "Report.TXT");
    QCOMPARE(spoken(report, 2, Qt::AccessibleTextRole), "2KB");
    const QString description = spoken(report, 0, Qt::AccessibleDescriptionRole);
    // Only the beginning is compared, as the kind's text and what follows it vary.
    QVERIFY2(description.startsWith("Path: " + docs + ", Size: 2KB, Kind: "),
             qPrintable(description));
    QVERIFY(spoken(report, 1, Qt::AccessibleDescriptionRole).isEmpty());
    QVERIFY(!(f.model.flags(f.model.index(report, 1)) & Qt::ItemIsEditable));
  }

  void aVanishedFileShowsAnEmptyCaption() {
    test::ResultListFixture<> f;
    const std::string gone = f.tree.WriteFile("docs/Gone.txt", "x");
    f.BuildIndex();
    f.Search("gone");
    QCOMPARE(f.model.rowCount(), 1);
    // A file that is still there gives an invalid value for this role, which tells it from one
    // with an empty caption.
    QVERIFY(!f.model.data(f.model.index(0, 0), kVanishedNameRole).isValid());
    unlink(gone.c_str());
    f.model.RefreshShownRows();  // after a delete: the same rows, looked at anew
    QCOMPARE(f.model.rowCount(), 1);
    QCOMPARE(f.Text(0, 0), QString());
    // The caption is blank, but the name stays available through this role and to assistive
    // technology.
    QCOMPARE(f.model.data(f.model.index(0, 0), kVanishedNameRole).toString(), "Gone.txt");
    QCOMPARE(f.model.data(f.model.index(0, 0), Qt::AccessibleTextRole).toString(), "Gone.txt");
    f.session.PageButtonClick(PageButton::Top);  // the page is filled again
    QCOMPARE(f.Text(0, 0), QString());
    QCOMPARE(f.Text(0, 2), "0KB");  // the other columns keep what the index holds
    QVERIFY(!f.Text(0, 1).isEmpty());
  }

  void rowNumbersCountFromThePageStart() {
    test::ResultListFixture<> f;
    f.MakeFiles(50);
    f.BuildIndex();
    f.Search("file");
    // 21 of the 50 hits fill a page, so the first page has rows 0 to 20 and the next starts at 21.
    // Row numbers count from zero over all hits, not within the page.
    QCOMPARE(f.model.rowCount(), 21);
    QCOMPARE(f.model.FirstRowNumber(), 0);
    f.session.PageButtonClick(PageButton::Next);  // the model follows the session by itself
    QCOMPARE(f.model.FirstRowNumber(), 21);
    QCOMPARE(f.model.data(f.model.index(0, 0), kRowNumberRole).toLongLong(), 21);
    QCOMPARE(f.Text(0, 0), "file00021.txt");
  }

  // Show All over many hits: the reset does no row work, and painting asks only for the rows
  // on screen.
  void aPageOfEveryHitComputesOnlyTheRowsShown() {
    test::ResultListFixture<CountingModel> f;
    constexpr int kFiles = 20000;
    f.MakeFiles(kFiles);
    // With 0 a page holds every hit, as the row count below confirms.
    f.session.SetListUpCount(0);
    f.BuildIndex();
    f.Search("file");
    QCOMPARE(f.model.rowCount(), kFiles);
    // Must come before anything reads a cell, since each read through data() is recorded.
    QVERIFY(f.model.rowsAsked.empty());

    // Declared after the fixture and so destroyed first; setModel does not take ownership of the
    // model.
    TXpListView view;
    view.resize(600, 300);
    view.setModel(&f.model);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Grabbing paints the viewport at once, so the rows asked about are known on the next line.
    view.viewport()->grab();
    // The 2 allows for rows cut off at the top and bottom edges. A viewport 280 high with rows of
    // 20 would give 14 + 2 = 16.
    const int visibleRows = view.viewport()->height() / view.rowHeight(0) + 2;
    QVERIFY(!f.model.rowsAsked.empty());
    QVERIFY2(int(f.model.rowsAsked.size()) <= visibleRows,
             qPrintable(QString::number(f.model.rowsAsked.size())));
    // The set is ordered, so its last element is the highest row asked about. A small count alone
    // would not show that the rows are those at the top.
    QVERIFY(*f.model.rowsAsked.rbegin() < visibleRows);

    // Forgets the top rows, so that what follows holds only what painting the end asks for.
    f.model.rowsAsked.clear();
    view.scrollToBottom();
    view.viewport()->grab();
    QVERIFY(int(f.model.rowsAsked.size()) <= visibleRows);
    QVERIFY(*f.model.rowsAsked.begin() >= kFiles - visibleRows);
    QCOMPARE(f.Text(kFiles - 1, 0), "file19999.txt");
  }

  void renamesInPlaceOnDiskAndInTheIndex() {
    test::ResultListFixture<> f;
    f.MakeFiles(30);
    f.tree.WriteFile("docs/taken.txt", "theirs");
    f.tree.SetMtime("docs/taken.txt", 1);  // oldest: the last hit
    f.BuildIndex();
    f.Search("file");
    // 30 hits with 21 to a page: a page from 21 would run past the end, so it starts at 30 - 21 =
    // 9.
    f.session.PageButtonClick(PageButton::Next);  // second page: rows 9 to 29
    // The model passes on the row within the page and the new name, and the renamer does the work
    // on disk and in the index. Its result decides whether setData succeeds.
    f.model.SetRenamer([&f](int row, const std::string& name) {
      return bool(RenameHitInPlace(f.session, row, name));
    });
    const QModelIndex first = f.model.index(0, 0);
    const QString before = f.Text(0, 0);
    QCOMPARE(before, "file00009.txt");
    const std::string oldPath = f.tree.Path("docs/file00009.txt");

    struct Case {
      QString name;
      const char* why;
    } refused[] = {{"", "empty"}, {"taken.txt", "exists"}, {"a/b", "slash"}, {"..", "dotdot"}};
    // A refused name must leave both the caption and the file as they were.
    for (const Case& c : refused) {
      QVERIFY2(!f.model.setData(first, c.name, Qt::EditRole), c.why);
      QCOMPARE(f.Text(0, 0), before);
      QVERIFY(Exists(oldPath));
    }
    // A plain rename on disk would replace an existing file without a word, so the content shows
    // that the other file survived.
    std::ifstream taken(f.tree.Path("docs/taken.txt"));
    std::string content;
    taken >> content;
    QCOMPARE(content, std::string("theirs"));

    // Set up after the refused edits, so it counts the signal of the successful one only.
    QSignalSpy changed(&f.model, &QAbstractItemModel::dataChanged);
    QVERIFY(f.model.setData(first, QString::fromUtf8("Renamed Ä.txt"), Qt::EditRole));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!Exists(oldPath));
    QVERIFY(Exists(f.tree.Path("docs/Renamed Ä.txt")));
    QCOMPARE(f.Text(0, 0), QString::fromUtf8("Renamed Ä.txt"));
    const uint32_t entry = *f.session.EntryAtRow(0);
    QCOMPARE(std::string(f.session.Index().Name(entry)), std::string("Renamed Ä.txt"));
    // The list is not searched again either: the renamed row keeps its place though its name no
    // longer contains "file".
    QCOMPARE(f.Text(1, 0), "file00010.txt");  // only that row's own entry
  }

  void anUnchangedEditRenamesNothing() {
    test::ResultListFixture<> f;
    // The byte 0xFF is never valid in UTF-8, so the caption shows U+FFFD in its place and differs
    // from the name on disk.
    f.tree.WriteFile("docs/bad\xff.txt", "x");
    f.BuildIndex();
    f.Search("bad");
    int calls = 0;
    // Would accept every call, so a false from setData below has to come from the model itself.
    f.model.SetRenamer([&calls](int, const std::string&) { return ++calls > 0; });
    const QString shown = f.Text(0, 0);
    QCOMPARE(shown, QString::fromUtf8("bad\xEF\xBF\xBD.txt"));
    // Closing the editor without typing hands back the caption. Taken as a new name, it would put
    // the replacement character into the file's real name.
    QVERIFY(!f.model.setData(f.model.index(0, 0), shown, Qt::EditRole));
    // Column 1 cannot be edited, whatever the text.
    QVERIFY(!f.model.setData(f.model.index(0, 1), "other", Qt::EditRole));
    QCOMPARE(calls, 0);
    QVERIFY(Exists(f.tree.Path("docs/bad\xff.txt")));
  }
};

}  // namespace hopp

// Supplies main, with the application object that widgets need, and runs the private slots as
// tests. The moc output is included after it because the Q_OBJECT class is defined in a source
// file, not a header.
QTEST_MAIN(hopp::ResultModelTest)
#include "result_model_ui_test.moc"
