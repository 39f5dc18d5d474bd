#pragma once
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QMessageBox;
class QWidget;

namespace hopp {

class FileActions;
class IndexRebuilder;
class NamesMerge;
class PreviewPart;
class RebuildView;
class SearchSession;
class SpecialFolders;
class TForm2;
class TimerSaftyPart;
class WordList;
struct LanguageSlots;
struct RowTextSettings;
struct Settings;

// "Property": the options dialog over the search window, and what its OK changes in the window's
// parts; the dialog's at-once actions ("Add All File Names", a language switch, the plug-ins).
class OptionsPart : public QObject {
  Q_OBJECT
 public:
  // What the part reads and acts with, and what it asks of the window. It uses them only in
  // its calls, never as it goes, so the window may delete them before the part.
  struct Parts {
    QWidget* window;    // the dialog's owner; the questions' parent
    RebuildView& view;  // caption, status bar and tray, shown again in a new language
    Settings& settings;
    std::string dataFolder;
    SpecialFolders& specialFolders;
    const LanguageSlots& texts;
    RowTextSettings& rowTexts;
    SearchSession& session;
    WordList& words;
    IndexRebuilder& rebuilder;
    PreviewPart& preview;
    TimerSaftyPart& timer;
    FileActions& actions;
    // To the window's thread: where the names merge hands its list over.
    std::function<void(std::function<void()>)> post;
    std::function<void()> show;             // the window on screen, for the dialog to open over
    std::function<void()> rebuild;          // "ReLoad": rebuild, then search again
    std::function<void()> applyLanguage;    // the settings' language file onto window and dialog
    std::function<bool()> captionNamesRow;  // the caption is a row's path, in no language
    // The row texts changed: with new columns the rows are filled anew, else redrawn.
    std::function<void(bool newColumns)> applyColumns;
    std::function<void()> followChanges;  // the live index on or off as WatchChanges says
    std::function<void()> storeSettings;  // the window's own state put into the settings
    std::function<void(const QString&)> reportError;
  };
  // The dialog becomes a child of `parts.window`, which deletes it.
  OptionsPart(Parts parts, QObject* parent);
  ~OptionsPart() override;

  // The dialog, modal, over the window shown; OK's settings take effect and are saved.
  void NPropertyClick();
  // Every name of the index joins the completion list, merged off the window's thread;
  // `namesAdded` is emitted when it is in place. One at a time.
  void AddAllFileNamesClick();
  // A rebuild of any origin has started: it reads the folders the settings name now.
  void RebuildStarted();

  TForm2* Form2() const { return form2_; }

 signals:
  void namesAdded();

 private:
  void BuildDialog();
  void SwitchLanguage(const std::string& path);
  void OptionsStored(const Settings& before);
  // After OK changed the folders: asks whether to rebuild now, unless a rebuild that started
  // meanwhile (the idle reload) has taken the new folders already.
  void AskToRebuildForNewTargets();

  const Parts parts_;
  TForm2* form2_ = nullptr;
  std::unique_ptr<NamesMerge> namesMerge_;  // the latest "Add All File Names"
  uint64_t rebuildsStarted_ = 0;
  QMessageBox* question_ = nullptr;  // the rebuild question while it waits for an answer
};

}  // namespace hopp
