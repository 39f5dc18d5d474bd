#include "options/options_dialog_ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "actions/command_editor_rows.h"
#include "actions/ext_frame_ui.h"
#include "actions/form_text_ui.h"
#include "base/errors.h"
#include "options/autostart_entry.h"
#include "options/language_file.h"
#include "options/language_list.h"
#include "options/language_widgets_ui.h"
#include "options/option_controls.h"
#include "options/page_scroll_area_ui.h"
#include "options/spin_field_ui.h"
#include "preview/spi_property_ui.h"
#include "search/day_format.h"
#include "search/day_format_locale.h"
#include "shell/memory_status.h"
#include "widgets/accessible_names_ui.h"
#include "widgets/wrapping_tab_bar_ui.h"

namespace hopp {
namespace {

// The names the File List page can show. FillFileListPage drops other names and lists the unused
// ones in this order.
const std::vector<std::string> kFileListNames{"Path", "Size", "Kind", "Date"};
// What Reset writes to the settings. "FileName" is not in kFileListNames, so the page shows the
// other four and no item for it.
const std::vector<std::string> kResetListNames{"FileName", "Path", "Size", "Kind", "Date"};

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Returns the widget with its own type, so it can be created, named and assigned or passed on in
// one expression. The object name is what Check and Spin search for later.
template <typename W>
W* Named(W* widget, const char* objectName) {
  widget->setObjectName(objectName);
  return widget;
}

QLabel* Label(const char* objectName, const QString& text, QWidget* parent) {
  return Named(new QLabel(text, parent), objectName);
}

// A label that names the control beside it, for assistive technology too.
QLabel* LabelOf(QWidget* control, const char* objectName, const QString& text) {
  QLabel* label = Label(objectName, text, control->parentWidget());
  if (qobject_cast<QAbstractItemView*>(control))
    NameAfter(*control, *label);  // a list reads only its own name
  else
    label->setBuddy(control);
  return label;
}

// Long captions (and their translations) wrap rather than widen the dialog.
QLabel* Wrapped(QLabel* label) {
  label->setWordWrap(true);
  return label;
}

QCheckBox* CheckBox(const char* objectName, const QString& text, QWidget* parent) {
  return Named(new QCheckBox(text, parent), objectName);
}

QPushButton* Button(const char* objectName, const QString& text, QWidget* parent) {
  return Named(new QPushButton(text, parent), objectName);
}

// A "..." button, which says what it does in its hint and to assistive technology.
QPushButton* EllipsisButton(const char* objectName, const QString& does, QWidget* parent) {
  QPushButton* button = Button(objectName, "...", parent);
  button->setToolTip(does);
  button->setAccessibleName(does);
  return button;
}

// Collects the drop-down items only; text typed into the edit field is not among them.
QStringList ComboEntries(const QComboBox& combo) {
  QStringList entries;
  for (int i = 0; i < combo.count(); ++i) entries << combo.itemText(i);
  return entries;
}

// Items show the column's header and keep its internal name.
void FillList(QListWidget& list, const std::vector<std::string>& names,
              const std::function<std::string(const std::string&)>& caption) {
  list.clear();
  for (const std::string& name : names) {
    // Constructing the item with the list as parent appends it, and the list owns it from then on.
    // Without a caption hook the internal name is shown.
    auto* item = new QListWidgetItem(Q(caption ? caption(name) : name), &list);
    // UseListNames reads this role back, so the settings keep "Size" whatever header the item
    // shows.
    item->setData(Qt::UserRole, Q(name));
  }
}

// Returns an empty string when the user cancels, which Button1Click takes as nothing to add.
QString DefaultChooseFolder(QWidget* owner) {
  return QFileDialog::getExistingDirectory(
      owner, QString(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Runs the editor modally on the stack. nullopt means cancelled, which keeps that case apart from
// a text the user emptied on purpose and accepted.
std::optional<QString> DefaultEditFormatList(QWidget* owner, const QString& text) {
  TFormText editor(owner);
  editor.MemoText()->setPlainText(text);
  if (editor.exec() != QDialog::Accepted) return std::nullopt;
  return editor.MemoText()->toPlainText();
}

}  // namespace

TForm2::TForm2(Settings& settings, SpecialFolders& folders, QWidget* owner)
    : QDialog(owner), settings_(settings), folders_(folders) {
  setObjectName("TForm2");
  setWindowTitle("Hopp");
  setModal(true);
  chooseFolder = [this] { return DefaultChooseFolder(this); };
  editFormatList = [this](const QString& text) { return DefaultEditFormatList(this, text); };
  readMeminfo = [] { return MeminfoText(); };

  // The tabs wrap onto rows where the dialog is too narrow for one (a small screen, a large
  // font, a long translation): every page's tab stays in sight, none scrolls away.
  pages_ = Named(new WrappingTabWidget(this), "PageControl1");
  AddPage(BuildTargetDirPage(), "Target Directory");
  AddPage(BuildOptionPage(), "Options");
  AddPage(BuildTimerPage(), "Timer");
  AddPage(BuildWindowsPage(), "Windows");
  extFrame_ = new TExtFrame1(this);
  extFrame_->setProperty(kLanguageFrame, true);
  QWidget* commandPage = Named(new QWidget(this), "TSCommandline");
  (new QVBoxLayout(commandPage))->addWidget(extFrame_);
  AddPage(commandPage, "Command Line");
  NameAfter(*extFrame_->findChild<QTreeWidget*>("ListView1"), *commandPage);
  AddPage(BuildFileListPage(), "File List");
  AddPage(BuildPreViewPage(), "PreView");
  AddPage(BuildVersionPage(), "Version");
  connect(pages_, &QTabWidget::currentChanged, this, [this](int) {
    const QString page = pages_->currentWidget()->objectName();
    if (page == "TSOption") CDayFormatChange();
    if (page == "TSTimer") TSTimerShow();
    if (page == "TSWindows") TSWindowsShow();
  });

  QPushButton* ok = Button("BtnOk", "OK", this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TForm2::BtnOkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(ok, 0, Qt::AlignRight);
}

// Wraps the page so that it can scroll. The scroll area takes the page's name and the page gets
// "Body" appended: "TSTimer" names the scroll area and "TSTimerBody" the page inside it.
void TForm2::AddPage(QWidget* page, const QString& caption) {
  pages_->addTab(new PageScrollArea(page, pages_), caption);
}

// Widens the normal hint until the tab bar fits without scroll arrows. With margins of 9, a frame
// width of 1 and a tab bar of 600, allTabs is 9 + 600 + 2 + 9 = 620, so a hint of 500 becomes 620
// and one of 700 stays.
QSize TForm2::sizeHint() const {
  QSize hint = QDialog::sizeHint();
  const QMargins margins = layout()->contentsMargins();
  // Doubled because the frame takes its width on the left and on the right.
  const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, pages_);
  const int allTabs =
      margins.left() + pages_->tabBar()->sizeHint().width() + frame + margins.right();
  hint.setWidth(std::max(hint.width(), allTabs));
  return hint;
}

QWidget* TForm2::BuildTargetDirPage() {
  QWidget* page = Named(new QWidget(this), "TSTargetDir");
  auto* grid = new QGridLayout(page);
  mDir_ = Named(new QPlainTextEdit(page), "MDir");
  grid->addWidget(
      Wrapped(LabelOf(mDir_, "LTD1", "Target Directory(Exception Dir is Put \"-\" on Directory)")),
      0, 0, 1, 3);
  mDir_->setLineWrapMode(QPlainTextEdit::NoWrap);
  mDir_->setTabChangesFocus(true);  // a folder never holds a tab; Tab leaves the list
  grid->addWidget(mDir_, 1, 0, 1, 3);
  grid->addWidget(CheckBox("CScanMyDocument", "My Documents", page), 2, 0);
  grid->addWidget(CheckBox("CScanDesktop", "Desktop", page), 2, 1);
  QPushButton* browse = EllipsisButton("Button1", "Choose a folder to search", page);
  connect(browse, &QPushButton::clicked, this, &TForm2::Button1Click);
  grid->addWidget(browse, 2, 2);
  grid->addWidget(CheckBox("CIgnoreSystem", "Dont Search Under Windows Directory", page), 3, 0, 1,
                  3);
  comboBox1_ = Named(new QComboBox(page), "ComboBox1");
  comboBox1_->addItems({"デスクトップ", "マイドキュメント", "Windowsフォルダ", "システムフォルダ",
                        "アプリケーションデータ", "フォント", "デスクトップディレクトリ",
                        "お気に入り"});
  comboBox1_->setCurrentIndex(-1);
  comboBox1_->setAccessibleName("Special folder to add");
  grid->addWidget(comboBox1_, 4, 0, 1, 2);
  QPushButton* add = Button("BtnAdd", "Add", page);
  connect(add, &QPushButton::clicked, this, &TForm2::BtnAddClick);
  grid->addWidget(add, 4, 2);
  return page;
}

QWidget* TForm2::BuildOptionPage() {
  QWidget* page = Named(new QWidget(this), "TSOption");
  auto* layout = new QVBoxLayout(page);

  auto* search = Named(new QGroupBox("Search Options", page), "GBSearchOptions");
  auto* searchGrid = new QGridLayout(search);
  searchGrid->addWidget(CheckBox("CScanOnlyFolder", "Only Search Folders", search), 0, 0, 1, 3);
  auto* listUpCount = new SpinField("SListUpCount", std::nullopt, search);
  searchGrid->addWidget(LabelOf(listUpCount, "ListUpatOnce", "ListUp at Once"), 1, 0);
  searchGrid->addWidget(listUpCount, 1, 1);
  searchGrid->addWidget(Label("LOption1", "(\"0\" Means Show All)", search), 1, 2);
  searchGrid->addWidget(CheckBox("CBUseReverseDir", "Use Reverse Directory", search), 2, 0, 1, 3);
  searchGrid->addWidget(CheckBox("CWatchChanges", "Keep the list up to date", search), 3, 0, 1, 3);
  lWatchNotice_ = Label("LWatchNotice", "", search);
  lWatchNotice_->setWordWrap(true);
  lWatchNotice_->setTextInteractionFlags(Qt::TextSelectableByMouse);  // the command can be copied
  lWatchNotice_->hide();
  searchGrid->addWidget(lWatchNotice_, 4, 0, 1, 3);
  layout->addWidget(search);

  auto* formats = Named(new QGroupBox("Date Time Formats", page), "GBDateTimeFormat");
  auto* formatGrid = new QGridLayout(formats);
  cDayFormat_ = Named(new QComboBox(formats), "CDayFormat");
  cDayFormat_->setEditable(true);
  cDayFormat_->setCompleter(nullptr);
  cDayFormat_->setInsertPolicy(QComboBox::NoInsert);
  connect(cDayFormat_, &QComboBox::currentTextChanged, this, &TForm2::CDayFormatChange);
  formatGrid->addWidget(cDayFormat_, 0, 0);
  QPushButton* editList = EllipsisButton("Button4", "Edit the list of formats", formats);
  connect(editList, &QPushButton::clicked, this, &TForm2::Button4Click);
  formatGrid->addWidget(editList, 0, 1);
  lSample_ = Label("LSample", "Sample", formats);
  formatGrid->addWidget(lSample_, 1, 0, 1, 2);
  layout->addWidget(formats);

  auto* words = Named(new QGroupBox("Auto Complete", page), "GBAutoComplete");
  auto* wordRow = new QHBoxLayout(words);
  QPushButton* reset = Button("BhoppReset", "ReSet Data", words);
  connect(reset, &QPushButton::clicked, this, [this] {
    if (resetWordList) resetWordList();
  });
  QPushButton* addNames = Button("BtnAddFileNames", "Add All File Names", words);
  connect(addNames, &QPushButton::clicked, this, [this] {
    if (addAllFileNames) addAllFileNames();
  });
  wordRow->addWidget(reset);
  wordRow->addWidget(addNames);
  layout->addWidget(words);
  layout->addStretch();
  return page;
}

// An empty notice hides the label, so it takes no room in the group box.
void TForm2::SetWatchNotice(const QString& notice) {
  lWatchNotice_->setText(notice);
  lWatchNotice_->setVisible(!notice.isEmpty());
}

QWidget* TForm2::BuildTimerPage() {
  QWidget* page = Named(new QWidget(this), "TSTimer");
  auto* grid = new QGridLayout(page);
  grid->addWidget(CheckBox("CCheckMemory", "Check Free Memory Size", page), 0, 0, 1, 3);
  auto* checkMemory = new SpinField("SCheckMemory", kCheckMemoryTimeRange, page);
  grid->addWidget(LabelOf(checkMemory, "LInterval", "Interval"), 1, 0);
  grid->addWidget(checkMemory, 1, 1);
  grid->addWidget(Label("Lsec", "sec", page), 1, 2);
  grid->addWidget(CheckBox("CCheckSleep", "ReLoad If I Dont Use My PC.", page), 2, 0, 1, 3);
  auto* checkSleep = new SpinField("SCheckSleep", kCheckSleepTimeRange, page);
  grid->addWidget(LabelOf(checkSleep, "LFreeTime", "Free Time"), 3, 0);
  grid->addWidget(checkSleep, 3, 1);
  grid->addWidget(Label("Lmin", "min", page), 3, 2);
  auto* cpuUsage = new SpinField("SCpuUsage", kCpuUsageRange, page);
  grid->addWidget(LabelOf(cpuUsage, "LCPUUsageRate", "CPU Usage Rate"), 4, 0);
  grid->addWidget(cpuUsage, 4, 1);
  grid->addWidget(Label("LPercentage", "%", page), 4, 2);

  auto* memory = Named(new QGroupBox("Memory Condition", page), "GBMemoryCondition");
  auto* memoryGrid = new QGridLayout(memory);
  lMUsing_ = Label("LMUsing", "0MB", memory);
  lMFree_ = Label("LMFree", "0MB", memory);
  lMTotal_ = Label("LMTotal", "0MB", memory);
  memoryGrid->addWidget(Label("LUsing", "Using:", memory), 0, 0);
  memoryGrid->addWidget(lMUsing_, 0, 1, Qt::AlignRight);
  memoryGrid->addWidget(Label("LFree", "Free:", memory), 1, 0);
  memoryGrid->addWidget(lMFree_, 1, 1, Qt::AlignRight);
  memoryGrid->addWidget(Label("LTotal", "Total:", memory), 2, 0);
  memoryGrid->addWidget(lMTotal_, 2, 1, Qt::AlignRight);
  QPushButton* reload = Button("BtnReLoad", "ReLoad", memory);
  connect(reload, &QPushButton::clicked, this, &TForm2::TSTimerShow);
  memoryGrid->addWidget(reload, 2, 2);
  // The figure is the memory guard's own threshold.
  const QString memoryInfo =
      QStringLiteral("Under %1 MiB of free memory Hopp warns and closes its window")
          .arg(kEnoughFreeMemoryBytes >> 20);
  memoryGrid->addWidget(Wrapped(Label("LMemoryInfo", memoryInfo, memory)), 3, 0, 1, 3);
  grid->addWidget(memory, 5, 0, 1, 3);
  grid->setRowStretch(6, 1);
  return page;
}

QWidget* TForm2::BuildWindowsPage() {
  QWidget* page = Named(new QWidget(this), "TSWindows");
  auto* grid = new QGridLayout(page);
  grid->addWidget(CheckBox("CResetRecent", "Update Recent Files(Start Menu)", page), 0, 0, 1, 3);
  auto* resetRecentCount = new SpinField("SResetRecentCount", std::nullopt, page);
  // "About" a count of files: the check box above says of what.
  grid->addWidget(LabelOf(resetRecentCount, "LAbout", "About"), 1, 0);
  grid->addWidget(resetRecentCount, 1, 1);
  grid->addWidget(Wrapped(Label("LWindows1", "(Sometime OS Does Not Add Files)", page)), 2, 0, 1,
                  3);
  auto* recentShowCount = new SpinField("SRecentShowCount", std::nullopt, page);
  grid->addWidget(Wrapped(LabelOf(recentShowCount, "LWindows2",
                                  "How Many Files Show On PopUp Recent Files and Folders")),
                  3, 0, 1, 3);
  grid->addWidget(recentShowCount, 4, 1);
  grid->addWidget(Label("LWindows3", "", page), 4, 2);
  grid->addWidget(CheckBox("CStartAtLogin", "Start at login", page), 5, 0, 1, 3);
  listBox1_ = Named(new QListWidget(page), "ListBox1");
  grid->addWidget(LabelOf(listBox1_, "Language", "Language"), 6, 0);
  connect(listBox1_, &QListWidget::itemActivated, this, &TForm2::ListBox1DblClick);
  grid->addWidget(listBox1_, 7, 0, 1, 3);
  return page;
}

QWidget* TForm2::BuildFileListPage() {
  QWidget* page = Named(new QWidget(this), "TSFileList");
  auto* layout = new QVBoxLayout(page);
  auto* items = Named(new QGroupBox("List Items", page), "GBListItems");
  auto* grid = new QGridLayout(items);
  useList_ = Named(new QListWidget(items), "LBFLUseList");
  dontUseList_ = Named(new QListWidget(items), "LBFLDontUseList");
  grid->addWidget(LabelOf(useList_, "LUse", "Use"), 0, 0);
  grid->addWidget(LabelOf(dontUseList_, "LDontUse", "Dont Use"), 0, 1);
  for (QListWidget* list : {useList_, dontUseList_}) {
    // Names are dragged within and between the two lists.
    list->setDragDropMode(QAbstractItemView::DragDrop);
    list->setDefaultDropAction(Qt::MoveAction);
    auto changed = [this] {
      if (!fillingFileList_) fileListChanged_ = true;
    };
    connect(list->model(), &QAbstractItemModel::rowsInserted, this, changed);
    connect(list->model(), &QAbstractItemModel::rowsRemoved, this, changed);
    connect(list->model(), &QAbstractItemModel::rowsMoved, this, changed);
  }
  grid->addWidget(useList_, 1, 0);
  grid->addWidget(dontUseList_, 1, 1);
  QPushButton* reset = Button("BtnReset", "Reset", items);
  connect(reset, &QPushButton::clicked, this, &TForm2::BtnResetClick);
  grid->addWidget(reset, 2, 1, Qt::AlignRight);
  layout->addWidget(items);
  return page;
}

QWidget* TForm2::BuildPreViewPage() {
  QWidget* page = Named(new QWidget(this), "TSPrev");
  // Kept as a member because LoadControls and StoreControls talk to the frame through its own
  // methods instead of looking up its controls.
  spiFrame_ = new TFSPIproperty(page);
  spiFrame_->setProperty(kLanguageFrame, true);
  (new QVBoxLayout(page))->addWidget(spiFrame_);
  // "..." sets SusiePath at once, whether or not the dialog is then closed with OK.
  spiFrame_->susiePathChosen = [this](const std::string& folder) { settings_.SusiePath = folder; };
  return page;
}

QWidget* TForm2::BuildVersionPage() {
  QWidget* page = Named(new QWidget(this), "TSVersion");
  auto* layout = new QVBoxLayout(page);
  auto* memo1 = Named(new QLabel(page), "Memo1");
  memo1->setAlignment(Qt::AlignCenter);
  memo1->setText(QStringLiteral("Hopp\nversion %1\nFinds files and folders by name as you type.\n"
                                "Free software under the GNU GPL, version 3 or later.")
                     .arg(QStringLiteral(HOPP_VERSION)));
  auto* memo2 = Named(new QLabel(page), "Memo2");
  memo2->setAlignment(Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(memo1);
  layout->addWidget(memo2);
  layout->addStretch();
  return page;
}

// Searches the whole widget tree below the dialog and returns null for an unknown name.
// LoadControls and StoreControls use the result untested, so renaming a check box means changing
// the builder and both of them together.
QCheckBox* TForm2::Check(const char* objectName) const {
  return findChild<QCheckBox*>(objectName);
}

// Works like Check, with the same need for matching names.
SpinField* TForm2::Spin(const char* objectName) const {
  return findChild<SpinField*>(objectName);
}

// exec() shows the dialog, which makes showEvent load the controls. BtnOkClick stores before it
// accepts, so the settings already hold the new values when this returns true.
bool TForm2::Open() {
  return exec() == QDialog::Accepted;
}

void TForm2::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, for example when the window is restored after
  // being minimised. Reloading then would throw away the user's edits.
  if (!event->spontaneous()) {
    // Starts a new session of tracking; the refill in LoadControls does not set it again, because
    // FillFileListPage masks its own signals.
    fileListChanged_ = false;
    pages_->setCurrentIndex(0);
    LoadControls();
  }
  QDialog::showEvent(event);
}

void TForm2::LoadControls() {
  const Settings& s = settings_;
  mDir_->setPlainText(Q(JoinTextLines(s.DirList)));
  Check("CScanMyDocument")->setChecked(s.ScanMyDocument);
  Check("CScanDesktop")->setChecked(s.ScanDeskTop);
  Check("CIgnoreSystem")->setChecked(s.IgnoreSystem);
  Check("CScanOnlyFolder")->setChecked(s.ScanOnlyFolder);
  Check("CWatchChanges")->setChecked(s.WatchChanges);
  Spin("SListUpCount")->SetValue(s.ListUpCount);
  // The edit text is set last because adding the first item to an empty combo box makes it current
  // and puts its text in the field. Setting DayFormat earlier would lose it to the first entry of
  // DayFormatList.
  cDayFormat_->clear();
  for (const std::string& format : s.DayFormatList) cDayFormat_->addItem(Q(format));
  cDayFormat_->setEditText(Q(s.DayFormat));
  Check("CCheckMemory")->setChecked(s.CheckMemory);
  Check("CCheckSleep")->setChecked(s.CheckSleep);
  Spin("SCheckMemory")->SetValue(s.CheckMemoryTime);
  Spin("SCheckSleep")->SetValue(s.CheckSleepTime);
  Check("CResetRecent")->setChecked(s.ResetRecent);
  Spin("SResetRecentCount")->SetValue(s.ResetRecentCount);
  Spin("SCpuUsage")->SetValue(s.CpuUsage);
  Spin("SRecentShowCount")->SetValue(s.RecentShowCount);
  extFrame_->SetRowsText(JoinTextLines(s.CommadLine));
  Check("CBUseReverseDir")->setChecked(s.UseReverseDirectory);
  // Without the hook the frame gets a default-constructed SpiPlugins.
  spiFrame_->FillPluginList(loadedPlugins ? loadedPlugins() : SpiPlugins());
  spiFrame_->SetBackground(s.BackColor, s.AutoBackColor);
  spiFrame_->SetSusiePath(s.SusiePath);
  spiFrame_->SetPreViewPos(s.PreViewPos);
  FillFileListPage(s.UseListNames);
  QCheckBox* startAtLogin = Check("CStartAtLogin");
  // Writing an entry needs both its path and the program to start, so the box is disabled when
  // either is empty.
  startAtLogin->setEnabled(!autostartEntryPath.empty() && !autostartExecutable.empty());
  // The tick mirrors whether the entry exists at this moment. It is not a value in Settings, so
  // StoreControls leaves it to StoreStartAtLogin.
  startAtLogin->setChecked(!autostartEntryPath.empty() && AutostartEntryExists(autostartEntryPath));
}

// The counterpart of LoadControls: a new setting needs a line in both, or OK will not save it or
// the control will show a stale value.
void TForm2::StoreControls() {
  Settings& s = settings_;
  s.DirList = SplitTextLines(mDir_->toPlainText().toStdString());
  s.ScanMyDocument = Check("CScanMyDocument")->isChecked();
  s.ScanDeskTop = Check("CScanDesktop")->isChecked();
  s.IgnoreSystem = Check("CIgnoreSystem")->isChecked();
  s.ScanOnlyFolder = Check("CScanOnlyFolder")->isChecked();
  s.WatchChanges = Check("CWatchChanges")->isChecked();
  s.ListUpCount = Spin("SListUpCount")->Value();
  // The limit counts UTF-8 bytes, not characters: 256 bytes are stored, 257 leave s.DayFormat as
  // it was.
  std::string dayFormat = cDayFormat_->currentText().toStdString();
  // An overlong format would be formatted for every row shown: the stored one stays.
  if (dayFormat.size() <= kMaxDayFormatBytes) s.DayFormat = std::move(dayFormat);
  // Takes the items alone, so a format typed into the field is saved as DayFormat without joining
  // the list.
  s.DayFormatList.clear();
  for (const QString& entry : ComboEntries(*cDayFormat_))
    s.DayFormatList.push_back(entry.toStdString());
  s.CheckMemory = Check("CCheckMemory")->isChecked();
  s.CheckSleep = Check("CCheckSleep")->isChecked();
  s.CheckMemoryTime = Spin("SCheckMemory")->Value();
  s.CheckSleepTime = Spin("SCheckSleep")->Value();
  s.ResetRecent = Check("CResetRecent")->isChecked();
  s.ResetRecentCount = Spin("SResetRecentCount")->Value();
  s.CpuUsage = Spin("SCpuUsage")->Value();
  s.RecentShowCount = Spin("SRecentShowCount")->Value();
  s.CommadLine = SplitTextLines(extFrame_->GetRowsText());
  s.UseReverseDirectory = Check("CBUseReverseDir")->isChecked();
  // The page hides names it does not know, so reading it back unasked would lose them. With
  // {"Size", "X"} stored, an untouched page leaves both, while after a drag only the names shown
  // under "Use" are stored.
  if (fileListChanged_) s.UseListNames = UseListNames();
  s.BackColor = spiFrame_->ChosenColor();
  s.AutoBackColor = spiFrame_->AutoBackColor();
  s.SusiePath = spiFrame_->SusiePath();
  s.PreViewPos = spiFrame_->PreViewPos();
}

// Storing comes before accept(), since that ends the modal loop and the caller may read the
// settings at once. A failed autostart change shows a message but does not keep the dialog open.
void TForm2::BtnOkClick() {
  StoreControls();
  StoreStartAtLogin();
  accept();
}

void TForm2::StoreStartAtLogin() {
  QCheckBox* startAtLogin = Check("CStartAtLogin");
  // The disabled box means there is no path or no program, so there is nothing to write or remove.
  if (!startAtLogin->isEnabled()) return;
  const bool wanted = startAtLogin->isChecked();
  if (wanted == AutostartEntryExists(autostartEntryPath)) return;  // a hand-made entry stays
  // A failure here affects the entry alone; the settings were stored before this call and stay so.
  try {
    if (wanted)
      WriteAutostartEntry(autostartEntryPath, autostartExecutable);
    else
      RemoveAutostartEntry(autostartEntryPath);
  } catch (const UserError& e) {
    if (showMessage) showMessage(Q(e.what()));
  }
}

void TForm2::BtnAddClick() {
  std::string folder;
  // A folder that cannot be found is reported and the list stays untouched.
  try {
    folder = SpecialFolderOfEntry(comboBox1_->currentIndex(), folders_);
  } catch (const UserError& e) {
    if (showMessage) showMessage(Q(e.what()));
    return;
  }
  // Edits the text in the control, not the settings: the folder reaches DirList only with OK.
  // Replacing the whole text also clears the field's undo history.
  mDir_->setPlainText(Q(WithFirstLine(mDir_->toPlainText().toStdString(), folder)));
}

void TForm2::Button1Click() {
  const QString folder = chooseFolder();
  if (folder.isEmpty()) return;  // cancelled: no empty line for nothing
  mDir_->setPlainText(Q(WithLastLine(mDir_->toPlainText().toStdString(), folder.toStdString())));
}

// The formats go to the editor one per line. Only an accepted edit touches the combo box; on
// cancel its items and its text stay.
void TForm2::Button4Click() {
  const QStringList entries = ComboEntries(*cDayFormat_);
  if (const std::optional<QString> edited = editFormatList(entries.join('\n'))) {
    std::vector<std::string> current;
    for (const QString& entry : entries) current.push_back(entry.toStdString());
    // The former entries go along as the second argument, so they must be gathered before the
    // combo box is cleared below.
    const std::vector<std::string> formats = EditedFormatList(edited->toStdString(), current);
    cDayFormat_->clear();
    for (const std::string& format : formats) cDayFormat_->addItem(Q(format));
    // The first format of the new list becomes the chosen one and replaces what was in the field.
    // With an empty list nothing is selected.
    cDayFormat_->setCurrentIndex(0);
  }
  // Runs after a cancel too, which just brings the sample up to the current time.
  CDayFormatChange();
}

// Shows the current time in the format being edited, so the sample follows each keystroke. Above
// kMaxDayFormatBytes it goes blank, the same limit at which StoreControls keeps the stored format.
void TForm2::CDayFormatChange() {
  const std::string format = cDayFormat_->currentText().toStdString();
  // Nanoseconds since the epoch of the system clock, the unit handed to FormatDayTime.
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  lSample_->setText(format.size() > kMaxDayFormatBytes
                        ? QString()
                        : Q(FormatDayTime(format, now, EnvironmentDayLocale())));
}

void TForm2::TSTimerShow() {
  // One reading feeds all three labels, so the figures belong to the same moment.
  const MemoryFigureTexts figures = MemoryFigures(readMeminfo());
  lMUsing_->setText(Q(figures.Using));
  lMFree_->setText(Q(figures.Free));
  lMTotal_->setText(Q(figures.Total));
}

// Splits the known names over the two lists: useNames in their order without unknown names and
// repeats, then whatever is left. {"Size", "FileName", "Size", "Path"} gives Size, Path under
// "Use" and Kind, Date under "Dont Use".
void TForm2::FillFileListPage(const std::vector<std::string>& useNames) {
  // Raised until both lists are filled; otherwise clearing and adding rows would count as a change
  // by the user.
  fillingFileList_ = true;
  std::vector<std::string> used;
  for (const std::string& name : useNames)
    if (std::find(kFileListNames.begin(), kFileListNames.end(), name) != kFileListNames.end() &&
        std::find(used.begin(), used.end(), name) == used.end())
      used.push_back(name);
  std::vector<std::string> unused;
  for (const std::string& name : kFileListNames)
    if (std::find(used.begin(), used.end(), name) == used.end()) unused.push_back(name);
  FillList(*useList_, used, columnCaption);
  FillList(*dontUseList_, unused, columnCaption);
  fillingFileList_ = false;
}

void TForm2::BtnResetClick() {
  // Set by hand, because the refill below is masked and would not record the change.
  fileListChanged_ = true;
  settings_.UseListNames = kResetListNames;  // at once: kept even when the dialog is not OKed
  FillFileListPage(settings_.UseListNames);
}

// Reads the folders anew each time the page comes up, so files added meanwhile appear. Without the
// languageFolders hook the list stays empty.
void TForm2::TSWindowsShow() {
  listBox1_->clear();
  if (!languageFolders) return;
  for (const std::string& name : ListLanguageFiles(languageFolders())) listBox1_->addItem(Q(name));
}

// Switches the language at once, without waiting for OK. The file is loaded before any text
// changes, so a failure leaves the dialog in its former language.
void TForm2::ListBox1DblClick() {
  QListWidgetItem* item = listBox1_->currentItem();
  if (!item || !languageFolders) return;
  // The list holds names only, so the path is looked up again among the folders as they are now.
  const std::string path = FindLanguageFile(item->text().toStdString(), languageFolders());
  if (path.empty()) return;  // gone since the list was filled
  std::optional<LanguageFile> language;
  try {
    language = LanguageFile::Load(path);
  } catch (const UserError& e) {
    if (showMessage) showMessage(Q(e.what()));
    return;
  }
  if (!language) return;
  ApplyLanguage(*language);
  if (switchLanguage) switchLanguage(path);
  // Comes last so that the column items are refilled with what columnCaption returns after the
  // switch. It also resets the stored column names, so choosing a language discards the user's own
  // column selection.
  BtnResetClick();
}

void TForm2::ApplyLanguage(const LanguageFile& language) {
  std::vector<LanguageRow> own, frame, spiFrame;
  for (const LanguageRow& row : OptionsDialogLanguageRows()) {
    if (row.owner == "TForm2") own.push_back(row);
    if (row.owner == "TExtFrame1") frame.push_back(row);
    if (row.owner == "TFSPIproperty") spiFrame.push_back(row);
  }
  ApplyLanguageToWidgets(language, own, *this);
  ApplyLanguageToWidgets(language, frame, *extFrame_);
  ApplyLanguageToWidgets(language, spiFrame, *spiFrame_);
  RenameAfterCaptions(*this);
  if (isVisible()) FitToTexts();
}

// Shown while its texts change (a language switch), the dialog grows to what they ask for, as
// far as its screen has room; it never shrinks under the user's hands.
void TForm2::FitToTexts() {
  layout()->activate();
  QSize wanted = size().expandedTo(sizeHint());
  if (const QScreen* shown = screen()) {
    const QRect room = shown->availableGeometry();
    const QSize frame = frameGeometry().size() - size();
    wanted = wanted.boundedTo(room.size() - frame).expandedTo(size());
  }
  resize(wanted);
}

// Reads the list from top to bottom, so the order the user dragged the names into is the order
// stored. Takes the internal names, not the captions on screen.
std::vector<std::string> TForm2::UseListNames() const {
  std::vector<std::string> names;
  for (int i = 0; i < useList_->count(); ++i)
    names.push_back(useList_->item(i)->data(Qt::UserRole).toString().toStdString());
  return names;
}

}  // namespace hopp
