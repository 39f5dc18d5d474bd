/*
 * Calls the helpers behind the option controls directly, with no widget created. Literal inputs
 * pin how spin text becomes a number, how memory text becomes captions, how a list position picks
 * a folder, and how folder and format lists are edited. The tests share no state, so their order
 * does not matter.
 */
#include "options/option_controls.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "base/errors.h"
#include "shell/shell_services.h"

namespace hopp {
namespace {

using testing::ElementsAre;

// Text that is no whole number, or overflows, counts as 0; a range then pulls the result in, so ""
// gives 1 where the lowest value is 1.
TEST(OptionControls, SpinTextsReadAsTheFieldTakesThem) {
  struct Case {
    const char* text;
    std::optional<SpinRange> range;
    int32_t value;
  } cases[] = {
      {"30", kCheckMemoryTimeRange, 30},
      {"0", kCheckMemoryTimeRange, 1},
      {"121", kCheckMemoryTimeRange, 120},
      {"-5", kCpuUsageRange, 0},
      {"+100", kCpuUsageRange, 100},
      {"", kCheckSleepTimeRange, 1},
      {"1-2", kCheckSleepTimeRange, 1},
      {"--", kCpuUsageRange, 0},
      {"-7", std::nullopt, -7},
      {"", std::nullopt, 0},
      {"99999999999", std::nullopt, 0},
      {"12abc", std::nullopt, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SpinValue(c.text, c.range), c.value) << c.text;
  // Only the characters are judged, not their order, so "1-2" can be typed and SpinValue has to
  // cope with it.
  EXPECT_TRUE(IsSpinText("+-0123456789"));
  EXPECT_FALSE(IsSpinText("1 2"));
  EXPECT_FALSE(IsSpinText("1e3"));
}

// The texts are used, available and total: 4096 - 1023 = 3073 kB used shows as 3MB.
TEST(OptionControls, MemoryFiguresAreWholeMebibytesRoundedDown) {
  EXPECT_EQ(MebibyteText(1'048'575), "0MB");
  EXPECT_EQ(MebibyteText(1'048'576), "1MB");
  EXPECT_EQ(MebibyteText(3 * 1'048'576 - 1), "2MB");
  // 1,048,575 bytes is no whole kB: MemAvailable of 1023 kB is the nearest /proc can say.
  EXPECT_EQ(MemoryFigures("MemTotal:  4096 kB\nMemFree: 1 kB\nMemAvailable:  1023 kB\n"),
            (MemoryFigureTexts{"3MB", "0MB", "4MB"}));
  // Without MemAvailable, free, buffers and cached are what counts: 1024 + 0 + 0 kB.
  EXPECT_EQ(MemoryFigures("MemTotal: 2048 kB\nMemFree: 1024 kB\nBuffers: 0 kB\nCached: 0 kB\n"),
            (MemoryFigureTexts{"1MB", "1MB", "2MB"}));
  EXPECT_EQ(MemoryFigures("garbage"), (MemoryFigureTexts{"0MB", "0MB", "0MB"}));
}

class FakeFolders : public SpecialFolders {
 public:
  std::string GetSpecialFolderPath(SpecialFolder folder) override {
    if (folder == SpecialFolder::Fonts) throw UserError("no fonts folder");
    // The number in the path shows which folder was asked for.
    return "/f" + std::to_string(static_cast<int>(folder));
  }
};

TEST(OptionControls, SpecialFolderEntriesAreChosenByPosition) {
  FakeFolders folders;
  std::vector<std::string> paths;
  // Position 5 is left out because it throws; -1 means nothing chosen.
  for (int i : {-1, 0, 1, 2, 3, 4, 6, 7}) paths.push_back(SpecialFolderOfEntry(i, folders));
  EXPECT_THAT(paths, ElementsAre("", "/f0", "/f5", "/usr", "/usr/bin", "/f26", "/f16", "/f6"));
  EXPECT_THROW(SpecialFolderOfEntry(5, folders), UserError);
}

TEST(OptionControls, AddedFolderGoesFirstAndBrowsedFolderLast) {
  struct Case {
    const char* text;
    const char* first;
    const char* last;
  } cases[] = {
      {"", "/new\n", "/new"},
      {"/a\n/b", "/new\n/a\n/b", "/a\n/b\n/new"},
      {"/a\n", "/new\n/a\n", "/a\n/new"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithFirstLine(c.text, "/new"), c.first) << c.text;
    EXPECT_EQ(WithLastLine(c.text, "/new"), c.last) << c.text;
  }
}

TEST(OptionControls, EditedFormatListKeepsTheOldListForAnEmptyText) {
  const std::vector<std::string> current{"yyyy", "yy"};
  EXPECT_THAT(EditedFormatList("hh:mm\r\n\r\nyyyy/mm/dd\n", current),
              ElementsAre("hh:mm", "yyyy/mm/dd"));
  EXPECT_EQ(EditedFormatList("", current), current);
  // Blank lines give no entries, so this counts as empty too.
  EXPECT_EQ(EditedFormatList("\n  \n", current), current);
}

}  // namespace
}  // namespace hopp
