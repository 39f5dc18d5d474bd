#pragma once
#include <array>
#include <string>
#include <string_view>

namespace hopp {

class LanguageFile;

// The main window's own texts, named by their language keys, with their built-in values.
struct LanguageSlots {
  std::string FileName = "Name";  // the five column headers, which also tell the columns apart
  std::string Path = "Path";
  std::string Date = "Date";
  std::string Size = "Size";
  std::string Kind = "Kind";
  std::string GettingFileList = "Getting File Names...";
  std::string FileListComplete = "File List Complete";
  std::string HitCount = "Hit Count:";
  std::string ReLoadTime = "ReLoad Time:";
  std::string LastUpdate = "Last Update:";
  std::string PrepareingHopp = "Prepareing Hopp...";
  std::string ErrorMemory = "Your PC Dont Have Enough Memory.";
  std::string None = "None";
  std::string DefaultDayFormat1 = "yyyy/mm/dd hh:mm:ss";
  std::string DefaultDayFormat2 = "yyyy/mm/dd AM/PM hh:mm:ss";
  std::string DefaultDayFormat3 = "yy/mm/dd hh:mm:ss";

  // The slot of that language key, or nullptr.
  std::string* Find(std::string_view name);
  const std::string* Find(std::string_view name) const;
  std::array<std::string, 3> DefaultDayFormats() const {
    return {DefaultDayFormat1, DefaultDayFormat2, DefaultDayFormat3};
  }
  bool operator==(const LanguageSlots&) const = default;
};

// Applies the slot rows of the main window's table to `slots`.
void ApplyLanguageToSlots(const LanguageFile& language, LanguageSlots& slots);

}  // namespace hopp
