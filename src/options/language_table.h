#pragma once
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace hopp {

class LanguageFile;

// What a row's text goes to on its target.
enum class TextProperty {
  Caption,       // button, label, check box, group box, tab or menu item caption
  Hint,          // tooltip
  Slot,          // one of the main window's LanguageSlots, named by `object`
  ColumnHeader,  // header of column `index` of a list view
  ListItem,      // entry `index` of a list; the list is emptied before entry 0 is added
  MemoLine,      // line `index` of a memo; the memo is emptied before line 0 is added
  Filter,        // filter of a file dialog ("description|pattern|..." pairs)
};

// Default of a row when the language file lacks its key.
enum class DefaultText {
  Current,  // the text the target shows now (built in, or left by the language applied before)
  Fixed,    // always `text`
};

// One text that a language file can replace. The windows apply a language by walking their
// table in order (ApplyLanguageRows); the order matters where a list is refilled.
struct LanguageRow {
  std::string_view section;
  std::string_view key;
  std::string_view owner;   // class holding the target: THoppMain, TFSample, TForm2, TExtFrame1,
                            // TFSPIproperty
  std::string_view object;  // object name of the target widget, or the slot name
  TextProperty property;
  int index;  // column, entry or line number; -1 where unused
  DefaultText kind;
  std::string_view text;  // the built-in text: the layout's text (Current) or the literal (Fixed)
};

// Sections "Form", "Popup" and "Tab": the main window and its preview frame.
std::span<const LanguageRow> MainWindowLanguageRows();
// Sections "Property" to "PreView": the options dialog and its two frames.
std::span<const LanguageRow> OptionsDialogLanguageRows();

// Reads every row's text from `language` and hands it to `assign`, in table order; `current`
// gives a row's present text for the rows whose default is Current.
void ApplyLanguageRows(const LanguageFile& language, std::span<const LanguageRow> rows,
                       const std::function<std::string(const LanguageRow&)>& current,
                       const std::function<void(const LanguageRow&, std::string)>& assign);

}  // namespace hopp
