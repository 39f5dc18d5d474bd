#pragma once
#include <QColor>
#include <QImage>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "preview/spi_host.h"

class QTabWidget;

namespace hopp {

class TImageThread;
class TWListBox;

// The preview pane (TFSample): the "Location" tab lists the shown entry's path level by level,
// the "PreView" tab shows its picture or the start of its text, loaded on one idle-priority
// thread at a time; a selection made meanwhile is loaded when that load ends.
class TFSample : public QWidget {
  Q_OBJECT
 public:
  explicit TFSample(QWidget* parent = nullptr);
  ~TFSample() override;

  // ShowFile: called on every change of the result list's current entry.
  void ShowFile(const std::string& path);
  std::string GetLocationPath() const;

  // The loads' inputs: the plug-ins and their masks (copied per load), the background.
  void SetPlugins(SpiPlugins plugins, std::vector<std::string> masks);
  void SetBackground(QColor backColor, bool autoBackColor);

  TWListBox* LocationList() const { return locationList_; }
  QTabWidget* PageControl1() const { return pageControl1_; }
  QWidget* PaintBox1() const { return paintBox1_; }
  const QImage& KeptPicture() const { return keptPicture_; }
  bool LoaderRunning() const { return loader_ != nullptr; }
  const std::string& ShownPath() const { return shownPath_; }

  // Test hook: runs on each loader thread before it loads.
  std::function<void()> beforeEachLoad;

 signals:
  // A load has ended and its result is shown (the PreView tab when it painted).
  void loaderDone();

 private:
  void LoaderDone();
  void StartLoader(const std::string& path);
  void PaintPreview(QWidget* surface);

  QTabWidget* pageControl1_ = nullptr;
  TWListBox* locationList_ = nullptr;
  QWidget* paintBox1_ = nullptr;
  TImageThread* loader_ = nullptr;
  std::string shownPath_;
  std::string requestedPath_;
  QImage keptPicture_;
  QColor backColor_;
  bool autoBackColor_ = true;
  SpiPlugins plugins_;
  std::vector<std::string> masks_;
};

}  // namespace hopp
