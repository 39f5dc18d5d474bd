/*
 * Maps the keys of a language file to the places in the windows where their texts go. Two tables
 * fixed at compile time, one for the main window and one for the options dialog, hold a row per
 * target; small constexpr helpers fill in the fields that related rows share. ApplyLanguageRows
 * walks a table, looks each row up in the file and passes the result to the caller's callback, so
 * nothing here touches a control itself.
 */
#include "options/language_table.h"

#include <array>

#include "options/language_file.h"

namespace hopp {
namespace {

using P = TextProperty;
// A row of this kind falls back to what the caller reports for the target at that moment, so a
// file without the key leaves the text as reported; the row's own text is then not used by
// ApplyLanguageRows.
constexpr DefaultText kCurrent = DefaultText::Current;
// A row of this kind falls back to the text in the table, so a file without the key puts the
// built-in text back, whatever an earlier file had set.
constexpr DefaultText kFixed = DefaultText::Fixed;

constexpr LanguageRow Caption(std::string_view section, std::string_view key,
                              std::string_view owner, std::string_view object,
                              std::string_view text) {
  // The -1 stands where a property has no position; list items, column headers and memo lines
  // carry an index from 0 instead.
  return {section, key, owner, object, P::Caption, -1, kCurrent, text};
}

// The key serves twice, as the key in section "Form" and as the object name. It has to match a
// member name of LanguageSlots, and the texts equal that struct's initial values, so a change to
// either belongs in both places.
constexpr LanguageRow Slot(std::string_view key, DefaultText kind, std::string_view text) {
  return {"Form", key, "THoppMain", key, P::Slot, -1, kind, text};
}

// Several items may share one key: "Open" feeds both NOpen and NOpen2, so a single line in the
// language file changes both.
constexpr LanguageRow Menu(std::string_view key, std::string_view object, std::string_view text) {
  return Caption("Popup", key, "THoppMain", object, text);
}

// The general form, for rows that need a position, another property than the caption, or a choice
// of fallback. Hints and the file filter pass -1 as their index.
constexpr LanguageRow Indexed(std::string_view section, std::string_view key,
                              std::string_view owner, std::string_view object, P property,
                              int index, DefaultText kind, std::string_view text) {
  return {section, key, owner, object, property, index, kind, text};
}

// Rows are applied from top to bottom. The same key name may appear in several sections with
// separate values: "ReLoad" in "Form" is the button's caption, "ReLoad" in "Popup" the menu items'
// text.
constexpr auto kMainWindowRows = std::to_array<LanguageRow>({
    Caption("Form", "Search", "THoppMain", "BFind", "Search"),
    Caption("Form", "ReLoad", "THoppMain", "BScan", "ReLoad"),
    Slot("FileName", kCurrent, "Name"),
    Slot("Path", kCurrent, "Path"),
    Slot("Date", kCurrent, "Date"),
    Slot("Size", kCurrent, "Size"),
    Slot("Kind", kCurrent, "Kind"),
    Slot("GettingFileList", kFixed, "Getting File Names..."),
    Slot("HitCount", kFixed, "Hit Count:"),
    Slot("ReLoadTime", kFixed, "ReLoad Time:"),
    Slot("LastUpdate", kFixed, "Last Update:"),
    Slot("PrepareingHopp", kFixed, "Prepareing Hopp..."),
    Slot("ErrorMemory", kFixed, "Your PC Dont Have Enough Memory."),
    Slot("None", kFixed, "None"),
    Slot("FileListComplete", kCurrent, "File List Complete"),
    Slot("DefaultDayFormat1", kCurrent, "yyyy/mm/dd hh:mm:ss"),
    Slot("DefaultDayFormat2", kCurrent, "yyyy/mm/dd AM/PM hh:mm:ss"),
    Slot("DefaultDayFormat3", kCurrent, "yy/mm/dd hh:mm:ss"),

    Menu("ReLoad", "NReLoad", "&ReLoad"),
    Menu("Property", "NProperty", "&Property"),
    Menu("DontHide", "NDontHide", "&Dont Hide"),
    Menu("SendTo", "NSendTo", "&Send To"),
    Menu("CommandLine", "NCommand", "Command &Line"),
    Menu("OpenUpperFolder", "NOpenUpperFolder", "Open &Upper Folder"),
    // The placeholder of the Command Line submenu takes the "None" text of section "Form".
    {"Form", "None", "THoppMain", "dummy1", P::Caption, -1, kFixed, "None"},
    Menu("Open", "NOpen", "&Open"),
    Menu("Open", "NOpen2", "&Open"),
    Menu("ReLoad", "NReLoad2", "&ReLoad"),
    Menu("Property", "NProperty2", "&Property"),
    Menu("Quit", "NQuit", "&Quit"),
    Menu("RecentFolder", "NRecentFolder", "Recent &Folders"),
    Menu("RecentFile", "NRecentFile", "Resent F&iles"),
    Menu("CopyFileName", "NCopyFileName", "Copy &FileName"),
    Menu("Cut", "NFileCut", "Cu&t"),
    Menu("Copy", "NFileCopy", "&Copy"),
    Menu("ShowAll", "NShowAll1", "Show &All"),
    Menu("StayOnTop", "NStayOnTop", "&Stay On Top"),
    Menu("PreView", "NPreView", "Pre&View"),

    Caption("Tab", "Location", "TFSample", "TabSheet1", "Location"),
    Caption("Tab", "PreView", "TFSample", "TabSheet2", "PreView"),
});

constexpr std::string_view kDir = "Search Directory";

// The index is the item's place in the list, 0 to 7 without gaps, so a new folder in the middle
// means renumbering those after it. "DeskTop" and "MyDocuments" also caption two check boxes;
// without the key "DeskTop", list item 0 goes back to "DeskTop" while the check box CScanDesktop
// keeps its reported caption.
constexpr LanguageRow SpecialFolder(std::string_view key, int index, std::string_view text) {
  return Indexed(kDir, key, "TForm2", "ComboBox1", P::ListItem, index, kFixed, text);
}

// The section stays a parameter because the dialog's rows are spread over many sections, while the
// owner is the same for all of them.
constexpr LanguageRow Dialog(std::string_view section, std::string_view key,
                             std::string_view object, std::string_view text) {
  return Caption(section, key, "TForm2", object, text);
}

// The owner is part of what identifies a target: BtnAdd exists under TExtFrame1 and under TForm2,
// each with its own key and section.
constexpr LanguageRow CommandFrame(std::string_view key, std::string_view object,
                                   std::string_view text) {
  return Caption("Commandline", key, "TExtFrame1", object, text);
}

// The five column keys, at 0 to 4, are also the keys of the labels in the same frame, so "Name"
// sets the header at 1 and the caption of LName together.
constexpr LanguageRow CommandColumn(std::string_view key, int index, std::string_view text) {
  return Indexed("Commandline", key, "TExtFrame1", "ListView1", P::ColumnHeader, index, kCurrent,
                 text);
}

constexpr LanguageRow PluginFrame(std::string_view key, std::string_view object,
                                  std::string_view text) {
  // BtnReLoad appears under this owner and under TForm2; this one reads section "PreView", the
  // other "Timer".
  return Caption("PreView", key, "TFSPIproperty", object, text);
}

// Indexes run from 0 to 3 in LVSpi, apart from the numbering of the columns in ListView1.
constexpr LanguageRow PluginColumn(std::string_view key, int index, std::string_view text) {
  return Indexed("PreView", key, "TFSPIproperty", "LVSpi", P::ColumnHeader, index, kCurrent, text);
}

// The built-in text is empty and the fallback fixed, so a file that lacks one of these keys blanks
// its line. With a current fallback, the profile of the previously applied language would stay on
// display.
constexpr LanguageRow ProfileLine(std::string_view key, int index) {
  return Indexed("Version", key, "TForm2", "Memo2", P::MemoLine, index, kFixed, "");
}

// One object may have several rows as long as the property differs: RBAuto takes its caption from
// "Auto" and its hint from "AutoHint".
constexpr auto kOptionsDialogRows = std::to_array<LanguageRow>({
    Dialog("Property", "OK", "BtnOk", "OK"),

    Dialog(kDir, "TargetDirectory", "TSTargetDir", "Target Directory"),
    Dialog(kDir, "LTD1", "LTD1", "Target Directory(Exception Dir is Put \"-\" on Directory)"),
    Dialog(kDir, "MyDocuments", "CScanMyDocument", "My Documents"),
    Dialog(kDir, "DeskTop", "CScanDesktop", "Desktop"),
    Dialog(kDir, "DontSearchWindowsDir", "CIgnoreSystem", "Dont Search Under Windows Directory"),
    Dialog(kDir, "Add", "BtnAdd", "Add"),
    SpecialFolder("DeskTop", 0, "DeskTop"),
    SpecialFolder("MyDocuments", 1, "My Documents"),
    SpecialFolder("WindowsDir", 2, "Windows"),
    SpecialFolder("SystemDir", 3, "System"),
    SpecialFolder("ApplicationData", 4, "Application Data"),
    SpecialFolder("Font", 5, "Font"),
    SpecialFolder("DeskTopDir", 6, "DeskTop Dir"),
    SpecialFolder("Favorites", 7, "Favorites"),

    Dialog("Option", "Options", "TSOption", "Options"),
    Dialog("Option", "SearchOptions", "GBSearchOptions", "Search Options"),
    Dialog("Option", "ScanOnlyFolder", "CScanOnlyFolder", "Only Search Folders"),
    Dialog("Option", "ListUpatOnce", "ListUpatOnce", "ListUp at Once"),
    Dialog("Option", "LOption1", "LOption1", "(\"0\" Means Show All)"),
    Dialog("Option", "DateTimeFormat", "GBDateTimeFormat", "Date Time Formats"),
    Dialog("Option", "Sample", "LSample", "Sample"),
    Dialog("Option", "AutoComplete", "GBAutoComplete", "Auto Complete"),
    Dialog("Option", "ResetData", "BhoppReset", "ReSet Data"),
    Dialog("Option", "AddFileNames", "BtnAddFileNames", "Add All File Names"),
    Dialog("Option", "UseReverseDirectory", "CBUseReverseDir", "Use Reverse Directory"),
    Dialog("Option", "WatchChanges", "CWatchChanges", "Keep the list up to date"),

    Dialog("Timer", "Timer", "TSTimer", "Timer"),
    Dialog("Timer", "CheckMemory", "CCheckMemory", "Check Free Memory Size"),
    Dialog("Timer", "Interval", "LInterval", "Interval"),
    Dialog("Timer", "sec", "Lsec", "sec"),
    Dialog("Timer", "CheckSleep", "CCheckSleep", "ReLoad If I Dont Use My PC."),
    Dialog("Timer", "FreeTime", "LFreeTime", "Free Time"),
    Dialog("Timer", "min", "Lmin", "min"),
    Dialog("Timer", "CPUUsageRate", "LCPUUsageRate", "CPU Usage Rate"),
    Dialog("Timer", "Percentage", "LPercentage", "%"),
    Dialog("Timer", "MemoryCondition", "GBMemoryCondition", "Memory Condition"),
    Dialog("Timer", "Total", "LTotal", "Total:"),
    Dialog("Timer", "Using", "LUsing", "Using:"),
    Dialog("Timer", "Free", "LFree", "Free:"),
    Dialog("Timer", "ReLoad", "BtnReLoad", "ReLoad"),
    Dialog("Timer", "MemoryInfo", "LMemoryInfo",
           "Under 50 MiB of free memory Hopp warns and closes its window"),

    Dialog("Windows", "Windows", "TSWindows", "Windows"),
    Dialog("Windows", "ResetRecent", "CResetRecent", "Update Recent Files(Start Menu)"),
    Dialog("Windows", "About", "LAbout", "About"),
    Dialog("Windows", "LWindows1", "LWindows1", "(Sometime OS Does Not Add Files)"),
    Dialog("Windows", "LWindows2", "LWindows2",
           "How Many Files Show On PopUp Recent Files and Folders"),
    Dialog("Windows", "LWindows3", "LWindows3", ""),
    Dialog("Windows", "StartAtLogin", "CStartAtLogin", "Start at login"),
    Dialog("Windows", "Language", "Language", "Language"),

    Dialog("Commandline", "Commandline", "TSCommandline", "Command Line"),
    CommandColumn("Extension", 0, "Extension"),
    CommandColumn("Name", 1, "Name"),
    CommandColumn("ApplicationPath", 2, "Application Path"),
    CommandColumn("CommandLine", 3, "Command Line"),
    CommandColumn("ShortCut", 4, "Short Cut"),
    CommandFrame("ApplicationPath", "LApplicationPath", "Application Path"),
    CommandFrame("CommandLine", "LCommandLine", "Command Line"),
    CommandFrame("Name", "LName", "Name"),
    CommandFrame("Extension", "LExtension", "Extension"),
    CommandFrame("ShortCut", "LShortCut", "Short Cut"),
    CommandFrame("Add", "BtnAdd", "Add"),
    CommandFrame("Replace", "BtnReplace", "Replace"),
    CommandFrame("Delete", "BtnDelete", "Delete"),
    Indexed("Commandline", "HintCommandline", "TExtFrame1", "ECommandline", P::Hint, -1, kCurrent,
            "\"#file\" Means FileName"),
    Indexed("Commandline", "HintExtension", "TExtFrame1", "EExtension", P::Hint, -1, kCurrent,
            "Example \"*.txt/*.html\""),
    CommandFrame("Clear", "NClear", "Clear"),
    CommandFrame("AddError", "MMissingFields", "Please fill in: %1"),
    Indexed("Commandline", "FileFilter", "TExtFrame1", "OpenDialog1", P::Filter, -1, kCurrent,
            "Application|*.exe|All Files|*.*"),

    Dialog("Version", "Version", "TSVersion", "Version"),
    ProfileLine("LanguageProfile", 0),
    ProfileLine("LanguageMaker", 1),
    ProfileLine("LanguageMakerURL", 2),

    Dialog("FileList", "FileList", "TSFileList", "File List"),
    Dialog("FileList", "ListItems", "GBListItems", "List Items"),
    Dialog("FileList", "Use", "LUse", "Use"),
    Dialog("FileList", "DontUse", "LDontUse", "Dont Use"),
    Dialog("FileList", "Reset", "BtnReset", "Reset"),

    Dialog("PreView", "PreView", "TSPrev", "PreView"),
    PluginFrame("BackGroundColor", "GBBackGroundColor", "BackGround Color"),
    PluginFrame("Auto", "RBAuto", "Auto"),
    Indexed("PreView", "AutoHint", "TFSPIproperty", "RBAuto", P::Hint, -1, kCurrent,
            "Use Color by X:0,Y:0"),
    PluginFrame("Manual", "RBManual", "Manual"),
    PluginFrame("Left", "RBLeft", "Left"),
    PluginFrame("Right", "RBRight", "Right"),
    PluginFrame("PreViewPosition", "GBPreViewPosition", "PreView Position"),
    PluginFrame("SusiePluginsPath", "GPSusiePath", "Susie Plugins Path"),
    PluginColumn("Name", 0, "Name"),
    PluginColumn("About", 1, "About"),
    PluginColumn("Extention", 2, "Extention"),
    PluginColumn("Formats", 3, "Formats"),
    PluginFrame("ReLoad", "BtnReLoad", "ReLoad"),
});

}  // namespace

// The span views a constexpr array with static storage, so it stays valid for the whole run and
// may be kept without a copy.
std::span<const LanguageRow> MainWindowLanguageRows() {
  return kMainWindowRows;
}

std::span<const LanguageRow> OptionsDialogLanguageRows() {
  return kOptionsDialogRows;
}

// Calls `assign` once per row, in table order, even when the text does not change. `assign` must
// hold a function, and so must `current` once a row with a current fallback comes up, since an
// empty std::function throws when called. An exception from a callback ends the walk with the
// earlier rows already applied.
void ApplyLanguageRows(const LanguageFile& language, std::span<const LanguageRow> rows,
                       const std::function<std::string(const LanguageRow&)>& current,
                       const std::function<void(const LanguageRow&, std::string)>& assign) {
  for (const LanguageRow& row : rows) {
    // Read before `assign` runs for this row, so `current` still sees the old text of the target.
    const std::string fallback =
        row.kind == DefaultText::Current ? current(row) : std::string(row.text);
    // A key that is present but empty assigns an empty text, not the fallback; a value above 2048
    // bytes counts as missing. For "HitCount", a file without the key gives "Hit Count:", and one
    // with an empty value gives "".
    assign(row, language.Text(row.section, row.key, fallback));
  }
}

}  // namespace hopp
