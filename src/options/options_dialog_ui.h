#pragma once
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "options/settings_data.h"
#include "preview/spi_host.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace hopp {

class LanguageFile;
class SpecialFolders;
class SpinField;
class TExtFrame1;
class TFSPIproperty;

// The options dialog: created once, shown modally at each opening. It edits the main window's
// settings in memory: every control is reloaded at each opening and stored back only by OK;
// the buttons marked in their handlers act at once.
class TForm2 : public QDialog {
  Q_OBJECT
 public:
  TForm2(Settings& settings, SpecialFolders& folders, QWidget* owner);

  // FormShow, then the modal loop; true when OK stored the controls.
  bool Open();

  void LoadControls();
  void StoreControls();
  void BtnOkClick();
  void BtnAddClick();
  // The handlers keep their controls' names (see docs/architecture.md, "Names kept").
  void Button1Click();      // "...": a chosen folder becomes the folder list's last line
  void Button4Click();      // the day format list edited, the sample redrawn
  void CDayFormatChange();  // the sample of the chosen day format
  void TSTimerShow();       // the memory figures of the reload page, read again
  void BtnResetClick();
  void TSWindowsShow();     // the language list filled from the language folders
  void ListBox1DblClick();  // the chosen language file applied to the dialog
  // The dialog's texts and its command frame's from `language`.
  void ApplyLanguage(const LanguageFile& language);

  // What the watches of the list cannot cover (shown under "Keep the list up to date").
  void SetWatchNotice(const QString& notice);
  QLabel* LWatchNotice() const { return lWatchNotice_; }

  // Whether the File List page was changed since the dialog was opened.
  bool FileListChanged() const { return fileListChanged_; }

  // Replaceable for tests: the folder browser (empty when cancelled), the format list editor
  // (nullopt when cancelled), the text of /proc/meminfo.
  std::function<QString()> chooseFolder;
  std::function<std::optional<QString>(const QString&)> editFormatList;
  std::function<std::string()> readMeminfo;
  // At-once actions handed to the main window.
  std::function<void()> resetWordList;
  std::function<void()> addAllFileNames;
  // The folders of the language files, most specific first; and the switch of the main window
  // to the file at `path` (it sets LangFile).
  std::function<std::vector<std::string>()> languageFolders;
  std::function<void(const std::string& path)> switchLanguage;
  // The header a column of the result list shows for its internal name ("Path", "Size"...).
  std::function<std::string(const std::string& name)> columnCaption;
  // The plug-ins loaded now, for the PreView page's list.
  std::function<SpiPlugins()> loadedPlugins;
  // "Start at login": the autostart entry and the program it runs; without a path the check
  // box is disabled.
  std::string autostartEntryPath;
  std::string autostartExecutable;
  // A failure to show (a special folder that cannot be found).
  std::function<void(const QString&)> showMessage;

  QTabWidget* PageControl1() const { return pages_; }
  QPlainTextEdit* MDir() const { return mDir_; }
  QComboBox* ComboBox1() const { return comboBox1_; }
  QComboBox* CDayFormat() const { return cDayFormat_; }
  QLabel* LSample() const { return lSample_; }
  QLabel* LMUsing() const { return lMUsing_; }
  QLabel* LMFree() const { return lMFree_; }
  QLabel* LMTotal() const { return lMTotal_; }
  QListWidget* LBFLUseList() const { return useList_; }
  QListWidget* LBFLDontUseList() const { return dontUseList_; }
  QListWidget* ListBox1() const { return listBox1_; }
  TExtFrame1* ExtFrame() const { return extFrame_; }
  TFSPIproperty* SpiFrame() const { return spiFrame_; }
  QCheckBox* Check(const char* objectName) const;
  SpinField* Spin(const char* objectName) const;

  // Wide enough for every tab; Qt bounds a window's first size by its screen.
  QSize sizeHint() const override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void AddPage(QWidget* page, const QString& caption);
  void FitToTexts();
  QWidget* BuildTargetDirPage();
  QWidget* BuildOptionPage();
  QWidget* BuildTimerPage();
  QWidget* BuildWindowsPage();
  QWidget* BuildFileListPage();
  QWidget* BuildPreViewPage();
  QWidget* BuildVersionPage();
  void StoreStartAtLogin();
  void FillFileListPage(const std::vector<std::string>& useNames);
  std::vector<std::string> UseListNames() const;

  Settings& settings_;
  SpecialFolders& folders_;
  bool fileListChanged_ = false;
  bool fillingFileList_ = false;

  QTabWidget* pages_ = nullptr;
  QPlainTextEdit* mDir_ = nullptr;
  QComboBox* comboBox1_ = nullptr;
  QComboBox* cDayFormat_ = nullptr;
  QLabel* lSample_ = nullptr;
  QLabel* lWatchNotice_ = nullptr;
  QLabel* lMUsing_ = nullptr;
  QLabel* lMFree_ = nullptr;
  QLabel* lMTotal_ = nullptr;
  QListWidget* useList_ = nullptr;
  QListWidget* dontUseList_ = nullptr;
  QListWidget* listBox1_ = nullptr;
  TExtFrame1* extFrame_ = nullptr;
  TFSPIproperty* spiFrame_ = nullptr;
};

}  // namespace hopp
