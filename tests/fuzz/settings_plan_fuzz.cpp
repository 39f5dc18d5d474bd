// "hoppKt.ini" is the user's to edit: whatever it holds, the settings read from it must plan a
// walk that can end (no target with a NUL, none inside another, every exclusion under a target),
// and what is saved must read back as the same settings.
#include <cstdint>
#include <string>

#include "base/ini_file.h"
#include "base/text_encoding.h"
#include "fuzz/fuzz_check.h"
#include "index/scan_targets.h"
#include "options/rebuild_request.h"
#include "options/settings.h"

namespace {

class FixedFolders : public hopp::SpecialFolders {
 public:
  std::string GetSpecialFolderPath(hopp::SpecialFolder folder) override {
    return folder == hopp::SpecialFolder::Desktop ? "/home/u/Desktop" : "/home/u/Documents";
  }
};

void CheckPlan(const hopp::ScanPlan& plan) {
  for (const std::string& target : plan.targets) {
    FuzzCheck(target.find('\0') == std::string::npos);
    for (const std::string& other : plan.targets)
      FuzzCheck(&other == &target || !hopp::IsSameOrBelow(target, other));
  }
  for (const std::string& excluded : plan.exclusions) {
    bool underTarget = false;
    for (const std::string& target : plan.targets)
      underTarget = underTarget || hopp::IsSameOrBelow(excluded, target);
    FuzzCheck(underTarget);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace hopp;
  const std::string text =
      DecodeLegacyText(std::string_view(reinterpret_cast<const char*>(data), size));
  std::vector<std::string> refused;
  const IniFile ini = IniFile::Parse(text);
  const Settings settings = SettingsFromIni(ini, refused);
  for (const std::string& line : settings.DirList) FuzzCheck(line.find('\0') == std::string::npos);
  FixedFolders folders;
  const RebuildRequest request = RebuildRequestFor(settings);
  CheckPlan(PlanScan(request.dirList, request.options, folders));

  IniFile saved = ini;
  WriteSettingsInto(settings, saved);
  std::vector<std::string> refusedAgain;
  const Settings again = SettingsFromIni(IniFile::Parse(saved.Text()), refusedAgain);
  FuzzCheck(refusedAgain.empty());
  FuzzCheck(again.DirList == settings.DirList);
  FuzzCheck(again.CommadLine == settings.CommadLine);
  FuzzCheck(again.UseListNames == settings.UseListNames);
  FuzzCheck(again.DayFormat == settings.DayFormat);
  FuzzCheck(again.ListUpCount == settings.ListUpCount);
  return 0;
}
