/*
 * Ties the main window's texts to their language keys through one name-to-member table, which both
 * forms of Find search. Applying a language picks the Slot rows out of the main window's table and
 * writes each result into the slot it names. A slot's earlier text serves as the default only
 * where the row's kind is Current.
 */
#include "options/language_slots.h"

#include <utility>
#include <vector>

#include "options/language_table.h"

namespace hopp {
namespace {

using L = LanguageSlots;
constexpr std::pair<std::string_view, std::string L::*> kSlots[] = {
    {"FileName", &L::FileName},
    {"Path", &L::Path},
    {"Date", &L::Date},
    {"Size", &L::Size},
    {"Kind", &L::Kind},
    {"GettingFileList", &L::GettingFileList},
    {"FileListComplete", &L::FileListComplete},
    {"HitCount", &L::HitCount},
    {"ReLoadTime", &L::ReLoadTime},
    {"LastUpdate", &L::LastUpdate},
    {"PrepareingHopp", &L::PrepareingHopp},
    {"ErrorMemory", &L::ErrorMemory},
    {"None", &L::None},
    {"DefaultDayFormat1", &L::DefaultDayFormat1},
    {"DefaultDayFormat2", &L::DefaultDayFormat2},
    {"DefaultDayFormat3", &L::DefaultDayFormat3},
};
// A new slot needs an entry above and a new count here; the check covers the number of entries,
// not their names.
static_assert(std::size(kSlots) == 16);

}  // namespace

std::string* LanguageSlots::Find(std::string_view name) {
  for (const auto& [slotName, member] : kSlots) {
    if (slotName == name) return &(this->*member);
  }
  return nullptr;
}

const std::string* LanguageSlots::Find(std::string_view name) const {
  return const_cast<LanguageSlots*>(this)->Find(name);
}

void ApplyLanguageToSlots(const LanguageFile& language, LanguageSlots& slots) {
  std::vector<LanguageRow> slotRows;
  for (const LanguageRow& row : MainWindowLanguageRows()) {
    if (row.property == TextProperty::Slot) slotRows.push_back(row);
  }
  // Both callbacks dereference Find's result, so every Slot row must name an entry of kSlots.
  ApplyLanguageRows(
      language, slotRows, [&](const LanguageRow& row) { return *slots.Find(row.object); },
      [&](const LanguageRow& row, std::string text) { *slots.Find(row.object) = std::move(text); });
}

}  // namespace hopp
