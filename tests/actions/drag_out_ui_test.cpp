// The result list's mouse, offscreen: a press on the selection and a move beyond ten pixels
// drags the selected files out; a left press anywhere else selects the rows a band covers.
#include <QDrag>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

#include "actions/drag_out_ui.h"
#include "search/result_list_fixture.h"
#include "search/result_list_view_ui.h"

namespace hopp {
namespace {

// Stands in for a row number where a case means the empty space under the last row.
constexpr int kBelowRows = -1;

// Five indexed files in a shown list with DragOut attached. A test selects rows, plays a mouse
// gesture on the viewport, then looks at the selection and at the QDrag objects under the view.
struct DragFixture : test::ResultListFixture<> {
  DragFixture() {
    MakeFiles(5);
    BuildIndex();
    Search("file");
    view.setModel(&model);
    view.SetColumnWidths(model.Columns());
    view.resize(700, 400);
    view.show();
    // Throwing stops the test here, before it relies on row positions in a window that never
    // appeared.
    if (!QTest::qWaitForWindowExposed(&view)) throw std::runtime_error("list not shown");
  }

  // Hit n is file n.
  std::vector<std::string> SelectedPaths() const {
    std::vector<std::string> paths;
    for (int row : view.SelectedRowsTopFirst())
      paths.push_back(tree.Path(QString::asprintf("docs/file%05d.txt", row).toStdString()));
    return paths;
  }

  void SelectRows(const std::vector<int>& rows) {
    // The selection is set through the model, without mouse events, and row by row, so that gaps
    // such as {1, 3} are possible.
    view.selectionModel()->clearSelection();
    for (int row : rows)
      view.selectionModel()->select(model.index(row, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }

  QPoint At(int row) const {
    if (row == kBelowRows) {
      // The point lies 30 pixels under the bottom edge of the last row, so it hits no row.
      const int last = model.rowCount() - 1;
      return {40, view.rowViewportPosition(last) + view.rowHeight(last) + 30};
    }
    return {40, view.rowViewportPosition(row) + view.rowHeight(row) / 2};
  }

  // `button` is the one that caused the event and `held` those down after it: a move has no
  // causing button, and a release of the only button leaves none held. The event goes to the
  // viewport, which receives an item view's mouse input, and is handled before sendEvent returns.
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers modifiers) {
    QWidget* viewport = view.viewport();
    QMouseEvent event(type, at, viewport->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(viewport, &event);
  }

  // Press at `from`, move there in three steps, release.
  void PressMoveRelease(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint from,
                        QPoint to) {
    Send(QEvent::MouseButtonPress, from, button, button, modifiers);
    // The steps round to whole pixels: 11 across moves to 4, 7 and 11, so the ten-pixel limit is
    // passed only by the last move, while 10 across ends exactly on the limit.
    for (int step = 1; step <= 3; ++step)
      Send(QEvent::MouseMove, from + (to - from) * step / 3, Qt::NoButton, button, modifiers);
    Send(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
  }

  // Finds drags by their parent, the view, so it has to be asked right after the gesture, while
  // the QDrag objects still exist.
  int Drags() const { return static_cast<int>(view.findChildren<QDrag*>().size()); }

  TXpListView view;
  // Declared after the view whose address it takes, so that it is built later and destroyed
  // earlier.
  DragOut dragOut{&view, [this] { return SelectedPaths(); }};
};

}  // namespace

class DragOutUiTest : public QObject {
  Q_OBJECT

 private slots:
  void aPressOnTheSelectionDragsElsewhereABandSelects() {
    // `across` shifts the end point sideways. Where both rows are the same it is the whole
    // distance moved, which puts a case just under or over the limit.
    struct Case {
      const char* what;
      std::vector<int> selected;
      Qt::MouseButton button;
      Qt::KeyboardModifiers modifiers;
      int fromRow, toRow, across;
      bool drags;
      std::vector<int> selectedAfter;
    };
    // A press on a selected row cannot be judged until the pointer moves or is released: 10 pixels
    // still make a click, which narrows {1, 2, 3} to {2}, while 11 start a drag and leave all
    // three selected. With Ctrl, a click on row 1 of {1, 2} takes it out and leaves {2}, but a
    // drag from there keeps both.
    const Case cases[] = {
        {"several selected, 11 px", {1, 2, 3}, Qt::LeftButton, {}, 2, 2, 11, true, {1, 2, 3}},
        {"several selected, 10 px: a click", {1, 2, 3}, Qt::LeftButton, {}, 2, 2, 10, false, {2}},
        {"the only selected row", {1}, Qt::LeftButton, {}, 1, 1, 11, true, {1}},
        {"a band from an unselected row", {0}, Qt::LeftButton, {}, 1, 3, 0, false, {1, 2, 3}},
        {"a band upward", {4}, Qt::LeftButton, {}, 3, 1, 11, false, {1, 2, 3}},
        {"Ctrl adds a band", {0}, Qt::LeftButton, Qt::ControlModifier, 2, 3, 0, false, {0, 2, 3}},
        {"a band from below the rows", {0}, Qt::LeftButton, {}, kBelowRows, 3, 0, false, {3, 4}},
        {"a band ending below the rows",
         {0},
         Qt::LeftButton,
         {},
         2,
         kBelowRows,
         0,
         false,
         {2, 3, 4}},
        {"Ctrl on the selection, 11 px",
         {1, 2},
         Qt::LeftButton,
         Qt::ControlModifier,
         1,
         1,
         11,
         true,
         {1, 2}},
        {"Ctrl click on the selection",
         {1, 2},
         Qt::LeftButton,
         Qt::ControlModifier,
         1,
         1,
         0,
         false,
         {2}},
        {"the right button drags nothing", {1, 2}, Qt::RightButton, {}, 2, 2, 11, false, {1, 2}},
    };
    for (const Case& c : cases) {
      // A new fixture for each case keeps earlier selections and QDrag objects out of the counts.
      DragFixture f;
      f.SelectRows(c.selected);
      // None of these gestures may ask for a context menu, and that includes the move with the
      // right button.
      QSignalSpy menu(&f.view, &QWidget::customContextMenuRequested);
      f.PressMoveRelease(c.button, c.modifiers, f.At(c.fromRow),
                         f.At(c.toRow) + QPoint(c.across, 0));
      QVERIFY2(f.Drags() == (c.drags ? 1 : 0), c.what);
      QVERIFY2(f.view.SelectedRowsTopFirst() == c.selectedAfter, c.what);
      QVERIFY2(menu.isEmpty(), c.what);
    }
  }

  void theDragOffersTheSelectedFiles() {
    DragFixture f;
    f.SelectRows({1, 3});
    // The press is on row 3 alone and the 12 pixels go straight down: distance counts in any
    // direction, and the drag still takes along row 1.
    f.PressMoveRelease(Qt::LeftButton, {}, f.At(3), f.At(3) + QPoint(0, 12));
    const QList<QDrag*> drags = f.view.findChildren<QDrag*>();
    QCOMPARE(drags.size(), 1);
    const QList<QUrl> urls = drags.front()->mimeData()->urls();
    QCOMPARE(urls.size(), 2);
    // The files come in list order, row 1 first, although the press was on row 3.
    QCOMPARE(urls[0].toLocalFile().toStdString(), f.tree.Path("docs/file00001.txt"));
    QCOMPARE(urls[1].toLocalFile().toStdString(), f.tree.Path("docs/file00003.txt"));
  }
};

}  // namespace hopp

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included after it.
QTEST_MAIN(hopp::DragOutUiTest)
#include "drag_out_ui_test.moc"
