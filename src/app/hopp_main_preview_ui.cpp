// THoppMain: the preview pane beside the result list, and the picture plug-ins it reads with.
#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <QSplitter>

#include "app/hopp_main_ui.h"
#include "preview/location_list_ui.h"
#include "preview/preview_pane_ui.h"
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
  splitter1_ = new QSplitter(Qt::Horizontal, this);
  splitter1_->setObjectName("Splitter1");
  splitter1_->setChildrenCollapsible(false);
  splitter1_->setHandleWidth(5);
  fsample_ = new TFSample;
  splitter1_->addWidget(list_);
  splitter1_->addWidget(fsample_);
  splitter1_->setCollapsible(1, true);
  splitter1_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  fsample_->hide();
}

void THoppMain::ConnectPreviewPane() {
  TWListBox* location = fsample_->LocationList();
  connect(location, &TWListBox::openRequested, this, &THoppMain::NOpenClick);
  connect(location, &TWListBox::openUpperFolderRequested, this, &THoppMain::NOpenUpperFolderClick);
  location->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(location, &QWidget::customContextMenuRequested, this,
          [this, location](const QPoint& pos) {
            menus_.PopupMenu2->popup(location->viewport()->mapToGlobal(pos));
          });
  connect(location, &QListWidget::currentRowChanged, this, &THoppMain::UpdateFileActions);
  connect(menus_.NPreView, &QAction::triggered, this, &THoppMain::NPreViewClick);
  connect(splitter1_, &QSplitter::splitterMoved, this, &THoppMain::Splitter1Moved);
}

void THoppMain::ApplyPreviewSettings() {
  for (const std::string& folder : InstalledPluginFolders()) spis1_->SearchFolder(folder);
  spis1_->SearchFolder(dataFolder_);
  SearchPlugins(settings_.SusiePath);
  fsample_->SetBackground(ColourFromSetting(settings_.BackColor), settings_.AutoBackColor);
  fsample_->resize(std::max(settings_.PreViewWidth, kMinPreviewWidth), fsample_->height());
  if (settings_.PreViewVisible)
    ShowPreviewPane();
  else
    HidePreviewPane();
}

void THoppMain::StorePreviewSettings() {
  settings_.PreViewVisible = !fsample_->isHidden();
  if (!fsample_->isHidden() && fsample_->width() > 0)
    settings_.PreViewWidth = std::max(fsample_->width(), kMinPreviewWidth);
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
  const int width = std::max({fsample_->width(), settings_.PreViewWidth, kMinPreviewWidth});
  // PreViewPos 1 docks the pane on the left, anything else on the right.
  splitter1_->insertWidget(settings_.PreViewPos == 1 ? 0 : 1, fsample_);
  fsample_->show();
  // The result list takes what the window gains; the pane keeps its width.
  splitter1_->setStretchFactor(splitter1_->indexOf(list_), 1);
  splitter1_->setStretchFactor(splitter1_->indexOf(fsample_), 0);
  const int total = std::max(splitter1_->width(), width + 150);
  const QList<int> sizes = settings_.PreViewPos == 1 ? QList<int>{width, total - width}
                                                     : QList<int>{total - width, width};
  splitter1_->setSizes(sizes);
  menus_.NPreView->setChecked(true);
  const int row = list_->currentIndex().row();
  if (row >= 0) ListView1Change(row);
}

void THoppMain::HidePreviewPane() {
  if (!fsample_->isHidden() && fsample_->width() > 0)
    settings_.PreViewWidth = std::max(fsample_->width(), kMinPreviewWidth);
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
