#include "preview/image_thread_qt.h"

#include <exception>

namespace hopp {

TImageThread::TImageThread(PreviewRequest request, QObject* parent)
    : QThread(parent), request_(std::move(request)) {}

TImageThread::~TImageThread() {
  RequestStop();
  wait();
}

void TImageThread::run() {
  try {
    if (beforeLoad) beforeLoad();
    ThrowIfStopped(&stop_);
    result_ = LoadPreview(request_, &stop_);
    ThrowIfStopped(&stop_);
    // In the format the window paints in, so that each repaint is a plain copy, not a
    // conversion on the UI thread.
    if (!result_.kept.isNull()) result_.kept.convertTo(QImage::Format_RGB32);
  } catch (const LoadCancelled&) {
    cancelled_ = true;
    result_ = {};
  } catch (const std::exception& e) {
    // Anything else inside the loader (out of memory, say) ends it without a picture.
    result_ = {};
    result_.error = e.what();
  }
}

}  // namespace hopp
