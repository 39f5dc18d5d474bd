#pragma once
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "preview/spi_host.h"

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace hopp {

class TColorComboBox;

// The options dialog's PreView page (TFSPIproperty): the preview's background (the picture's
// top-left colour, or a chosen one), the side of the pane, the plug-in folder with "..." to
// browse, the loaded picture plug-ins and "ReLoad" to search the folder again. The dialog loads
// and stores the settings; "..." and "ReLoad" act at once through the callbacks.
class TFSPIproperty : public QWidget {
  Q_OBJECT
 public:
  explicit TFSPIproperty(QWidget* parent = nullptr);

  // FillPluginList: one row per plug-in of `plugins`, in load order.
  void FillPluginList(const SpiPlugins& plugins);

  // What the dialog loads and stores.
  void SetBackground(int32_t backColor, bool autoBackColor);
  int32_t ChosenColor() const { return chosenColor_; }
  bool AutoBackColor() const;
  void SetPreViewPos(int32_t previewPos);  // 1 left, anything else right
  int32_t PreViewPos() const;              // 0 right, 1 left
  void SetSusiePath(const std::string& folder);
  std::string SusiePath() const;

  void Button15Click();
  void BtnReLoadClick();
  void CBPVBackGroundChange();

  // The folder browser, starting at `start`; empty when cancelled.
  std::function<QString(const QString& start)> chooseFolder;
  // "..." at once: the browsed folder ("" when cancelled) becomes SusiePath.
  std::function<void(const std::string& folder)> susiePathChosen;
  // Loads the plug-ins of an existing `folder` and rebuilds PluginMasks.
  std::function<void(const std::string& folder)> searchPlugins;
  // The plug-ins loaded now.
  std::function<SpiPlugins()> loadedPlugins;
  // Where the browser starts when the path edit names no folder.
  QString startFolder;

  QRadioButton* RBAuto() const { return rbAuto_; }
  QRadioButton* RBManual() const { return rbManual_; }
  TColorComboBox* CBPVBackGround() const { return colourBox_; }
  QRadioButton* RBLeft() const { return rbLeft_; }
  QRadioButton* RBRight() const { return rbRight_; }
  QLineEdit* ESusiepath() const { return pathEdit_; }
  QTreeWidget* LVSpi() const { return pluginList_; }

 private:
  QGroupBox* BuildBackgroundBox();
  QGroupBox* BuildPositionBox();
  QGroupBox* BuildPathBox();
  void SearchAndRefill(const std::string& folder);

  int32_t chosenColor_ = 0;
  QRadioButton* rbAuto_ = nullptr;
  QRadioButton* rbManual_ = nullptr;
  TColorComboBox* colourBox_ = nullptr;
  QRadioButton* rbLeft_ = nullptr;
  QRadioButton* rbRight_ = nullptr;
  QLineEdit* pathEdit_ = nullptr;
  QTreeWidget* pluginList_ = nullptr;
};

}  // namespace hopp
