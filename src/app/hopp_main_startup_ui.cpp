// THoppMain: the start-up sequence and the orderly end.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHeaderView>

#include "app/data_folder.h"
#include "app/hopp_main_ui.h"
#include "app/search_bar_ui.h"
#include "base/errors.h"
#include "options/language_file.h"
#include "options/language_list.h"
#include "options/language_table.h"
#include "options/language_widgets_ui.h"
#include "search/columns.h"
#include "search/day_format_locale.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/search_box_ui.h"
#include "tray/tray_icon_ui.h"

namespace hopp {

void THoppMain::FormCreate(std::function<void()> afterFirstRebuild) {
  try {
    std::vector<std::string> refused;
    settings_ = LoadSettings(SettingsFilePath(dataFolder_), refused);
    for (const std::string& message : refused) ReportError(QString::fromStdString(message));
  } catch (const UserError& e) {
    ReportError(e.what());  // the built-in settings stay
  }
  ApplyLanguage();
  ApplySettings();
  BuildColumns();
  BuildCommandMenu();
  FillEmptyDayFormatList(settings_, slots_.DefaultDayFormats());
  edit1_->setText(QString::fromStdString(settings_.SearchText));
  session_.RestoreSearchText(settings_.SearchText);
  try {
    words_.Load(WordListFilePath(dataFolder_));
  } catch (const UserError& e) {
    ReportError(e.what());
  }
  BuildSendToMenu();
  tray_->ShowTrayIcon();
  StartRebuild(false, std::move(afterFirstRebuild));
}

void THoppMain::ApplySettings() {
  session_.SetListUpCount(settings_.ListUpCount);
  rowTexts_.captions = {slots_.FileName, slots_.Path, slots_.Date, slots_.Size, slots_.Kind};
  rowTexts_.useReverseDirectory = settings_.UseReverseDirectory;
  rowTexts_.dayFormat = settings_.DayFormat;
  rowTexts_.dayLocale = EnvironmentDayLocale();
  // The position is the frame's, as pos() reports it, so that a save and a start do not move the
  // window by the height of its title bar each time.
  move(settings_.Left, settings_.Top);
  resize(settings_.Width, settings_.Height);
  setWindowFlag(Qt::WindowStaysOnTopHint, settings_.StayOnTop);
  menus_.NDontHide->setChecked(settings_.DontHide);
  edit1_->SetDontHide(settings_.DontHide);
}

void THoppMain::ApplyLanguage() {
  const std::vector<std::string> folders = LanguageFolders(dataFolder_, ExecutableFolder());
  const std::string path = FindLanguageFile(settings_.LangFile, folders);
  if (path.empty()) return;  // no language file: the built-in texts stay
  std::optional<LanguageFile> language;
  try {
    language = LanguageFile::Load(path);
  } catch (const UserError& e) {
    ReportError(e.what());
  }
  if (!language) return;
  ApplyLanguageToSlots(*language, slots_);
  ApplyLanguageToWidgets(*language, MainWindowLanguageRows(), *this);
  rebuilder_->SetTexts({slots_.GettingFileList, slots_.FileListComplete});
}

void THoppMain::BuildColumns() {
  model_->SetColumns(
      hopp::BuildColumns(settings_.UseListNames, settings_.ListViewColumns, rowTexts_.captions));
  list_->SetColumnWidths(model_->Columns());
}

void THoppMain::StoreSettings() {
  settings_.SearchText = session_.State().SearchText;
  settings_.DontHide = menus_.NDontHide->isChecked();
  settings_.StayOnTop = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  settings_.Left = pos().x();
  settings_.Top = pos().y();
  settings_.Width = width();
  settings_.Height = IsCollapsed() ? fullClientHeight_ : height();
  settings_.ShownColumnWidths.clear();
  for (int c = 0; c < model_->columnCount(); ++c)
    settings_.ShownColumnWidths.push_back(list_->columnWidth(c));
}

bool THoppMain::SaveFiles() {
  StoreSettings();
  try {
    SaveSettings(settings_, SettingsFilePath(dataFolder_));
    EnsureFolder(dataFolder_);
    words_.Save(WordListFilePath(dataFolder_));
  } catch (const UserError& e) {
    ReportError(e.what());
    return false;
  }
  return true;
}

bool THoppMain::SaveAndEnd() {
  if (!SaveFiles()) return false;
  tray_->HideTrayIcon();
  return true;
}

void THoppMain::closeEvent(QCloseEvent* event) {
  // Closing a window on screen only hides it; the program ends through "Quit".
  event->ignore();
  hide();
}

void THoppMain::NQuitClick() {
  hide();
  if (SaveAndEnd()) QCoreApplication::quit();
}

}  // namespace hopp
