#pragma once
#include <QObject>
#include <string>
#include <vector>

#include "options/settings_data.h"
#include "preview/preview_splitter_ui.h"
#include "preview/spi_host.h"

class QWidget;

namespace hopp {

class TFSample;

// The preview pane beside the result list ("PreView", F8) and the picture plug-ins it reads
// with. Its side, width and visibility live in the settings it is given; the window wires the
// pane's location list and the menu to the rest.
class PreviewPart : public QObject {
  Q_OBJECT
 public:
  // The splitter that holds `list` and the pane becomes a child of `window`, which deletes it;
  // `settings` must outlive the part.
  PreviewPart(Settings& settings, std::string dataFolder, QWidget* list, QWidget* window);

  // The plug-ins shipped with the program, those of the data folder and of SusiePath; the
  // background; the pane shown or hidden as stored.
  void ApplySettings();
  void StoreSettings();
  // After the options dialog's OK: the new background, and the pane docked on a new side.
  void OptionsStored(const Settings& before);

  void ShowPreviewPane();
  void HidePreviewPane();
  void NPreViewClick();
  void UpdatePluginMasks();
  // Loads the plug-ins of `folder` (none when it does not exist), then UpdatePluginMasks.
  void SearchPlugins(const std::string& folder);

  // The width the pane adds beside the list when the window is first placed: none while hidden.
  int WidthBesideList() const;

  TFSample* Pane() const { return fsample_; }
  PreviewSplitter* Splitter1() const { return splitter1_; }
  const SpiPlugins& Plugins() const { return spis1_.plugins(); }
  const std::vector<std::string>& PluginMasks() const { return pluginMasks_; }

 signals:
  // The pane came on screen or left it (F8, a drag to the edge, the settings).
  void shownChanged(bool shown);

 private:
  void Splitter1Moved();

  Settings& settings_;
  const std::string dataFolder_;
  SpiHost spis1_;
  // Widgets of the window's, which deletes them: the part never touches them as it goes.
  TFSample* fsample_;
  PreviewSplitter* splitter1_;
  std::vector<std::string> pluginMasks_;
};

}  // namespace hopp
