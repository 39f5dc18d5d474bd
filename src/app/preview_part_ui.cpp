#include "app/preview_part_ui.h"

#include <sys/stat.h>
#include <QCoreApplication>
#include <QDir>
#include <algorithm>

#include "preview/preview_pane_ui.h"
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

PreviewPart::PreviewPart(Settings& settings, std::string dataFolder, QWidget* list, QWidget* window)
    : settings_(settings),
      dataFolder_(std::move(dataFolder)),
      fsample_(new TFSample),
      splitter1_(new PreviewSplitter(list, fsample_, kMinPreviewWidth, window)) {
  splitter1_->setObjectName("Splitter1");
  splitter1_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
  fsample_->hide();
  connect(splitter1_, &QSplitter::splitterMoved, this, &PreviewPart::Splitter1Moved);
}

void PreviewPart::ApplySettings() {
  for (const std::string& folder : InstalledPluginFolders()) spis1_.SearchFolder(folder);
  spis1_.SearchFolder(dataFolder_);
  SearchPlugins(settings_.SusiePath);
  fsample_->SetBackground(ColourFromSetting(settings_.BackColor), settings_.AutoBackColor);
  if (settings_.PreViewVisible)
    ShowPreviewPane();
  else
    HidePreviewPane();
}

void PreviewPart::StoreSettings() {
  settings_.PreViewVisible = !fsample_->isHidden();
  if (!fsample_->isHidden()) settings_.PreViewWidth = splitter1_->PaneWidth();
}

void PreviewPart::OptionsStored(const Settings& before) {
  fsample_->SetBackground(ColourFromSetting(settings_.BackColor), settings_.AutoBackColor);
  if (settings_.PreViewPos != before.PreViewPos && !fsample_->isHidden()) ShowPreviewPane();
}

int PreviewPart::WidthBesideList() const {
  return fsample_->isHidden() ? 0 : settings_.PreViewWidth + splitter1_->handleWidth();
}

void PreviewPart::SearchPlugins(const std::string& folder) {
  struct stat st;
  if (!folder.empty() && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    spis1_.SearchFolder(folder);
  UpdatePluginMasks();
}

void PreviewPart::UpdatePluginMasks() {
  pluginMasks_ = PluginMasksOf(spis1_.plugins());
  fsample_->SetPlugins(spis1_.plugins(), pluginMasks_);
}

void PreviewPart::ShowPreviewPane() {
  // A pane on screen (docked anew by the options) keeps the width the user dragged it to.
  const int width = fsample_->isHidden() ? settings_.PreViewWidth : splitter1_->PaneWidth();
  // PreViewPos 1 docks the pane on the left, anything else on the right.
  splitter1_->ShowPane(settings_.PreViewPos == 1, std::max(width, kMinPreviewWidth));
  emit shownChanged(true);
}

void PreviewPart::HidePreviewPane() {
  if (!fsample_->isHidden()) settings_.PreViewWidth = splitter1_->PaneWidth();
  fsample_->hide();
  emit shownChanged(false);
}

void PreviewPart::NPreViewClick() {
  if (fsample_->isHidden())
    ShowPreviewPane();
  else
    HidePreviewPane();
}

void PreviewPart::Splitter1Moved() {
  // Dragged shut: hidden, and saved so.
  if (!fsample_->isHidden() && fsample_->width() == 0) HidePreviewPane();
}

}  // namespace hopp
