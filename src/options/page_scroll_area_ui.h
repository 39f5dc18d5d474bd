#pragma once
#include <QScrollArea>

namespace hopp {

// A dialog page that scrolls up and down when the dialog is lower than the page, never
// sideways: it is as wide as its page needs. The scroll area takes the page's object name, so
// that the tab and the language rows still find the page by it.
class PageScrollArea : public QScrollArea {
  Q_OBJECT
 public:
  PageScrollArea(QWidget* page, QWidget* parent);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace hopp
