// THoppMain: the preview pane beside the result list, and the picture plug-ins it reads with.
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>

#include "app/hopp_main_ui.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
#include "preview/preview_splitter_ui.h"
#include "preview/spi_host.h"
#include "search/result_list_view_ui.h"
#include "widgets/colour_qt.h"

namespace hopp {
namespace {

// Where an installed copy keeps the plug-ins it ships: beside the program in a build tree,
// lib/hopp/plugins (or share/hopp/plugins) below its prefix when installed.
std::vector<std::string> InstalledPluginFolders() {
  const QString bin = QCoreApplication::applicationDirPath();
  std::vector<std::string> folders;
  for (const QString& rel :
       {QString("plugins"), QString("../lib/hopp/plugins"), QString("../share/hopp/plugins")})
    folders.push_back(QDir::cleanPath(bin + "/" + rel).toStdString());
  return folders;
}

}  // namespace

void THoppMain::BuildPreviewPane() {
  spis1_ = std::make_unique<SpiHost>();
  fsample_ = new TFSample;
  splitter1_ = new PreviewSplitter(list_, fsample_, kMinPreviewWidth, this);
  splitter1_->setObjectName("Splitter1");
  splitter1_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  fsample_->hide();
}

void THoppMain::ConnectPreviewPane() {
  TWListBox* location = fsample_->LocationList();
  location->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(location, &QWidget::customContextMenuRequested, this,
          [this, location](const QPoint& pos) {
            menus_.PopupMenu2->popup(location->viewport()->mapToGlobal(pos));
          });
  connect(menus_.NPreView, &QAction::triggered, this, &THoppMain::NPreViewClick);
  connect(splitter1_, &QSplitter::splitterMoved, this, &THoppMain::Splitter1Moved);
}

void THoppMain::ApplyPreviewSettings() {
  for (const std::string& folder : InstalledPluginFolders()) spis1_->SearchFolder(folder);
  spis1_->SearchFolder(dataFolder_);
  SearchPlugins(settings_.SusiePath);
  fsample_->SetBackground(ColourFromSetting(settings_.BackColor), settings_.AutoBackColor);
  if (settings_.PreViewVisible)
    ShowPreviewPane();
  else
    HidePreviewPane();
}

void THoppMain::StorePreviewSettings() {
  settings_.PreViewVisible = !fsample_->isHidden();
  if (!fsample_->isHidden()) settings_.PreViewWidth = splitter1_->PaneWidth();
}

void THoppMain::SearchPlugins(const std::string& folder) {
  struct stat st;
  if (!folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    spis1_->SearchFolder(folder);
  UpdatePluginMasks();
}

void THoppMain::UpdatePluginMasks() {
  pluginMasks_ = PluginMasksOf(spis1_->plugins());
  fsample_->SetPlugins(spis1_->plugins(), pluginMasks_);
}

void THoppMain::ShowPreviewPane() {
  // A pane on screen (docked anew by the options) keeps the width the user dragged it to.
  const int width = fsample_->isHidden() ? settings_.PreViewWidth : splitter1_->PaneWidth();
  // PreViewPos 1 docks the pane on the left, anything else on the right.
  splitter1_->ShowPane(settings_.PreViewPos == 1, std::max(width, kMinPreviewWidth));
  menus_.NPreView->setChecked(true);
  const int row = list_->currentIndex().row();
  if (row >= 0) ListView1Change(row);
}

void THoppMain::HidePreviewPane() {
  if (!fsample_->isHidden()) settings_.PreViewWidth = splitter1_->PaneWidth();
  fsample_->hide();
  menus_.NPreView->setChecked(false);
}

void THoppMain::NPreViewClick() {
  if (fsample_->isHidden())
    ShowPreviewPane();
  else
    HidePreviewPane();
}

void THoppMain::Splitter1Moved() {
  // Dragged shut: hidden, and saved so.
  if (!fsample_->isHidden() && fsample_->width() == 0) HidePreviewPane();
}

}  // namespace hopp
