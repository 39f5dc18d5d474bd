// A drop target for the drag-out test: a window without frame at the geometry given on the
// command line that accepts file drags and writes the text/uri-list bytes of each drop to the
// file given, replacing it whole.
// Usage: drop_probe OUTPUT X Y WIDTH HEIGHT
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSaveFile>
#include <QWidget>
#include <cstdio>

namespace {

class DropTarget : public QWidget {
 public:
  explicit DropTarget(QString output) : output_(std::move(output)) {
    setAcceptDrops(true);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::darkGreen);
    setPalette(p);
  }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat("text/uri-list")) event->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
  void dropEvent(QDropEvent* event) override {
    QSaveFile file(output_);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(event->mimeData()->data("text/uri-list"));
      file.commit();
    }
    event->acceptProposedAction();
  }

 private:
  QString output_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc != 6) {
    std::fprintf(stderr, "usage: drop_probe OUTPUT X Y WIDTH HEIGHT\n");
    return 2;
  }
  DropTarget target(QString::fromLocal8Bit(argv[1]));
  target.setWindowFlags(Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint |
                        Qt::WindowStaysOnTopHint);
  target.setGeometry(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
  target.show();
  return app.exec();
}
