/*
 * Keys, wheel turns and clicks are sent to a list widget on screen, and its signals, current row,
 * page and painted pixels are checked. At the edge of a page the view calls the session's paging
 * callbacks, and the session then fills the model with another page. Rows count within the page,
 * so a hit's number is the page's first hit plus its row. Each test builds its own ListFixture,
 * whose constructor makes the files, searches and waits until the list is shown.
 */
#include <sys/stat.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "actions/rename_hit.h"
#include "search/result_list_fixture.h"
#include "search/result_list_view_ui.h"
#include "search/result_row_delegate_ui.h"

namespace hopp {
namespace {

// lstat looks at the entry itself, so a symbolic link counts as existing even if its target is
// gone.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// A shown result list over `files` hits (pages of 21 rows unless `listUpCount` says otherwise).
struct ListFixture : test::ResultListFixture<> {
  // The page size is set before the search that fills the first page. A listUpCount of 20 gives 21
  // rows to a page, and 0 puts every hit on one page.
  explicit ListFixture(int files, int64_t listUpCount = 20, QSize size = {700, 500}) {
    MakeFiles(files);
    session.SetListUpCount(listUpCount);
    BuildIndex();
    Search("file");
    view.setModel(&model);
    view.SetColumnWidths(model.Columns());
    WirePaging(view);
    view.resize(size);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) throw std::runtime_error("list not shown");
  }

  // Makes the cell current and selects its whole row in place of any earlier selection, as a plain
  // click would.
  void Select(int row, int column = 0) {
    view.selectionModel()->setCurrentIndex(
        model.index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  int CurrentRow() const { return view.currentIndex().row(); }
  int64_t FirstHit() const { return session.Page().first; }

  // The delta is in eighths of a degree, with 120 for one notch of a common mouse wheel. A
  // negative delta turns the wheel towards the user, which moves down the list.
  void Wheel(int delta) {
    const QPointF at(50, 20);
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
  }

  QColor Pixel(int x, int y) { return view.viewport()->grab().toImage().pixelColor(x, y); }
  // A height 20 pixels under the last row, for looking at the empty part of the list. It needs at
  // least one row.
  int BelowRows() const {
    const int last = model.rowCount() - 1;
    return view.rowViewportPosition(last) + view.rowHeight(last) + 20;
  }
  void ClickHeader(int column) {
    QHeaderView* header = view.horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
  }

  TXpListView view;
};

// Names the Active group outright, so the expected colour does not depend on whether the window
// has the focus.
QColor Base(const QWidget& w) {
  return w.palette().color(QPalette::Active, QPalette::Base);
}

}  // namespace

class XpListViewTest : public QObject {
  Q_OBJECT

 private slots:
  void keysBecomeRequests() {
    ListFixture f(5);
    f.Select(1);
    QSignalSpy open(&f.view, &TXpListView::openRequested);
    QSignalSpy upper(&f.view, &TXpListView::openUpperFolderRequested);
    QSignalSpy box(&f.view, &TXpListView::focusSearchBox);
    QSignalSpy menu(&f.view, &TXpListView::contextMenuRequested);
    QSignalSpy remove(&f.view, &TXpListView::deleteRequested);
    struct Case {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      QSignalSpy* expected;
    } cases[] = {
        {Qt::Key_Return, {}, &open},
        {Qt::Key_Enter, {}, &open},
        {Qt::Key_Return, Qt::ShiftModifier, &upper},
        {Qt::Key_Escape, {}, &box},
        {Qt::Key_Delete, {}, &remove},
        {Qt::Key_Right, {}, &menu},
        {Qt::Key_F10, {}, nullptr},
        {Qt::Key_F10, Qt::ShiftModifier, &menu},
        {Qt::Key_Menu, {}, &menu},
    };
    // All spies are emptied before each key, so the counts show both that the expected signal came
    // once and that no other came. A case with nullptr, plain F10, expects silence.
    for (const Case& c : cases) {
      for (QSignalSpy* spy : {&open, &upper, &box, &menu, &remove}) spy->clear();
      QTest::keyClick(&f.view, c.key, c.modifiers);
      for (QSignalSpy* spy : {&open, &upper, &box, &menu, &remove})
        QCOMPARE(spy->count(), spy == c.expected ? 1 : 0);
      QCOMPARE(f.CurrentRow(), 1);  // none of them moves the row
    }
    // The table ends with the Menu key, so the spy holds just that request. Its point is 75 pixels
    // across and 10 down from the top of the viewport, although row 1 is current.
    const QPoint menuAt = f.view.viewport()->mapToGlobal(QPoint(150 / 2, 10));
    QCOMPARE(menu.first().first().toPoint(), menuAt);
  }

  void arrowsPageAtThePageEdges() {
    ListFixture f(50);  // pages 0-20, 21-41, 29-49
    QSignalSpy box(&f.view, &TXpListView::focusSearchBox);
    f.Select(5);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.CurrentRow(), 6);
    QCOMPARE(f.FirstHit(), 0);

    // Down on the last row turns to the next page and selects its first row, so hit 20 is followed
    // by hit 21.
    f.Select(20);
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.FirstHit(), 21);
    QCOMPARE(f.CurrentRow(), 0);
    QCOMPARE(f.view.SelectedRowsTopFirst(), std::vector<int>{0});
    QCOMPARE(f.Text(0, 0), "file00021.txt");

    // Only hits 42 to 49 remain, eight where a page takes 21, so the list stays where it is.
    f.Select(20);  // no whole page after 21-41: Down does nothing
    QTest::keyClick(&f.view, Qt::Key_Down);
    QCOMPARE(f.FirstHit(), 21);
    QCOMPARE(f.CurrentRow(), 20);

    // Up on the first row goes back a page and lands on its last row, hit 20, so the way up
    // mirrors the way down.
    f.Select(0);
    QTest::keyClick(&f.view, Qt::Key_Up);
    QCOMPARE(f.FirstHit(), 0);
    QCOMPARE(f.CurrentRow(), 20);
    QCOMPARE(f.view.SelectedRowsTopFirst(), std::vector<int>{20});
    QCOMPARE(box.count(), 0);

    // No page lies before this one, so the same key now asks for the search box.
    f.Select(0);
    QTest::keyClick(&f.view, Qt::Key_Up);
    QCOMPARE(box.count(), 1);
    QCOMPARE(f.FirstHit(), 0);
  }

  void theWheelIsOneArrowKeyAndNeverScrolls() {
    ListFixture f(60, 0, {500, 200});  // every hit on one page, more than fit
    QSignalSpy box(&f.view, &TXpListView::focusSearchBox);
    QScrollBar* bar = f.view.verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    f.Select(0);
    f.Wheel(-120);
    QCOMPARE(f.CurrentRow(), 1);
    // A delta of 1 moves a whole row just as 120 does: the direction counts, not the amount.
    f.Wheel(-1);
    QCOMPARE(f.CurrentRow(), 2);
    QCOMPARE(bar->value(), 0);
    f.Wheel(120);
    f.Wheel(120);
    QCOMPARE(f.CurrentRow(), 0);
    QCOMPARE(box.count(), 0);
    f.Wheel(120);  // Up on row 0 of the first page
    QCOMPARE(box.count(), 1);
    QCOMPARE(bar->value(), 0);

    // The wheel turns pages at the edge too, with the same result as the Down key.
    ListFixture paged(50);
    paged.Select(20);
    paged.Wheel(-120);
    QCOMPARE(paged.FirstHit(), 21);
    QCOMPARE(paged.CurrentRow(), 0);
  }

  void aColumnClickIsSignalledBeforeTheHighlightMoves() {
    ListFixture f(3);
    QCOMPARE(f.view.HighlightColumn(), 0);
    // The slot reads the highlight while the signal is being sent, so each pair holds the new
    // column and the old highlight: {2, 0}, then {4, 2}.
    std::vector<std::pair<int, int>> seen;  // column clicked, highlight at that moment
    connect(&f.view, &TXpListView::columnClicked,
            [&](int column) { seen.emplace_back(column, f.view.HighlightColumn()); });
    f.ClickHeader(2);
    f.ClickHeader(4);
    QCOMPARE(seen, (std::vector<std::pair<int, int>>{{2, 0}, {4, 2}}));
    QCOMPARE(f.view.HighlightColumn(), 4);
  }

  void theHighlightColumnIsShadedDownToTheBottom() {
    ListFixture f(3);
    f.ClickHeader(2);
    const QColor shade = ColumnShadeColor(f.view.palette());
    QVERIFY(shade != Base(f.view));
    const QColor base = Base(f.view);
    // Each channel is 9 darker than the base and stops at 0, so a white base of 255 gives 246.
    QCOMPARE(shade, QColor(std::max(base.red() - 9, 0), std::max(base.green() - 9, 0),
                           std::max(base.blue() - 9, 0)));
    const int inShaded = f.view.columnViewportPosition(2) + f.view.columnWidth(2) / 2;
    const int inOther = f.view.columnViewportPosition(1) + f.view.columnWidth(1) / 2;
    const int below = f.BelowRows();
    // The sample must lie within the viewport, or the colours read below would prove nothing.
    QVERIFY(below < f.view.viewport()->height());
    QCOMPARE(f.Pixel(inShaded, below), shade);
    QCOMPARE(f.Pixel(inShaded, f.view.viewport()->height() - 1), shade);
    QCOMPARE(f.Pixel(inOther, below), base);
    // Inside a row, past the right-aligned text.
    const int rowMiddle = f.view.rowViewportPosition(1) + f.view.rowHeight(1) / 2;
    QCOMPARE(f.Pixel(f.view.columnViewportPosition(3) - 1, rowMiddle), shade);

    // Without hits the column is not shaded, though it is still the highlighted one.
    f.Search("nothing-matches-this");
    QCOMPARE(f.model.rowCount(), 0);
    QCOMPARE(f.Pixel(inShaded, 30), base);
  }

  void theSelectionMarkSitsBehindTheNameOnly() {
    ListFixture f(3);
    f.Select(1);
    const QPalette palette = f.view.palette();
    const int y = f.view.rowViewportPosition(1) + f.view.rowHeight(1) / 2;
    const int underName = XpRowLayout::kMargin - 1;  // the mark starts 2 before the text
    // The last pixel of column 1, which is neither shaded nor the name's, so it keeps the base
    // colour in a selected row with and without focus.
    const int otherColumn = f.view.columnViewportPosition(2) - 1;
    f.view.clearFocus();
    QCOMPARE(f.Pixel(underName, y), palette.color(QPalette::Active, QPalette::Button));
    QCOMPARE(f.Pixel(otherColumn, y), Base(f.view));
    // An unselected name lies in the shaded first column.
    QCOMPARE(f.Pixel(underName, f.view.rowViewportPosition(0) + 2), ColumnShadeColor(palette));

    f.view.activateWindow();
    f.view.setFocus();
    // The window system grants focus some time after it is asked for, so the colour is read only
    // once the view has it.
    QVERIFY(QTest::qWaitFor([&] { return f.view.hasFocus(); }));
    QCOMPARE(f.Pixel(underName, y), palette.color(QPalette::Active, QPalette::Highlight));
    QCOMPARE(f.Pixel(otherColumn, y), Base(f.view));
  }

  void anUnfocusedMarkStandsOutOfTheShadedColumn() {
    ListFixture f(3);
    f.Select(1);
    f.view.clearFocus();
    const QColor shade = ColumnShadeColor(f.view.palette());  // column 0 is shaded
    const int top = f.view.rowViewportPosition(1);
    const int bottom = top + f.view.rowHeight(1) - 1;
    const int x = XpRowLayout::kMargin + 4;
    // The button face alone is all but the shade; the mark's edge tells them apart.
    QVERIFY(std::abs(f.Pixel(x, top).lightness() - shade.lightness()) >= 24);
    QVERIFY(std::abs(f.Pixel(x, bottom).lightness() - shade.lightness()) >= 24);
  }

  void theGutterFitsThePagesLargestRowNumber() {
    const QFontMetrics metrics(QApplication::font());
    // The sizes run from one digit to the largest 32-bit number. For each, the digits, the icon
    // and the name must follow one another without overlap, and numbers narrower than the usual
    // space must leave the margin as it was.
    for (qlonglong largest : {7LL, 999LL, 1000LL, 200746LL, 3000000LL, 2147483647LL}) {
      const RowGutter gutter = GutterFor(metrics, largest);
      const int digits = metrics.horizontalAdvance(QString::number(largest));
      QVERIFY2(digits < gutter.numberRight, qPrintable(QString::number(largest)));
      QVERIFY(gutter.numberRight < gutter.iconLeft);
      QVERIFY(gutter.iconLeft + XpRowLayout::kSmallImageSize < gutter.margin);
      if (digits < XpRowLayout::kRowNumberRight) QCOMPARE(gutter.margin, XpRowLayout::kMargin);
    }
  }

  void theMarginHoldsTheRowNumberAndTheIcon() {
    ListFixture f(3);
    const QImage image = f.view.viewport()->grab().toImage();
    const QColor background = ColumnShadeColor(f.view.palette());  // column 0 is shaded
    // Counts the pixels between two x positions of a row that differ from the background. The
    // row's lower end is taken from the next row, so it cannot be used for the last one.
    const auto inked = [&](int left, int right, int row) {
      int count = 0;
      for (int x = left; x < right; ++x)
        for (int y = f.view.rowViewportPosition(row); y < f.view.rowViewportPosition(row + 1); ++y)
          count += image.pixelColor(x, y) != background;
      return count;
    };
    QVERIFY(inked(0, XpRowLayout::kRowNumberRight, 1) > 0);
    QVERIFY(inked(XpRowLayout::kIconLeft, XpRowLayout::kIconLeft + 16, 1) > 0);
    QCOMPARE(inked(XpRowLayout::kRowNumberRight + 1, XpRowLayout::kIconLeft, 1), 0);
    // This gap ends at kMargin - 2 because a selection mark would begin there.
    QCOMPARE(inked(XpRowLayout::kIconLeft + 16, XpRowLayout::kMargin - 2, 1), 0);
  }

  // "Show All" over many hits: the gutter grows for the long numbers and the Name column with
  // it, so the names keep their room; the width stored stays the user's.
  void longRowNumbersWidenTheNameColumnInsteadOfCuttingIt() {
    ListFixture f(1200);
    const int given = f.view.columnWidth(kNameColumn);
    // Row numbers start at 0, so 1200 hits end at 1199 and a page of 21 at 20. The difference
    // between the two margins is what the Name column has to gain.
    const int growth =
        GutterFor(f.view.fontMetrics(), 1199).margin - GutterFor(f.view.fontMetrics(), 20).margin;
    QVERIFY(growth > 0);
    f.session.ShowAllClick();
    QCOMPARE(f.model.rowCount(), 1200);
    QCOMPARE(f.view.columnWidth(kNameColumn), given + growth);
    QCOMPARE(f.view.StoredColumnWidth(kNameColumn), given);
    QCOMPARE(f.view.StoredColumnWidth(1), f.view.columnWidth(1));
    // The stored width is the shown width less the growth, so widening by 30 stores given + 30.
    // When the short pages return, the growth goes and the user's 30 pixels stay.
    f.view.setColumnWidth(kNameColumn, given + growth + 30);  // the user widens it meanwhile
    QCOMPARE(f.view.StoredColumnWidth(kNameColumn), given + 30);
    f.session.ShowAllClick();  // back to pages of 21
    QCOMPARE(f.view.columnWidth(kNameColumn), given + 30);
    QCOMPARE(f.view.StoredColumnWidth(kNameColumn), given + 30);
  }

  void f2RenamesTheNameInPlaceAndKeysWaitMeanwhile() {
    ListFixture f(3);
    f.model.SetRenamer([&f](int row, const std::string& name) {
      return bool(RenameHitInPlace(f.session, row, name));
    });
    QSignalSpy remove(&f.view, &TXpListView::deleteRequested);
    // F2 must open the name for editing although another column is current.
    f.Select(1, 3);  // the current cell is in the Kind column
    QTest::keyClick(&f.view, Qt::Key_F2);
    QVERIFY(f.view.IsEditingName());
    auto* editor = f.view.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), "file00001.txt");
    QVERIFY(editor->geometry().right() <= f.view.columnWidth(0));

    // The key goes to the view itself while the editor is open. A delete request now would act on
    // the file whose name is being typed.
    QTest::keyClick(&f.view, Qt::Key_Delete);
    QCOMPARE(remove.count(), 0);

    editor->setText("edited.txt");
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor may close only after the key event has been handled, so this waits before looking
    // at the disk.
    QTRY_VERIFY(!f.view.IsEditingName());
    QVERIFY(Exists(f.tree.Path("docs/edited.txt")));
    QVERIFY(!Exists(f.tree.Path("docs/file00001.txt")));
    // The renamed file keeps its row, since the hits are not searched or sorted again.
    QCOMPARE(f.Text(1, 0), "edited.txt");
  }

  void aSlowSecondClickEditsTheNameOnly() {
    // Column 2 must stay closed and column 0 must open. Each round has a fresh list, so the first
    // click always meets a row that is not yet selected.
    for (int column : {2, 0}) {
      ListFixture f(3);
      const QPoint at = f.view.visualRect(f.model.index(1, column)).center();
      QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, at);  // selects the row
      QVERIFY(!f.view.IsEditingName());
      // Two clicks within the interval would be a double click, which opens the file. After the
      // second click the wait is needed again, because the editor appears only once a double click
      // is ruled out.
      QTest::qWait(QApplication::doubleClickInterval() + 50);
      QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, at);
      QTest::qWait(QApplication::doubleClickInterval() + 100);
      QCOMPARE(f.view.IsEditingName(), column == 0);
    }
  }

  void rowChangesClicksAndSelections() {
    ListFixture f(10);
    QSignalSpy changed(&f.view, &TXpListView::rowChanged);
    QSignalSpy open(&f.view, &TXpListView::openRequested);
    f.Select(3);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 3);
    // The page is filled again without a row being chosen, so the count stays at the one signal
    // from Select(3).
    f.session.PageButtonClick(PageButton::Top);  // a fill names no row
    QCOMPARE(changed.count(), 1);

    const QRect row2 = f.view.visualRect(f.model.index(2, 1));
    QTest::mouseClick(f.view.viewport(), Qt::LeftButton, {}, row2.center());
    QTest::mouseDClick(f.view.viewport(), Qt::LeftButton, {}, row2.center());
    QCOMPARE(open.count(), 1);

    f.Select(5);
    // Rows are added in the order 5, 7, 2 but must come back as 2, 5, 7, so the result follows the
    // rows' places and not the order of selection.
    for (int row : {7, 2})
      f.view.selectionModel()->select(f.model.index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QCOMPARE(f.view.SelectedRowsTopFirst(), (std::vector<int>{2, 5, 7}));
  }
};

}  // namespace hopp

// Provides main with a QApplication and runs the private slots as tests. The class with Q_OBJECT
// is defined in a .cpp file, so its generated moc code is included after it.
QTEST_MAIN(hopp::XpListViewTest)
#include "result_list_view_ui_test.moc"
