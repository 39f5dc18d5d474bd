// THoppMain: the live index, which keeps the list up to date with the disk between rebuilds.
#include "app/hopp_main_ui.h"
#include "app/rebuild_request.h"
#include "app/status_bar_ui.h"
#include "base/errors.h"
#include "options/options_dialog_ui.h"

namespace hopp {

void THoppMain::FollowChanges() {
  if (!settings_.WatchChanges) {
    liveIndex_.reset();
    WatchStatusChanged({});
    return;
  }
  if (!liveIndex_) {
    try {
      liveIndex_ = std::make_unique<LiveIndex>(
          kinds_, LiveIndex::Options{},
          [this](std::function<void()> task) {
            QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
          },
          [this](std::shared_ptr<FileIndex> index, uint64_t generation) {
            LiveIndexUpdated(std::move(index), generation);
          },
          [this](const WatchStatus& status) { WatchStatusChanged(status); });
    } catch (const UserError& e) {
      ReportError(e.what());
      return;
    }
  }
  liveIndex_->SetBase(session_.SharedIndex(), liveRules_, indexGeneration_);
}

void THoppMain::LiveIndexUpdated(std::shared_ptr<FileIndex> index, uint64_t generation) {
  if (generation != indexGeneration_ || !liveIndex_) return;  // a rebuild's index came meanwhile
  session_.UpdateIndex(std::move(index));
  PublishIndex();  // announced only while hits are shown, and hopp-find wants it at once
  UpdateStatusBar();
}

void THoppMain::WatchStatusChanged(const WatchStatus& status) {
  const std::string notice = WatchNotice(status);
  if (notice == watchNotice_) return;
  watchNotice_ = notice;
  form2_->SetWatchNotice(QString::fromStdString(notice));
  UpdateStatusBar();
}

}  // namespace hopp
