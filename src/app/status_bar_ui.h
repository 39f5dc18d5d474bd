#pragma once
#include <QLabel>
#include <QToolButton>
#include <QWidget>
#include <array>

#include "search/page_window.h"

namespace hopp {

// StatusBar1: three panels (hits, rebuild time, last update) and the four flat page buttons,
// which stay at its right end.
class StatusBar1 : public QWidget {
  Q_OBJECT
 public:
  explicit StatusBar1(QWidget* parent);

  void SetTexts(const QString& hits, const QString& time, const QString& lastUpdate);
  QString PanelText(int panel) const { return panels_[static_cast<size_t>(panel)]->text(); }
  QToolButton* Button(PageButton button) const { return buttons_[static_cast<size_t>(button)]; }

 signals:
  void pageButtonClicked(hopp::PageButton button);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayOut();
  int PanelWidth(size_t panel) const;

  std::array<QLabel*, 3> panels_{};
  std::array<QToolButton*, 4> buttons_{};
};

}  // namespace hopp
