#pragma once
#include <QSplitter>

namespace hopp {

// The splitter between the result list and the preview pane. The pane keeps the width the user
// gave it while the window has room for it; the list is never squeezed below kMinListWidth, by
// a stored width, a narrower window or a drag.
class PreviewSplitter : public QSplitter {
  Q_OBJECT

 public:
  static constexpr int kMinListWidth = 200;

  PreviewSplitter(QWidget* list, QWidget* pane, int minPaneWidth, QWidget* parent = nullptr);

  // Docks the pane on the left or the right of the list and shows it, `width` wide where the
  // window has room.
  void ShowPane(bool onLeft, int width);
  // The width the user gave the pane (by a drag or ShowPane), not what a narrow window left it.
  int PaneWidth() const { return paneWidth_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int Available() const { return width() - handleWidth(); }
  void FitPane();
  void PaneDragged();

  QWidget* list_;
  QWidget* pane_;
  int minPaneWidth_;
  int paneWidth_;
};

}  // namespace hopp
