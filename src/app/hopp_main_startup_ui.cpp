// THoppMain: the start-up sequence and the files saved at the end.
#include <QCloseEvent>
#include <QHeaderView>
#include <QSplitter>
#include <QStringList>
#include <QStyle>
#include <algorithm>

#include "app/file_actions_ui.h"
#include "app/hopp_main_ui.h"
#include "app/options_part_ui.h"
#include "app/preview_part_ui.h"
#include "app/program_end_ui.h"
#include "app/search_bar_ui.h"
#include "app/status_bar_ui.h"
#include "app/timer_safty_part_ui.h"
#include "app/tray_part_ui.h"
#include "app/window_index.h"
#include "app/window_placement_qt.h"
#include "app/window_presence_ui.h"
#include "base/errors.h"
#include "options/language_file.h"
#include "options/language_list.h"
#include "options/language_table.h"
#include "options/language_widgets_ui.h"
#include "options/options_dialog_ui.h"
#include "search/column_widths_qt.h"
#include "search/columns.h"
#include "search/day_format_locale.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/result_row_delegate_ui.h"
#include "search/search_box_ui.h"
#include "shell/data_folder.h"
#include "shell/desktop_entry.h"
#include "widgets/accessible_names_ui.h"

namespace hopp {
namespace {

// The client height that shows a whole page of `rows` rows with the bars around them.
int PageClientHeight(const TXpListView& list, int64_t rows, int barsHeight) {
  const int shown = static_cast<int>(std::clamp<int64_t>(rows + 1, 1, 1000));
  const int listHeight = 2 * list.frameWidth() + list.horizontalHeader()->sizeHint().height() +
                         shown * list.verticalHeader()->defaultSectionSize();
  return barsHeight + listHeight;
}

}  // namespace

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
  preview_->ApplySettings();
  PlaceOnScreen();
  actions_->BuildCommandMenu();
  FillEmptyDayFormatList(settings_, slots_.DefaultDayFormats());
  edit1_->setText(QString::fromStdString(settings_.SearchText));
  session_.RestoreSearchText(settings_.SearchText);
  try {
    words_.Load(WordListFilePath(dataFolder_));
  } catch (const UserError& e) {
    ReportError(e.what());
  }
  actions_->BuildSendToMenu();
  // Without a notification area Qt would wait for an X11 one, and under Wayland warn on standard
  // error that it cannot; the icon comes with the area (TrayPart).
  if (tray_->WithoutTray())
    presence_->ApplyTrayAvailability(false);
  else
    tray_->ShowTrayIcon();
  timerSafty_->Arm();
  tray_->RefreshRecent();  // so that the first opening of the tray menu has its items
  index_->RebuildWithoutSearch(std::move(afterFirstRebuild));
}

void THoppMain::ApplySettings() {
  session_.SetListUpCount(settings_.ListUpCount);
  rowTexts_.captions = {slots_.FileName, slots_.Path, slots_.Date, slots_.Size, slots_.Kind};
  rowTexts_.useReverseDirectory = settings_.UseReverseDirectory;
  rowTexts_.dayFormat = settings_.DayFormat;
  rowTexts_.dayLocale = EnvironmentDayLocale();
  setWindowFlag(Qt::WindowStaysOnTopHint, presence_->StayOnTopOfMode());
  menus_.NDontHide->setChecked(settings_.DontHide);
  edit1_->SetDontHide(settings_.DontHide);
}

void THoppMain::ApplyLanguage() {
  const std::vector<std::string> folders = LanguageFolders(dataFolder_, ExecutableFolder());
  const std::string path =
      StartLanguageFile(settings_.LangFile, settings_.LangFileStored, folders, MessageLocales());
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
  RenameAfterCaptions(*this);
  panel1_->BProperty()->setToolTip(panel1_->BProperty()->accessibleName());
  options_->Form2()->ApplyLanguage(*language);
  rebuilder_->SetTexts({slots_.GettingFileList, slots_.FileListComplete});
}

void THoppMain::BuildColumns() {
  std::vector<ColumnSpec> columns =
      hopp::BuildColumns(settings_.UseListNames, settings_.ListViewColumns, rowTexts_.captions);
  // Without widths of the user's, the Date column follows the font, so no date is cut.
  const auto& stored = settings_.ListViewColumnsStored;
  if (std::none_of(stored.begin(), stored.end(), [](bool s) { return s; })) {
    const int insets = XpRowLayout::kTextInset + XpRowLayout::kTextRightGap + 4;
    for (ColumnSpec& column : columns)
      if (column.caption == rowTexts_.captions.date)
        column.width =
            std::max(column.width, FittedDateColumnWidth(list_->fontMetrics(), rowTexts_, insets));
  }
  model_->SetColumns(std::move(columns));
  list_->SetColumnWidths(model_->Columns());
}

void THoppMain::PlaceOnScreen() {
  // With no size of the user's, the window opens wide enough for its columns and tall enough for
  // a page of rows, as far as the screen allows.
  int columnsWidth = 0;
  for (int c = 0; c < model_->columnCount(); ++c) columnsWidth += list_->columnWidth(c);
  const int scrollBar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int chrome = 2 * list_->frameWidth() + scrollBar + 2;
  const int bars = panel1_->minimumHeight() + statusBar_->minimumHeight();  // fixed heights
  const QSize defaultSize(columnsWidth + chrome + preview_->WidthBesideList(),
                          PageClientHeight(*list_, session_.ListUpCount(), bars));
  constexpr int kMinimumWidth = 200;
  const QSize minimum(kMinimumWidth, presence_->CollapsedHeight());
  // The window manager's frame is not known before the first show: a generous guess.
  const int titleBar =
      std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), fontMetrics().height() + 10);
  const QMargins frame(4, titleBar, 4, 4);
  const StoredGeometry stored = StoredGeometryOf(settings_);
  ScreenLayout layout = CurrentScreenLayout(frame, minimum, defaultSize);
  Placement placement = PlaceWindow(stored, layout);
  // Narrower than its columns, the list puts a scroll bar below the rows: the page needs that too.
  if (placement.geometry.width < defaultSize.width()) {
    layout.defaultHeight += scrollBar;
    placement = PlaceWindow(stored, layout);
  }
  const QRect placed = PlacedGeometry(placement);
  if (placed.isEmpty()) return;  // no screen to place it on
  // The position is the frame's, as pos() reports it, so that a save and a start do not move the
  // window by the height of its title bar each time.
  if (PlatformReportsWindowPositions()) move(placed.topLeft());
  resize(placed.size());
  presence_->HeightPlaced();
}

void THoppMain::StoreSettings() {
  settings_.SearchText = session_.State().SearchText;
  settings_.DontHide = menus_.NDontHide->isChecked();
  presence_->StayOnTopOfMode() = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
  if (PlatformReportsWindowPositions()) {  // else the position read stays as it was
    settings_.Left = pos().x();
    settings_.Top = pos().y();
    settings_.PositionStored = true;
  }
  settings_.Width = width();
  settings_.Height = presence_->IsCollapsed() ? presence_->FullClientHeight() : height();
  preview_->StoreSettings();
  settings_.ShownColumnWidths.clear();
  for (int c = 0; c < model_->columnCount(); ++c)
    settings_.ShownColumnWidths.push_back(list_->StoredColumnWidth(c));
}

QString THoppMain::SaveFiles() {
  StoreSettings();
  // Each file on its own, so that one that cannot be written costs nothing of the other.
  QStringList errors;
  try {
    SaveSettings(settings_, SettingsFilePath(dataFolder_));
  } catch (const UserError& e) {
    errors << QString::fromStdString(e.what());
  }
  const std::string wordListPath = WordListFilePath(dataFolder_);
  try {
    try {
      EnsureFolder(dataFolder_);
    } catch (const UserError& e) {  // it names only the folder
      throw UserError("The file \"" + wordListPath + "\" could not be written: " + e.what());
    }
    words_.Save(wordListPath);
  } catch (const UserError& e) {
    errors << QString::fromStdString(e.what());
  }
  return errors.join("\n");
}

void THoppMain::closeEvent(QCloseEvent* event) {
  event->ignore();
  // Closing a window on screen only hides it, while a tray icon can call it back; without one
  // the close box is the way out.
  if (tray_->WithoutTray())
    end_->NQuitClick();
  else
    hide();
}

}  // namespace hopp
