#pragma once
#include <QListWidget>
#include <string>
#include <vector>

namespace hopp {

// The Location tab's list (TWListBox): one line per level of a path, indented per level, each
// with its theme icon. The wheel moves the selection one line per step; Enter or a double
// click opens the chosen level, Shift+Enter the folder above it.
class TWListBox : public QListWidget {
  Q_OBJECT
 public:
  explicit TWListBox(QWidget* parent = nullptr);

  // FillLocation: the lines of `path`, the last one selected.
  void FillLocation(const std::string& path);
  // GetLocationPath: the chosen level's path, empty when no line is chosen.
  std::string GetLocationPath() const;

 signals:
  void openRequested();
  void openUpperFolderRequested();

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::vector<std::string> lines_;
};

}  // namespace hopp
