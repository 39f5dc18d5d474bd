#pragma once
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace hopp {

// Panel1: the search box at the left, then "Search", "ReLoad" and the options button. The box
// stretches with the window; the buttons keep their distance from the right edge.
class Panel1 : public QWidget {
  Q_OBJECT
 public:
  Panel1(QLineEdit* edit1, QWidget* parent);

  QLineEdit* Edit1() const { return edit1_; }
  QPushButton* BFind() const { return bFind_; }
  QPushButton* BScan() const { return bScan_; }
  QPushButton* BProperty() const { return bProperty_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // A button whose caption changed (a language switch) asks for room again.
  bool event(QEvent* event) override;

 private:
  void LayOut();
  QLineEdit* edit1_;
  QPushButton* bFind_;
  QPushButton* bScan_;
  QPushButton* bProperty_;
};

}  // namespace hopp
