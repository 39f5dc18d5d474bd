#pragma once
#include <QLineEdit>
#include <string>
#include <vector>

#include "search/completion_popup_ui.h"
#include "search/search_session.h"
#include "search/word_list.h"

class QTimer;

namespace hopp {

// The search box: typing offers completions from the word list in a pop-up under the box; Enter
// asks for a search, Down asks to move to the result list, Escape asks to hide the window.
// `LastQueryText` of the session's search state tells whether the text changed since the last
// lookup or search; the box records its lookups there.
class SearchBox : public QLineEdit {
  Q_OBJECT

 public:
  static constexpr int kTimerIntervalMs = 100;
  static constexpr int kPopupRows = 3;

  SearchBox(WordList& words, SearchSession& session, QWidget* parent = nullptr);

  TExPopupListBox* Popup() const { return popup_; }
  QTimer* Timer() const { return timer_; }
  // The texts found by the last lookup, in word-list order.
  const std::vector<std::string>& CompletionCandidates() const { return candidates_; }

  // Gives the pop-up its rows and the box's width; the window calls this once its layout is
  // done. Until then the first showing does it.
  void SizePopupToBox();

  // "Dont Hide" mode: the tool-tip colour as background; otherwise the usual edit colour.
  void SetDontHide(bool dontHide);

  // One press and release of Down, sent to the focused widget: the pop-up takes it while
  // shown, else the box treats it as its own Down key. For a wheel turned toward the user.
  static void SynthesizeDown();

  // Looks up `typed` in the word list and shows what it finds; records it as LastQueryText.
  void LookupCompletions(const QString& typed);
  void ShowCompletions();

 signals:
  // Enter in the box: search the box's text.
  void searchRequested();
  // Down in the box while the pop-up is hidden: the window moves to the result list when it
  // has rows.
  void moveToListRequested();
  // Escape in the box while the pop-up is hidden.
  void hideWindowRequested();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private slots:
  void Timer1Timer();
  void ExPopupListBox1Click();
  void ExPopupListBox1Selected(const QString& text);

 private:
  bool Edit1KeyDown(int key);
  bool Edit1KeyPress(QChar typed);
  void Edit1KeyUp(int key);
  bool TextDiffersFromLastQuery() const;
  QPoint PopupOrigin() const;

  WordList& words_;
  SearchSession& session_;
  TExPopupListBox* popup_;
  QTimer* timer_;
  std::vector<std::string> candidates_;
  bool popupSized_ = false;
};

}  // namespace hopp
