/*
 * Drives a SearchBox through synthetic keys, mouse, wheel and focus changes, and checks its text,
 * its completion pop-up, its emitted signals and the session state. A typed character reaches the
 * box, which looks up the remembered words, records the text in the session and shows the matching
 * rows in a pop-up that never holds the focus. Keys are still sent to the box while the pop-up
 * shows, so many tests check which of the two acted on a key. Tests share no state: init() builds
 * a new Fixture and waits for focus before each one, and cleanup() destroys it.
 */
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include "search/search_box_ui.h"
#include "support/fake_services.h"

using hopp::SearchBox;
using hopp::TExPopupListBox;

namespace {

// The expected rows follow this alphabetical order: they run from the first text that begins with
// the typed one through the last with the same first letter. For "rep" that skips "readme", starts
// at "report" and ends at "road", before "zip".
const QStringList kRemembered = {"readme", "report", "report 2023", "rest", "road", "zip"};

// A top-level window holding the box, a button that can take the focus and a label that
// cannot; the window is active and the box has the focus.
struct Fixture {
  // Declaration order matters: kinds refers to typeNames, and session to kinds and pool. Members
  // are destroyed in reverse, so the window and the box inside it go before the words and the
  // session the box was given.
  hopp::WordList words{""};
  hopp::test::RecordingTypeNames typeNames;
  hopp::KindTable kinds{typeNames};
  hopp::WorkerPool pool{1};
  hopp::SearchSession session{kinds, pool};
  QWidget window;
  // These three are children of the window, which deletes them; the pointers do not own anything.
  SearchBox* box = nullptr;
  QPushButton* button = nullptr;
  QLabel* label = nullptr;

  Fixture() {
    for (const QString& text : kRemembered) words.Add(text.toStdString());
    auto* layout = new QHBoxLayout(&window);
    box = new SearchBox(words, session, &window);
    button = new QPushButton("Search", &window);
    label = new QLabel("label", &window);
    layout->addWidget(box);
    layout->addWidget(button);
    layout->addWidget(label);
    window.resize(400, 60);
    window.show();
    window.activateWindow();
    box->setFocus();
  }

  // Activation and focus arrive through the event loop, so the requests made in the constructor
  // are not yet fulfilled when it returns. Returns false if either wait times out.
  bool Ready() {
    return QTest::qWaitForWindowActive(&window) && QTest::qWaitFor([&] { return box->hasFocus(); });
  }

  TExPopupListBox* Popup() const { return box->Popup(); }
  QStringList Rows() const { return Popup()->Items(); }

  // Sends one key click per character, so "rep" passes through "r" and "re" and the rows left at
  // the end are those of the full text.
  void Type(const QString& text) { QTest::keyClicks(box, text); }
};

}  // namespace

class SearchBoxTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each data row too, so text, rows and highlight from one row cannot leak into the
  // next.
  void init() {
    fx_ = std::make_unique<Fixture>();
    QVERIFY(fx_->Ready());
  }
  void cleanup() { fx_.reset(); }

  void typingOffersCompletions_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("prefix, then same first letter")
        << "rep" << QStringList{"report", "report 2023", "rest", "road"};
    // The typed text itself is left out, yet the rows after it that merely share the "r" still
    // follow.
    QTest::newRow("equal text is not offered")
        << "report" << QStringList{"report 2023", "rest", "road"};
    QTest::newRow("no text begins with it") << "x" << QStringList{};
    QTest::newRow("prefix test is case-sensitive") << "Rep" << QStringList{};
  }
  void typingOffersCompletions() {
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    fx_->Type(typed);
    QCOMPARE(fx_->box->text(), typed);
    // The text is recorded even when no completion is found, as in the "x" row.
    QCOMPARE(QString::fromStdString(fx_->session.State().LastQueryText), typed);
    QCOMPARE(fx_->Popup()->isVisible(), !rows.isEmpty());
    if (!rows.isEmpty()) {
      QCOMPARE(fx_->Rows(), rows);
      // Rows appear with none highlighted, which is what lets Enter search for the typed text
      // instead of choosing a completion.
      QCOMPARE(fx_->Popup()->HighlightedRow(), -1);
      QVERIFY(fx_->box->Timer()->isActive());
    }
    // The pop-up never takes the focus from the box.
    QCOMPARE(QApplication::focusWidget(), fx_->box);
    QCOMPARE(QApplication::activeWindow(), &fx_->window);
    QVERIFY(!fx_->Popup()->isActiveWindow());
  }

  void popupSitsUnderTheBox() {
    fx_->box->SizePopupToBox();
    fx_->Type("rep");
    TExPopupListBox* popup = fx_->Popup();
    QVERIFY(popup->isVisible());
    QVERIFY(popup->isWindow());
    QCOMPARE(popup->width(), fx_->box->width());
    // "rep" offers four rows but only three fit, so the last one has to be scrolled to.
    QCOMPARE(popup->height(), 3 * popup->RowHeight());
    QVERIFY(popup->RowHeight() >= TExPopupListBox::kItemHeight);
    const QPoint boxOrigin = fx_->box->mapToGlobal(QPoint(0, 0));
    QCOMPARE(popup->pos().x(), boxOrigin.x());
    QVERIFY(popup->pos().y() >= boxOrigin.y() + fx_->box->height());
    QCOMPARE(popup->palette().color(QPalette::Base),
             QApplication::palette().color(QPalette::ToolTipBase));
    QCOMPARE(popup->focusPolicy(), Qt::NoFocus);
  }

  void popupKeys_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("highlighted");  // -1: the pop-up is hidden
    const int down = Qt::Key_Down, up = Qt::Key_Up;
    const int pageDown = Qt::Key_PageDown, pageUp = Qt::Key_PageUp;
    QTest::newRow("down from none") << QList<int>{down} << 0;
    QTest::newRow("down twice") << QList<int>{down, down} << 1;
    // Five presses over four rows give 0, 1, 2, 3 and then stay at 3; there is no wrapping to the
    // top.
    QTest::newRow("down stops at the last row") << QList<int>{down, down, down, down, down} << 3;
    QTest::newRow("up moves up") << QList<int>{down, down, up} << 0;
    // Up on row 0 closes the pop-up rather than going back to no highlight.
    QTest::newRow("up on the first row hides") << QList<int>{down, up} << -1;
    QTest::newRow("up with none hides") << QList<int>{up} << -1;
    // The page cases fit a step of three rows: from none (-1) to 2, then 5 is held at the last
    // row, 3. Going up, 3 becomes 0, and from none the result is held at 0.
    QTest::newRow("page down from none") << QList<int>{pageDown} << 2;
    QTest::newRow("page down stops at the last row") << QList<int>{pageDown, pageDown} << 3;
    QTest::newRow("page up") << QList<int>{down, down, down, down, pageUp} << 0;
    QTest::newRow("page up from none") << QList<int>{pageUp} << 0;
  }
  void popupKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, highlighted);
    // Down asks for the list when the pop-up is hidden, so a silent spy shows that the pop-up used
    // the key.
    QSignalSpy toList(fx_->box, &SearchBox::moveToListRequested);
    fx_->Type("rep");
    for (int key : keys) QTest::keyClick(fx_->box, static_cast<Qt::Key>(key));
    QCOMPARE(fx_->Popup()->isVisible(), highlighted >= 0);
    if (highlighted >= 0) QCOMPARE(fx_->Popup()->HighlightedRow(), highlighted);
    // The keys went to the pop-up, not to the box.
    QCOMPARE(toList.count(), 0);
    QCOMPARE(fx_->box->text(), QString("rep"));
    QCOMPARE(QApplication::focusWidget(), fx_->box);
  }

  void enterWithoutHighlightSearches() {
    QSignalSpy search(fx_->box, &SearchBox::searchRequested);
    fx_->Type("rep");
    QVERIFY(fx_->Popup()->isVisible());
    QTest::keyClick(fx_->box, Qt::Key_Return);
    QCOMPARE(search.count(), 1);
    QVERIFY(!fx_->Popup()->isVisible());
    QCOMPARE(fx_->box->text(), QString("rep"));
  }

  void enterWithPopupHiddenSearches() {
    QSignalSpy search(fx_->box, &SearchBox::searchRequested);
    fx_->Type("x");
    // The keypad's Enter is a different key code from Return and must search as well. "x" matches
    // nothing, so no pop-up is there to take it.
    QTest::keyClick(fx_->box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(search.count(), 1);
    QCOMPARE(fx_->box->text(), QString("x"));  // the Enter character is dropped
  }

  void downThenEnterChoosesFirstRowWithoutSearch() {
    QSignalSpy search(fx_->box, &SearchBox::searchRequested);
    fx_->Type("rep");
    // Moves the highlight from none to row 0, so the Return that follows chooses "report" instead
    // of searching.
    QTest::keyClick(fx_->box, Qt::Key_Down);
    QTest::keyClick(fx_->box, Qt::Key_Return);
    QCOMPARE(fx_->box->text(), QString("report"));
    // The cursor ends up behind the six characters of "report", ready for more typing.
    QCOMPARE(fx_->box->cursorPosition(), 6);
    QCOMPARE(QString::fromStdString(fx_->session.State().LastQueryText), QString("report"));
    QCOMPARE(search.count(), 0);
    QVERIFY(!fx_->Popup()->isVisible());
    QVERIFY(!fx_->box->Timer()->isActive());
    // The chosen text counts as looked up: nothing pops up again by itself, neither from the
    // stopped timer nor from an event still queued.
    QCoreApplication::processEvents();
    QVERIFY(!fx_->box->Timer()->isActive());
    QVERIFY(!fx_->Popup()->isVisible());
    // Enter now searches the chosen text.
    QTest::keyClick(fx_->box, Qt::Key_Return);
    QCOMPARE(search.count(), 1);
  }

  void escapeHidesPopupThenAsksToHideWindow() {
    QSignalSpy hideWindow(fx_->box, &SearchBox::hideWindowRequested);
    // A window-wide shortcut on the same key competes with the pop-up for Escape.
    QAction escapeShortcut(&fx_->window);
    escapeShortcut.setShortcut(Qt::Key_Escape);
    fx_->window.addAction(&escapeShortcut);
    QSignalSpy shortcut(&escapeShortcut, &QAction::triggered);

    fx_->Type("rep");
    QTest::keyClick(fx_->box, Qt::Key_Escape);
    QVERIFY(!fx_->Popup()->isVisible());
    QCOMPARE(hideWindow.count(), 0);
    QCOMPARE(shortcut.count(), 0);  // the pop-up claims the key before any shortcut

    // While attached, the action competes for Escape; removing it lets the second press reach the
    // box.
    fx_->window.removeAction(&escapeShortcut);
    QTest::keyClick(fx_->box, Qt::Key_Escape);
    QCOMPARE(hideWindow.count(), 1);
  }

  void downWithPopupHiddenAsksForTheList() {
    QSignalSpy toList(fx_->box, &SearchBox::moveToListRequested);
    fx_->Type("x");
    QTest::keyClick(fx_->box, Qt::Key_Down);
    QCOMPARE(toList.count(), 1);
  }

  void timerFollowsThePopup() {
    QTimer* timer = fx_->box->Timer();
    QCOMPARE(timer->interval(), 100);
    QVERIFY(!timer->isActive());
    fx_->Type("rep");
    QVERIFY(timer->isActive());
    // A change without a key (a paste) is picked up by the timer while the pop-up shows.
    fx_->box->setText("re");
    // Polled because the new text is noticed only at a timer tick; right after setText the rows
    // are still those of "rep". The shorter "re" also brings in "readme".
    QTRY_COMPARE(fx_->Rows(), (QStringList{"readme", "report", "report 2023", "rest", "road"}));
    QTest::keyClick(fx_->box, Qt::Key_Escape);
    QTRY_VERIFY(!timer->isActive());
  }

  void popupShowsOnlyWhileTheBoxHasTheFocus() {
    fx_->button->setFocus();
    QTRY_VERIFY(fx_->button->hasFocus());
    // Called directly, because typing would need the focus. The rows are filled all the same; only
    // showing them depends on the focus.
    fx_->box->LookupCompletions("rep");
    QCOMPARE(fx_->Rows(), (QStringList{"report", "report 2023", "rest", "road"}));
    QVERIFY(!fx_->Popup()->isVisible());
    QTRY_VERIFY(!fx_->box->Timer()->isActive());
  }

  void backspaceAndShortText() {
    fx_->Type("rep");
    QTest::keyClick(fx_->box, Qt::Key_Backspace);
    // Hidden before the key, shown again by the lookup after it.
    QVERIFY(fx_->Popup()->isVisible());
    QCOMPARE(fx_->Rows(), (QStringList{"readme", "report", "report 2023", "rest", "road"}));
    QTest::keyClick(fx_->box, Qt::Key_Backspace);
    QVERIFY(fx_->Popup()->isVisible());
    QTest::keyClick(fx_->box, Qt::Key_Backspace);
    // Only an empty box keeps it hidden.
    QCOMPARE(fx_->box->text(), QString());
    QVERIFY(!fx_->Popup()->isVisible());
  }

  // A lookup that finds nothing leaves the old rows up; Backspace on a text of at most three
  // characters takes them down.
  void backspaceOnShortTextDropsStaleRows_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shownAfterBackspace");
    // The length that counts is the one before the key: "xre" has three characters and loses its
    // rows, "xrep" has four and keeps them.
    QTest::newRow("three characters") << "re" << false;  // "xre" -> "xr"
    QTest::newRow("four characters") << "rep" << true;   // "xrep" -> "xre"
  }
  void backspaceOnShortTextDropsStaleRows() {
    QFETCH(QString, typed);
    QFETCH(bool, shownAfterBackspace);
    fx_->Type(typed);
    const QStringList rows = fx_->Rows();
    // Putting "x" in front makes a text that nothing begins with, while rows from the earlier
    // lookup are still there to go stale. End then moves the cursor back so that Backspace removes
    // the last character, not the "x".
    QTest::keyClick(fx_->box, Qt::Key_Home);
    fx_->Type("x");
    QVERIFY(fx_->Popup()->isVisible());
    QCOMPARE(fx_->Rows(), rows);
    QTest::keyClick(fx_->box, Qt::Key_End);
    QTest::keyClick(fx_->box, Qt::Key_Backspace);
    QCOMPARE(fx_->Popup()->isVisible(), shownAfterBackspace);
  }

  void functionKeysDoNotLookUp() {
    // Setting the text from code looks nothing up by itself, so any pop-up seen below comes from
    // the key that was pressed.
    fx_->box->setText("rep");
    QTest::keyClick(fx_->box, Qt::Key_F5);
    QVERIFY(!fx_->Popup()->isVisible());
    QTest::keyClick(fx_->box, Qt::Key_End);
    QVERIFY(fx_->Popup()->isVisible());
  }

  void mouseOnTheRows() {
    QSignalSpy search(fx_->box, &SearchBox::searchRequested);
    fx_->Type("rep");
    TExPopupListBox* popup = fx_->Popup();
    // The list draws its rows on the viewport, and visualItemRect gives viewport coordinates, so
    // the mouse events must go there and not to the list itself.
    QWidget* rows = popup->viewport();
    const QPoint second = popup->visualItemRect(popup->item(1)).center();
    QTest::mouseMove(rows, second);
    QCOMPARE(popup->HighlightedRow(), -1);  // hovering highlights nothing
    // One click chooses the row, as Enter on a highlighted row does, and likewise starts no
    // search.
    QTest::mouseClick(rows, Qt::LeftButton, {}, second);
    QCOMPARE(fx_->box->text(), QString("report 2023"));
    QVERIFY(!popup->isVisible());
    QCOMPARE(search.count(), 0);
    QCOMPARE(QApplication::focusWidget(), fx_->box);
  }

  void pressElsewhereHidesThePopup() {
    fx_->Type("rep");
    // The label cannot take the focus, so here the press itself must hide the pop-up, not a loss
    // of focus.
    QTest::mouseClick(fx_->label, Qt::LeftButton);
    QVERIFY(!fx_->Popup()->isVisible());
    QVERIFY(fx_->box->hasFocus());
  }

  void focusLeavingTheBoxHidesThePopup() {
    fx_->Type("rep");
    // Tab passes to the button, the next widget that accepts focus.
    QTest::keyClick(fx_->box, Qt::Key_Tab);
    QTRY_VERIFY(fx_->button->hasFocus());
    QVERIFY(!fx_->Popup()->isVisible());
  }

  void anotherWindowTakingTheFocusHidesThePopup() {
    fx_->Type("rep");
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!fx_->Popup()->isVisible());
  }

  void wheelTowardTheUserActsAsDown() {
    QSignalSpy toList(fx_->box, &SearchBox::moveToListRequested);
    // Sends one wheel event straight to the box; a negative delta turns toward the user.
    auto turn = [&](int delta) {
      const QPointF at(5, 5);
      QWheelEvent wheel(at, fx_->box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(fx_->box, &wheel);
    };
    fx_->Type("rep");
    turn(-120);
    QCOMPARE(fx_->Popup()->HighlightedRow(), 0);
    turn(-120);
    QCOMPARE(fx_->Popup()->HighlightedRow(), 1);
    // Turning away from the user is not treated as Up: the highlight stays on row 1.
    turn(120);
    QCOMPARE(fx_->Popup()->HighlightedRow(), 1);
    QTest::keyClick(fx_->box, Qt::Key_Escape);
    // With the pop-up closed, the same turn asks for the list, just as the Down key does.
    turn(-120);
    QCOMPARE(toList.count(), 1);
    QCOMPARE(fx_->box->text(), QString("rep"));
  }

  void synthesizedDownGoesToTheFocusedWidget() {
    QSignalSpy toList(fx_->box, &SearchBox::moveToListRequested);
    // The call names no widget, so it relies on the fixture having focused the box. Nothing was
    // typed, so no pop-up takes the key and the request for the list comes out.
    SearchBox::SynthesizeDown();
    QCOMPARE(toList.count(), 1);
  }

  void focusSelectsAllText() {
    fx_->box->setText("report 2023");
    fx_->button->setFocus();
    QTRY_VERIFY(fx_->button->hasFocus());
    // The mouse reason matters: a plain QLineEdit selects its text when focused by Tab but not by
    // mouse, so this checks the box's own behaviour.
    fx_->box->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(fx_->box->hasFocus());
    QCOMPARE(fx_->box->selectedText(), QString("report 2023"));
  }

  void dontHideColours() {
    const QPalette app = QApplication::palette();
    QCOMPARE(fx_->box->objectName(), QString("Edit1"));
    QCOMPARE(fx_->Popup()->objectName(), QString("ExPopupListBox1"));
    QCOMPARE(fx_->box->Timer()->objectName(), QString("Timer1"));
    // Turning the flag on gives the box tooltip colours; turning it off must bring back the
    // application's base and text colours.
    fx_->box->SetDontHide(true);
    QCOMPARE(fx_->box->palette().color(QPalette::Base), app.color(QPalette::ToolTipBase));
    QCOMPARE(fx_->box->palette().color(QPalette::Text), app.color(QPalette::ToolTipText));
    fx_->box->SetDontHide(false);
    QCOMPARE(fx_->box->palette().color(QPalette::Base), app.color(QPalette::Base));
    QCOMPARE(fx_->box->palette().color(QPalette::Text), app.color(QPalette::Text));
  }

  void emptyWordListShowsNothing() {
    // The box already exists when the list is emptied, so the lookup has to see the list's current
    // content, not what it held at construction.
    fx_->words.Clear();
    fx_->Type("rep");
    QVERIFY(!fx_->Popup()->isVisible());
    QCOMPARE(QString::fromStdString(fx_->session.State().LastQueryText), QString("rep"));
  }

 private:
  std::unique_ptr<Fixture> fx_;
};

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_MAIN(SearchBoxTest)
#include "search_box_ui_test.moc"
