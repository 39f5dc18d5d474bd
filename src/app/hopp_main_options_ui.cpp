// The options dialog's wiring: opening it and what OK changes in the window.
#include <QMessageBox>
#include <QProgressDialog>
#include <filesystem>

#include "app/file_actions_ui.h"
#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/timer_safty_part_ui.h"
#include "app/window_index.h"
#include "base/errors.h"
#include "options/autostart_entry.h"
#include "options/language_list.h"
#include "options/options_dialog_ui.h"
#include "options/settings.h"
#include "preview/preview_pane_ui.h"
#include "preview/spi_host.h"
#include "preview/spi_property_ui.h"
#include "search/names_merge.h"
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
  form2_->loadedPlugins = [this] { return preview_->Plugins(); };
  TFSPIproperty* plugins = form2_->SpiFrame();
  plugins->loadedPlugins = [this] { return preview_->Plugins(); };
  plugins->searchPlugins = [this](const std::string& folder) { preview_->SearchPlugins(folder); };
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
  if (namesMerge_ && !namesMerge_->Delivered()) return;  // one at a time
  auto* progress =
      new QProgressDialog("Adding all file names to the completion list...", QString(), 0, 0,
                          form2_->isVisible() ? static_cast<QWidget*>(form2_) : this);
  progress->setWindowTitle("Hopp");
  progress->setMinimumDuration(300);
  progress->setWindowModality(Qt::NonModal);  // the lists stay usable meanwhile
  namesMerge_ =
      std::make_unique<NamesMerge>(words_, session_.NewestIndex(), UiPost(), [this, progress] {
        progress->deleteLater();
        emit namesAdded();
      });
}

void THoppMain::NPropertyClick() {
  if (form2_->isVisible()) return;
  ShowWindow();
  const Settings before = settings_;
  if (!form2_->Open()) return;
  OptionsStored(before);
}

void THoppMain::OptionsStored(const Settings& before) {
  timerSafty_->Arm();
  actions_->BuildCommandMenu();
  session_.SetListUpCount(settings_.ListUpCount);
  rowTexts_.useReverseDirectory = settings_.UseReverseDirectory;
  rowTexts_.dayFormat = settings_.DayFormat;
  if (form2_->FileListChanged())
    BuildColumns();  // new columns: the rows are filled anew
  else
    model_->RefreshShownRows();
  preview_->OptionsStored(before);
  if (settings_.WatchChanges != before.WatchChanges) index_->FollowChanges();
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
  const uint64_t startedBefore = index_->RebuildsStarted();
  connect(this, &THoppMain::rebuildStarted, &box, [&box] { box.done(QMessageBox::No); });
  if (box.exec() == QMessageBox::Yes && index_->RebuildsStarted() == startedBefore)
    index_->BScanClick();
}

}  // namespace hopp
