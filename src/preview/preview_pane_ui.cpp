#include "preview/preview_pane_ui.h"

#include <QPainter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "preview/image_thread_qt.h"
#include "preview/location_list_ui.h"
#include "widgets/accessible_names_ui.h"

namespace hopp {
namespace {

// The PreView tab's surface: it asks the pane to paint it.
class PaintBox : public QWidget {
 public:
  PaintBox(std::function<void(QWidget*)> paint, QWidget* parent)
      : QWidget(parent), paint_(std::move(paint)) {
    setObjectName("PaintBox1");
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override { paint_(this); }

 private:
  std::function<void(QWidget*)> paint_;
};

// A page of the tab control, named so that a language file finds its tab.
QWidget* TabSheet(const char* name, QWidget* content) {
  auto* page = new QWidget;
  page->setObjectName(name);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(content);
  return page;
}

// A loader's thread still winds down after `finished`, and at idle priority on a busy machine
// that can take a while: it is deleted once it has ended, never waited for on the UI thread.
void DeleteWhenEnded(TImageThread* thread) {
  if (thread->isFinished()) {
    thread->deleteLater();
    return;
  }
  QTimer::singleShot(5, thread, [thread] { DeleteWhenEnded(thread); });
}

}  // namespace

TFSample::TFSample(QWidget* parent) : QWidget(parent) {
  setObjectName("FSample");
  pageControl1_ = new QTabWidget(this);
  pageControl1_->setObjectName("PageControl1");
  locationList_ = new TWListBox;
  paintBox1_ = new PaintBox([this](QWidget* surface) { PaintPreview(surface); }, nullptr);
  QWidget* locationPage = TabSheet("TabSheet1", locationList_);
  pageControl1_->addTab(locationPage, "Location");
  pageControl1_->addTab(TabSheet("TabSheet2", paintBox1_), "PreView");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pageControl1_);
  pageControl1_->setCurrentIndex(0);
  NameAfter(*locationList_, *locationPage);
  backColor_ = palette().color(QPalette::Base);
  keptPicture_ = QImage(1, 1, QImage::Format_RGB888);
  keptPicture_.fill(backColor_);
  resize(283, 162);
}

TFSample::~TFSample() {
  if (loader_) {
    loader_->disconnect(this);
    delete loader_;  // stops it and waits; it never waits for this thread
  }
}

void TFSample::SetPlugins(SpiPlugins plugins, std::vector<std::string> masks) {
  plugins_ = std::move(plugins);
  masks_ = std::move(masks);
}

void TFSample::SetBackground(QColor backColor, bool autoBackColor) {
  backColor_ = backColor;
  autoBackColor_ = autoBackColor;
  paintBox1_->update();
}

void TFSample::ShowFile(const std::string& path) {
  if (!isVisible() || width() == 0 || path == shownPath_) return;
  requestedPath_ = path;
  locationList_->FillLocation(path);
  shownPath_ = path;
  if (loader_) {
    loader_->RequestStop();  // LoaderDone starts the latest request
    return;
  }
  StartLoader(path);
}

void TFSample::StartLoader(const std::string& path) {
  // The page shown now gives the box: a hidden tab page keeps the size it had when last shown.
  const QSize box = pageControl1_->currentWidget()->size();
  PreviewRequest request{path,   box.width(), box.height(), paintBox1_->devicePixelRatioF(),
                         masks_, plugins_};
  loader_ = new TImageThread(std::move(request), this);
  loader_->beforeLoad = beforeEachLoad;
  connect(loader_, &QThread::finished, this, &TFSample::LoaderDone);
  loader_->start(QThread::IdlePriority);
}

void TFSample::LoaderDone() {
  TImageThread* done = loader_;
  loader_ = nullptr;
  const PreviewResult& result = done->Result();
  const bool painted = !done->Cancelled() && result.kind == PreviewResult::Kind::Painted;
  if (!done->Cancelled() && result.kind != PreviewResult::Kind::Failed) {
    keptPicture_ = result.kept;
    paintBox1_->update();
  }
  pageControl1_->setCurrentIndex(painted ? 1 : 0);
  shownPath_ = done->Cancelled() ? std::string() : done->Request().path;
  DeleteWhenEnded(done);
  emit loaderDone();
  if (requestedPath_ != shownPath_) ShowFile(requestedPath_);
}

void TFSample::PaintPreview(QWidget* surface) {
  QPainter painter(surface);
  const QColor back =
      autoBackColor_ && !keptPicture_.isNull() ? keptPicture_.pixelColor(0, 0) : backColor_;
  painter.fillRect(surface->rect(), back);
  const QSize kept = keptPicture_.deviceIndependentSize().toSize();
  painter.drawImage((surface->width() - kept.width()) / 2, (surface->height() - kept.height()) / 2,
                    keptPicture_);
}

std::string TFSample::GetLocationPath() const {
  return locationList_->GetLocationPath();
}

}  // namespace hopp
