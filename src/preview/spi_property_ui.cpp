/*
 * Builds a settings page of three group boxes: the preview's background colour, the side its pane
 * sits on, and the plug-in folder with a table of plug-ins. Values come in through the setters and
 * go out through the getters; nothing here writes them to a file. Picking a folder or pressing the
 * reload button runs the callbacks set on the page, first the search and then the fetch of the
 * loaded plug-ins, whose result refills the table. A search, fetch or path callback left unset is
 * skipped.
 */
#include "preview/spi_property_ui.h"

#include <sys/stat.h>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/accessible_names_ui.h"
#include "widgets/colour_combo_box_ui.h"
#include "widgets/header_fit_ui.h"

namespace hopp {
namespace {

template <typename W>
W* Named(W* widget, const char* objectName) {
  widget->setObjectName(objectName);
  return widget;
}

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

// Follows symbolic links, so a link to a folder counts as one; an empty path or a failed stat
// gives false.
bool IsFolder(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Returns a reference, so the fallback is static: a local string would be gone before the caller
// read it.
const std::string& FirstOrEmpty(const std::vector<std::string>& texts) {
  static const std::string empty;
  return texts.empty() ? empty : texts.front();
}

}  // namespace

TFSPIproperty::TFSPIproperty(QWidget* parent) : QWidget(parent) {
  setObjectName("TFSPIproperty");
  // Button15Click calls this without a null check, so a replacement must be callable too. A
  // cancelled dialog returns an empty string, which is how the click handler notices it.
  chooseFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, QString(), start);
  };
  auto* layout = new QGridLayout(this);
  layout->addWidget(BuildBackgroundBox(), 0, 0);
  layout->addWidget(BuildPositionBox(), 0, 1);
  layout->addWidget(BuildPathBox(), 1, 0, 1, 2);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(1, 1);
}

QGroupBox* TFSPIproperty::BuildBackgroundBox() {
  auto* box = Named(new QGroupBox("BackGround Color", this), "GBBackGroundColor");
  auto* grid = new QGridLayout(box);
  rbAuto_ = Named(new QRadioButton("Auto", box), "RBAuto");
  rbAuto_->setToolTip("Use Color by X:0,Y:0");
  rbManual_ = Named(new QRadioButton("Manual", box), "RBManual");
  colourBox_ = Named(new TColorComboBox(box), "CBPVBackGround");
  rbAuto_->setChecked(true);
  // Set by hand because the connection below reports only later changes, and Manual starts out
  // unchecked.
  colourBox_->setEnabled(false);  // the picture decides while Auto is on
  connect(rbManual_, &QRadioButton::toggled, colourBox_, &QWidget::setEnabled);
  connect(colourBox_, &TColorComboBox::colourChanged, this, &TFSPIproperty::CBPVBackGroundChange);
  grid->addWidget(rbAuto_, 0, 0);
  grid->addWidget(rbManual_, 1, 0);
  grid->addWidget(colourBox_, 1, 1);
  grid->setColumnStretch(1, 1);
  return box;
}

QGroupBox* TFSPIproperty::BuildPositionBox() {
  auto* box = Named(new QGroupBox("PreView Position", this), "GBPreViewPosition");
  auto* column = new QVBoxLayout(box);
  rbLeft_ = Named(new QRadioButton("Left", box), "RBLeft");
  rbRight_ = Named(new QRadioButton("Right", box), "RBRight");
  // Radio buttons exclude each other per parent widget, so this pair in its own box is independent
  // of Auto and Manual.
  rbRight_->setChecked(true);
  column->addWidget(rbLeft_);
  column->addWidget(rbRight_);
  return box;
}

QGroupBox* TFSPIproperty::BuildPathBox() {
  auto* box = Named(new QGroupBox("Susie Plugins Path", this), "GPSusiePath");
  auto* grid = new QGridLayout(box);
  pathEdit_ = Named(new QLineEdit(box), "ESusiepath");
  auto* browse = Named(new QPushButton("...", box), "Button15");
  browse->setToolTip("Choose the plug-in folder");
  browse->setAccessibleName(browse->toolTip());
  browse->setMaximumWidth(browse->fontMetrics().horizontalAdvance("...") * 3 + 16);
  connect(browse, &QPushButton::clicked, this, &TFSPIproperty::Button15Click);
  pluginList_ = Named(new QTreeWidget(box), "LVSpi");
  NameAfter(*pluginList_, *box);
  pluginList_->setColumnCount(4);
  pluginList_->setHeaderLabels({"Name", "About", "Extention", "Formats"});
  pluginList_->setRootIsDecorated(false);
  pluginList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pluginList_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A path cut short keeps its start and its file name, so plug-ins of one name in two folders
  // still look apart; the tooltip holds the whole path.
  pluginList_->setTextElideMode(Qt::ElideMiddle);
  for (int c = 0; c < 4; ++c) pluginList_->setColumnWidth(c, 70);
  KeepColumnsFittingHeaders(*pluginList_);
  auto* reload = Named(new QPushButton("ReLoad", box), "BtnReLoad");
  connect(reload, &QPushButton::clicked, this, &TFSPIproperty::BtnReLoadClick);
  grid->addWidget(pathEdit_, 0, 0);
  grid->addWidget(browse, 0, 1);
  grid->addWidget(pluginList_, 1, 0, 1, 2);
  grid->addWidget(reload, 2, 1, Qt::AlignRight);
  grid->setColumnStretch(0, 1);
  return box;
}

void TFSPIproperty::FillPluginList(const SpiPlugins& plugins) {
  // Holds back repainting while rows and widths change; it must be switched on again before
  // returning, or the table stays frozen.
  pluginList_->setUpdatesEnabled(false);
  pluginList_->clear();
  for (const auto& plugin : plugins) {
    // The tree given as parent appends the row and owns it; the next clear() deletes it.
    auto* row = new QTreeWidgetItem(pluginList_);
    row->setText(0, Q(plugin->path()));
    row->setText(1, Q(plugin->description()));
    row->setText(2, Q(FirstOrEmpty(plugin->extensions())));
    row->setText(3, Q(FirstOrEmpty(plugin->formats())));
    row->setToolTip(0, Q(plugin->path()));  // a full path seldom fits the column
  }
  // The short texts are shown whole; the path keeps what room is left.
  for (int c = 1; c < 4; ++c) {
    pluginList_->resizeColumnToContents(c);
    // 70 pixels is the floor here: contents needing 40 give a column of 70, contents needing 120
    // keep 120.
    pluginList_->setColumnWidth(c, std::max(70, pluginList_->columnWidth(c)));
  }
  pluginList_->setUpdatesEnabled(true);
}

void TFSPIproperty::SetBackground(int32_t backColor, bool autoBackColor) {
  colourBox_->SetColour(backColor);
  // Stored after the box is set, so a change signal raised by that call cannot leave another value
  // here.
  chosenColor_ = backColor;
  (autoBackColor ? rbAuto_ : rbManual_)->setChecked(true);
}

bool TFSPIproperty::AutoBackColor() const {
  return rbAuto_->isChecked();
}

// Only 1 selects Left; a value such as 0 or 2 selects Right, and PreViewPos then returns 0.
void TFSPIproperty::SetPreViewPos(int32_t previewPos) {
  (previewPos == 1 ? rbLeft_ : rbRight_)->setChecked(true);
}

int32_t TFSPIproperty::PreViewPos() const {
  return rbLeft_->isChecked() ? 1 : 0;
}

// Changes the text alone: no callback runs and the table stays as it is.
void TFSPIproperty::SetSusiePath(const std::string& folder) {
  pathEdit_->setText(Q(folder));
}

std::string TFSPIproperty::SusiePath() const {
  return pathEdit_->text().toStdString();
}

void TFSPIproperty::Button15Click() {
  const std::string shown = SusiePath();
  // The dialog opens at the typed path if that is an existing folder, otherwise at startFolder.
  const QString folder = chooseFolder(IsFolder(shown) ? Q(shown) : startFolder);
  pathEdit_->setText(folder);
  const std::string chosen = folder.toStdString();
  if (chosen.empty()) {
    if (susiePathChosen) susiePathChosen({});  // cancelled: the path is emptied at once
    return;
  }
  // The field already shows the choice, but a path that is no folder is neither reported nor
  // searched.
  if (!IsFolder(chosen)) return;
  if (susiePathChosen) susiePathChosen(chosen);
  SearchAndRefill(chosen);
}

void TFSPIproperty::BtnReLoadClick() {
  // The folder the page shows, whether or not OK has stored it yet.
  const std::string folder = SusiePath();
  // Unlike a choice in the dialog, a reload does not call susiePathChosen; a path that is no
  // folder leaves the table unchanged.
  if (IsFolder(folder)) SearchAndRefill(folder);
}

void TFSPIproperty::SearchAndRefill(const std::string& folder) {
  // The search comes first so that the list fetched afterwards can include what it added.
  if (searchPlugins) searchPlugins(folder);
  // Shown at once: a list that waits for the next opening looks as if nothing was found.
  if (loadedPlugins) FillPluginList(loadedPlugins());
}

void TFSPIproperty::CBPVBackGroundChange() {
  chosenColor_ = colourBox_->Colour();
}

}  // namespace hopp
