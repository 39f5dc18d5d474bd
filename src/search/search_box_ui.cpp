#include "search/search_box_ui.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

namespace hopp {
namespace {

constexpr QChar kEnter = u'\r';
constexpr QChar kBackspace = u'\b';

// Characters as the user sees them: a surrogate pair is one.
qsizetype CharacterCount(const QString& text) {
  return text.toUcs4().size();
}

QStringList ToStringList(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) list << QString::fromStdString(text);
  return list;
}

bool IsFunctionKey(int key) {
  return key >= Qt::Key_F1 && key <= Qt::Key_F12;
}

}  // namespace

SearchBox::SearchBox(WordList& words, SearchSession& session, QWidget* parent)
    : QLineEdit(parent),
      words_(words),
      session_(session),
      popup_(new TExPopupListBox(this)),
      timer_(new QTimer(this)) {
  setObjectName("Edit1");
  popup_->setObjectName("ExPopupListBox1");
  popup_->SetRowCount(kPopupRows);
  timer_->setObjectName("Timer1");
  timer_->setInterval(kTimerIntervalMs);
  connect(timer_, &QTimer::timeout, this, &SearchBox::Timer1Timer);
  connect(popup_, &TExPopupListBox::clicked, this, &SearchBox::ExPopupListBox1Click);
  connect(popup_, &TExPopupListBox::selected, this, &SearchBox::ExPopupListBox1Selected);
}

void SearchBox::SizePopupToBox() {
  popup_->SetRowCount(kPopupRows);
  popup_->SetClientWidth(width());
  popupSized_ = true;
}

void SearchBox::SetDontHide(bool dontHide) {
  const QPalette app = QApplication::palette(this);
  QPalette colours = palette();
  colours.setColor(QPalette::Base, app.color(dontHide ? QPalette::ToolTipBase : QPalette::Base));
  // The text follows, so it stays readable on whatever the theme gives tool tips.
  colours.setColor(QPalette::Text, app.color(dontHide ? QPalette::ToolTipText : QPalette::Text));
  setPalette(colours);
}

void SearchBox::SynthesizeDown() {
  QPointer<QWidget> target = QApplication::focusWidget();
  if (!target) return;
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  if (!target) return;
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

void SearchBox::LookupCompletions(const QString& typed) {
  session_.SetLastQueryText(typed.toStdString());
  // Nothing to look in or for: the pop-up stays as it is.
  if (words_.empty() || typed.isEmpty()) return;
  candidates_ = words_.LookupCompletions(session_.State().LastQueryText);
  if (!candidates_.empty()) ShowCompletions();
}

void SearchBox::ShowCompletions() {
  popup_->SetItems(ToStringList(candidates_));
  if (hasFocus()) {
    if (!popupSized_) SizePopupToBox();
    popup_->ShowAt(PopupOrigin());
  }
  timer_->start();
}

// One text line below the box's client origin, but never over the box itself: a box taller
// than its text line would otherwise have its text covered.
QPoint SearchBox::PopupOrigin() const {
  const int lineHeight = QFontMetrics(window()->font()).height();
  return mapToGlobal(QPoint(0, std::max(lineHeight, height())));
}

bool SearchBox::TextDiffersFromLastQuery() const {
  return text().toStdString() != session_.State().LastQueryText;
}

void SearchBox::Timer1Timer() {
  if (TextDiffersFromLastQuery()) LookupCompletions(text());
  if (!popup_->isVisible()) timer_->stop();
}

void SearchBox::ExPopupListBox1Click() {
  if (popup_->HighlightedRow() >= 0) return;
  popup_->hide();
  Edit1KeyPress(kEnter);
}

void SearchBox::ExPopupListBox1Selected(const QString& chosen) {
  popup_->hide();
  session_.SetLastQueryText(chosen.toStdString());
  timer_->stop();
  setText(chosen);
  end(false);
}

// Keys the pop-up takes over never get here while it is shown.
bool SearchBox::Edit1KeyDown(int key) {
  switch (key) {
    case Qt::Key_Down:
      emit moveToListRequested();
      return true;
    case Qt::Key_Escape:
      emit hideWindowRequested();
      return true;
    default:
      return false;
  }
}

// Runs before the character changes the text; true when the character is used up.
bool SearchBox::Edit1KeyPress(QChar typed) {
  const qsizetype length = CharacterCount(text());
  if (length <= 1) popup_->hide();
  if (typed == kEnter) {
    emit searchRequested();
    return true;
  }
  if (typed == kBackspace && length <= 3) popup_->hide();
  return false;
}

void SearchBox::Edit1KeyUp(int key) {
  if (TextDiffersFromLastQuery() && !IsFunctionKey(key)) LookupCompletions(text());
}

void SearchBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  selectAll();
}

// With the focus elsewhere the pop-up would still take Enter and the arrows from the new
// focus, so it goes away.
void SearchBox::focusOutEvent(QFocusEvent* event) {
  popup_->hide();
  QLineEdit::focusOutEvent(event);
}

void SearchBox::hideEvent(QHideEvent* event) {
  popup_->hide();
  QLineEdit::hideEvent(event);
}

void SearchBox::keyPressEvent(QKeyEvent* event) {
  if (Edit1KeyDown(event->key())) {
    event->accept();
    return;
  }
  QChar typed;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    typed = kEnter;
  } else if (event->key() == Qt::Key_Backspace) {
    typed = kBackspace;
  } else if (!event->text().isEmpty()) {
    typed = event->text().front();
  }
  if (!typed.isNull() && Edit1KeyPress(typed)) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void SearchBox::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  Edit1KeyUp(event->key());
}

void SearchBox::wheelEvent(QWheelEvent* event) {
  if (event->angleDelta().y() < 0 && hasFocus()) {
    SynthesizeDown();
    event->accept();
    return;
  }
  QLineEdit::wheelEvent(event);
}

}  // namespace hopp
