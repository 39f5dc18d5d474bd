/*
 * Connects the options dialog to the window's parts through callbacks and carries accepted
 * settings into those parts. On OK, the settings as they were are compared with the new ones, the
 * parts are updated, the file is saved, and a rebuild is offered last if the folders changed. A
 * language switch and the merge of file names act at once, without waiting for OK. Rebuild starts
 * are counted, so that a question left open does not lead to a second rebuild.
 */
#include "app/options_part_ui.h"

#include <QMessageBox>
#include <QProgressDialog>
#include <filesystem>

#include "app/file_actions_ui.h"
#include "app/preview_part_ui.h"
#include "app/timer_safty_part_ui.h"
#include "base/errors.h"
#include "index/rebuild.h"
#include "options/autostart_entry.h"
#include "options/language_list.h"
#include "options/language_slots.h"
#include "options/options_dialog_ui.h"
#include "options/settings.h"
#include "options/settings_changes.h"
#include "preview/spi_property_ui.h"
#include "search/names_merge.h"
#include "search/row_text.h"
#include "search/search_session.h"
#include "shell/data_folder.h"

namespace hopp {

OptionsPart::OptionsPart(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {
  BuildDialog();
}

// Defined here, where NamesMerge is a complete type: the header only declares it, and unique_ptr
// needs the full type to delete it.
OptionsPart::~OptionsPart() = default;

void OptionsPart::BuildDialog() {
  form2_ = new TForm2(parts_.settings, parts_.specialFolders, parts_.window);
  form2_->showMessage = parts_.reportError;
  form2_->autostartEntryPath = AutostartEntryPath(ConfigHomeFolder());
  form2_->autostartExecutable = ExecutablePath();
  form2_->resetWordList = [this] { parts_.words.Clear(); };
  form2_->addAllFileNames = [this] { AddAllFileNamesClick(); };
  form2_->languageFolders = [this] {
    return LanguageFolders(parts_.dataFolder, ExecutableFolder());
  };
  form2_->switchLanguage = [this](const std::string& path) { SwitchLanguage(path); };
  form2_->loadedPlugins = [this] { return parts_.preview.Plugins(); };
  TFSPIproperty* plugins = form2_->SpiFrame();
  plugins->loadedPlugins = [this] { return parts_.preview.Plugins(); };
  plugins->searchPlugins = [this](const std::string& folder) {
    parts_.preview.SearchPlugins(folder);
  };
  plugins->startFolder = QString::fromStdString(parts_.dataFolder);
  // The texts are looked up at each call, so a language switched while the dialog is open is
  // followed. A name outside these four comes back unchanged.
  form2_->columnCaption = [this](const std::string& name) {
    const LanguageSlots& texts = parts_.texts;
    if (name == "Path") return texts.Path;
    if (name == "Size") return texts.Size;
    if (name == "Kind") return texts.Kind;
    if (name == "Date") return texts.Date;
    return name;
  };
}

void OptionsPart::SwitchLanguage(const std::string& path) {
  Settings& settings = parts_.settings;
  // Only the file name is kept, so "/a/b/x.lng" is stored as "x.lng". It must be set before
  // applyLanguage, which works from the settings.
  settings.LangFile = std::filesystem::path(path).filename().string();
  settings.LangFileStored = true;
  // Taken before applyLanguage replaces the texts: the caption can be translated only by comparing
  // the old texts with the new ones.
  const IndexRebuilder::Texts before = parts_.rebuilder.GetTexts();
  parts_.applyLanguage();
  // What the window shows outside its widgets' captions follows the new language at once, not
  // at the next search or rebuild.
  if (!parts_.captionNamesRow())
    parts_.view.SetCaption(RetranslatedCaption(parts_.window->windowTitle().toStdString(), before,
                                               parts_.rebuilder.GetTexts()));
  parts_.view.UpdateStatusBar();
  if (parts_.rebuilder.Running()) parts_.view.SetTrayReady(false);
  // The shown headers keep their texts until the columns are rebuilt (OK after the reset).
  const LanguageSlots& texts = parts_.texts;
  parts_.rowTexts.captions = {texts.FileName, texts.Path, texts.Date, texts.Size, texts.Kind};
}

void OptionsPart::AddAllFileNamesClick() {
  if (namesMerge_ && !namesMerge_->Delivered()) return;  // one at a time
  // The empty button text leaves out the cancel button, and the range 0 to 0 shows a busy bar
  // without a percentage. The parent is the options dialog while that is open, otherwise the
  // window.
  auto* progress =
      new QProgressDialog("Adding all file names to the completion list...", QString(), 0, 0,
                          form2_->isVisible() ? static_cast<QWidget*>(form2_) : parts_.window);
  progress->setWindowTitle("Hopp");
  progress->setMinimumDuration(300);
  progress->setWindowModality(Qt::NonModal);  // the lists stay usable meanwhile
  // Assigning here destroys the previous merge, which the check above allows only once it has
  // delivered its list.
  namesMerge_ = std::make_unique<NamesMerge>(parts_.words, parts_.session.NewestIndex(),
                                             parts_.post, [this, progress] {
                                               progress->deleteLater();
                                               emit namesAdded();
                                             });
}

void OptionsPart::NPropertyClick() {
  if (form2_->isVisible()) return;
  parts_.show();
  // A full copy, because parts_.settings is a reference to the live settings that the dialog
  // edits. Without it there would be nothing to compare after OK.
  const Settings before = parts_.settings;
  if (!form2_->Open()) return;
  OptionsStored(before);
}

void OptionsPart::OptionsStored(const Settings& before) {
  const Settings& settings = parts_.settings;
  const SettingsChanges changes = ChangesBetween(before, settings);
  parts_.timer.Arm();
  parts_.actions.BuildCommandMenu();
  parts_.session.SetListUpCount(settings.ListUpCount);
  // The row texts are set before applyColumns, which fills or redraws the rows from them.
  parts_.rowTexts.useReverseDirectory = settings.UseReverseDirectory;
  parts_.rowTexts.dayFormat = settings.DayFormat;
  parts_.applyColumns(form2_->FileListChanged());
  parts_.preview.OptionsStored(before);
  if (changes.watchChanges) parts_.followChanges();
  // Saved now, not only at exit, so that the edits survive a crash or a power cut.
  parts_.storeSettings();
  try {
    SaveSettings(settings, SettingsFilePath(parts_.dataFolder));
  } catch (const UserError& e) {
    // A failed save is only reported: the new settings stay in force for this run, and the rebuild
    // question below still follows.
    parts_.reportError(e.what());
  }
  if (changes.scanTargets) AskToRebuildForNewTargets();
}

void OptionsPart::AskToRebuildForNewTargets() {
  QMessageBox box(QMessageBox::Question, "Hopp",
                  "The folders to search have changed. Rebuild the file list now?",
                  QMessageBox::Yes | QMessageBox::No, parts_.window);
  // exec() runs an event loop, so a rebuild can start while the question is open. If the count was
  // 3 and is 4 afterwards, even a "Yes" starts no second rebuild.
  const uint64_t startedBefore = rebuildsStarted_;
  question_ = &box;
  const int answer = box.exec();
  // The box lives on this stack frame, so the pointer must be cleared before the function returns,
  // or RebuildStarted would use a dead object.
  question_ = nullptr;
  if (answer == QMessageBox::Yes && rebuildsStarted_ == startedBefore) parts_.rebuild();
}

void OptionsPart::RebuildStarted() {
  ++rebuildsStarted_;
  // It reads the new folders: it answers the rebuild question.
  if (question_) question_->done(QMessageBox::No);
}

}  // namespace hopp
