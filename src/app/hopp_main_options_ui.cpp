// The options dialog's wiring: opening it and what OK changes in the window.
#include <QMessageBox>
#include <QProgressDialog>
#include <filesystem>
#include <thread>

#include "app/hopp_main_ui.h"
#include "base/errors.h"
#include "options/autostart_entry.h"
#include "options/language_list.h"
#include "options/options_dialog_ui.h"
#include "options/settings.h"
#include "preview/preview_pane_ui.h"
#include "preview/spi_host.h"
#include "preview/spi_property_ui.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "shell/data_folder.h"
#include "widgets/colour_qt.h"

namespace hopp {
namespace {

bool ScanTargetsChanged(const Settings& before, const Settings& after) {
  return before.DirList != after.DirList || before.ScanMyDocument != after.ScanMyDocument ||
         before.ScanDeskTop != after.ScanDeskTop || before.IgnoreSystem != after.IgnoreSystem ||
         before.ScanOnlyFolder != after.ScanOnlyFolder;
}

}  // namespace

void THoppMain::BuildOptionsDialog() {
  form2_ = new TForm2(settings_, specialFolders_, this);
  form2_->showMessage = [this](const QString& message) { ReportError(message); };
  form2_->autostartEntryPath = AutostartEntryPath(ConfigHomeFolder());
  form2_->autostartExecutable = ExecutablePath();
  form2_->resetWordList = [this] { words_.Clear(); };
  form2_->addAllFileNames = [this] { AddAllFileNamesClick(); };
  form2_->languageFolders = [this] { return LanguageFolders(dataFolder_, ExecutableFolder()); };
  form2_->switchLanguage = [this](const std::string& path) {
    settings_.LangFile = std::filesystem::path(path).filename().string();
    settings_.LangFileStored = true;
    const IndexRebuilder::Texts before = rebuilder_->GetTexts();
    ApplyLanguage();
    ShowTextsOfLanguage(before);
    // The shown headers keep their texts until the columns are rebuilt (OK after the reset).
    rowTexts_.captions = {slots_.FileName, slots_.Path, slots_.Date, slots_.Size, slots_.Kind};
  };
  form2_->loadedPlugins = [this] { return spis1_->plugins(); };
  TFSPIproperty* plugins = form2_->SpiFrame();
  plugins->loadedPlugins = [this] { return spis1_->plugins(); };
  plugins->searchPlugins = [this](const std::string& folder) { SearchPlugins(folder); };
  plugins->startFolder = QString::fromStdString(dataFolder_);
  form2_->columnCaption = [this](const std::string& name) {
    if (name == "Path") return slots_.Path;
    if (name == "Size") return slots_.Size;
    if (name == "Kind") return slots_.Kind;
    if (name == "Date") return slots_.Date;
    return name;
  };
}

// What the window shows outside its widgets' captions follows a new language at once, not at
// the next search or rebuild.
void THoppMain::ShowTextsOfLanguage(const IndexRebuilder::Texts& before) {
  if (!captionNamesRow_)
    SetCaption(RetranslatedCaption(windowTitle().toStdString(), before, rebuilder_->GetTexts()));
  UpdateStatusBar();
  if (rebuilder_->Running()) SetTrayReady(false);
}

void THoppMain::AddAllFileNamesClick() {
  if (addingNames_) return;  // one at a time
  addingNames_ = true;
  auto* progress =
      new QProgressDialog("Adding all file names to the completion list...", QString(), 0, 0,
                          form2_->isVisible() ? static_cast<QWidget*>(form2_) : this);
  progress->setWindowTitle("Hopp");
  progress->setMinimumDuration(300);
  progress->setWindowModality(Qt::NonModal);  // the lists stay usable meanwhile
  // The merge of a million names runs on a copy made there; the list stays in use here, and
  // what changes it meanwhile is replayed onto the merged one.
  auto merged = std::make_shared<WordList>();
  std::thread([live = liveWindow_, merged, snapshot = words_.BeginMerge(),
               index = session_.NewestIndex(), progress]() mutable {
    merged->StartFrom(*snapshot);
    merged->AddAllFileNames([&index](const WordList::NameSink& sink) {
      for (uint32_t entry = 0; entry < index->size(); ++entry) sink(index->Name(entry));
    });
    const std::lock_guard hold(live->lock);
    THoppMain* window = live->window;
    if (!window) return;  // the window went meanwhile (the program ends)
    QMetaObject::invokeMethod(
        window,
        [window, merged = std::move(merged), snapshot = std::move(snapshot), progress]() mutable {
          window->words_.FinishMerge(*merged);
          window->addingNames_ = false;
          progress->deleteLater();
          // The old entries are freed off this thread: a million strings take a while.
          std::thread([old = std::move(merged), held = std::move(snapshot)] {}).detach();
          emit window->namesAdded();
        },
        Qt::QueuedConnection);
  }).detach();
}

void THoppMain::NPropertyClick() {
  if (form2_->isVisible()) return;
  ShowWindow();
  const Settings before = settings_;
  if (!form2_->Open()) return;
  OptionsStored(before);
}

void THoppMain::OptionsStored(const Settings& before) {
  ArmReloadTimer();
  BuildCommandMenu();
  session_.SetListUpCount(settings_.ListUpCount);
  rowTexts_.useReverseDirectory = settings_.UseReverseDirectory;
  rowTexts_.dayFormat = settings_.DayFormat;
  if (form2_->FileListChanged())
    BuildColumns();  // new columns: the rows are filled anew
  else
    model_->RefreshShownRows();
  fsample_->SetBackground(ColourFromSetting(settings_.BackColor), settings_.AutoBackColor);
  if (settings_.PreViewPos != before.PreViewPos && !fsample_->isHidden()) ShowPreviewPane();
  if (settings_.WatchChanges != before.WatchChanges) FollowChanges();
  // Saved now, not only at exit, so that the edits survive a crash or a power cut.
  StoreSettings();
  try {
    SaveSettings(settings_, SettingsFilePath(dataFolder_));
  } catch (const UserError& e) {
    ReportError(e.what());
  }
  if (ScanTargetsChanged(before, settings_)) AskToRebuildForNewTargets();
}

void THoppMain::AskToRebuildForNewTargets() {
  QMessageBox box(QMessageBox::Question, "Hopp",
                  "The folders to search have changed. Rebuild the file list now?",
                  QMessageBox::Yes | QMessageBox::No, this);
  // A rebuild started from now on reads the new folders: it answers the question.
  const uint64_t startedBefore = rebuildsStarted_;
  connect(this, &THoppMain::rebuildStarted, &box, [&box] { box.done(QMessageBox::No); });
  if (box.exec() == QMessageBox::Yes && rebuildsStarted_ == startedBefore) BScanClick();
}

}  // namespace hopp
