/*
 * Tests how a result's fields become the texts of the table columns. The first tests call the path
 * and size formatters directly; the others feed one sample row through BuildRowTexts and
 * ColumnText, with settings that supply captions, path order and date format. The fixture switches
 * the process to UTC and restores the zone afterwards, because the date text depends on it.
 */
#include "search/row_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace hopp {
namespace {

TEST(RowText, PathColumn) {
  // The plain form loses its trailing slash unless the folder is the root. The reversed form lists
  // the innermost part first and ends in two slashes. A lone 0xe9 byte is invalid UTF-8 and shows
  // as U+FFFD.
  struct Case {
    std::string folder;
    bool reverse;
    std::string shown;
  } cases[] = {
      {"/home/ann/docs/", false, "/home/ann/docs"},
      {"/home/ann/docs/", true, "docs/ann/home//"},
      {"/home/", true, "home//"},
      {"/", false, "/"},
      {"/", true, "//"},
      {"/tmp/caf\xe9/", true, "caf\uFFFD/tmp//"},
      {"/tmp/caf\xe9/", false, "/tmp/caf\uFFFD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PathColumnText(c.folder, c.reverse), c.shown) << c.folder << " " << c.reverse;
  }
  EXPECT_EQ(ReversePathText("/home/ann/docs"), "docs/ann/home//");
  EXPECT_EQ(ReversePathText("/"), "//");
}

TEST(RowText, SizeColumn) {
  // Sizes are rounded down to whole units of 1024 bytes, so 2047 gives 1KB, and INT64_MAX gives
  // 2^53 - 1. The 0x10 bit forces 0KB even when 0x400 is set too.
  struct Case {
    int64_t size;
    uint32_t attr;
    std::string shown;
  } cases[] = {
      {0, 0x20, "0KB"},
      {500, 0x20, "0KB"},
      {1023, 0x20, "0KB"},
      {1024, 0x20, "1KB"},
      {2047, 0x20, "1KB"},
      {2048, 0x20, "2KB"},
      {3LL << 30, 0x20, "3145728KB"},  // 3 GiB: no 32-bit truncation
      {INT64_MAX, 0x20, "9007199254740991KB"},
      {4096, 0x10, "0KB"},   // a folder
      {4096, 0x410, "0KB"},  // a link to a folder
      {4096, 0x400, "4KB"},
  };
  for (const auto& c : cases) EXPECT_EQ(SizeColumnText(c.size, c.attr), c.shown) << c.size;
}

class RowTextsTest : public ::testing::Test {
 protected:
  RowTextsTest() {
    // The slashes in the format are placeholders for the date separator, so the sample row shows
    // 2023-09-03; nn stands for the minutes.
    settings_.dayFormat = "yyyy/mm/dd hh:nn";
    settings_.dayLocale.dateSeparator = "-";
    // Copied into a string at once, since the setenv below may invalidate the pointer that getenv
    // returned.
    if (const char* zone = getenv("TZ")) savedZone_ = zone;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~RowTextsTest() override {
    // An unset TZ must be removed again and not set to an empty text, which the C library treats
    // differently.
    if (savedZone_)
      setenv("TZ", savedZone_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  RowFields Report() const {
    RowFields fields;
    fields.name = "Report.TXT";
    fields.folder = "/home/Ann/Docs/";
    fields.timeNs = 1693749908'000'000'000;  // 2023-09-03 14:05:08 UTC
    fields.size = 2048;
    fields.attr = 0x20;
    fields.typeName = "plain text document";
    return fields;
  }

  RowTextSettings settings_;
  std::optional<std::string> savedZone_;
};

TEST_F(RowTextsTest, ColumnsInTheirOrder) {
  const std::vector<std::string> columns = {"Path", "Size", "Kind", "Date"};
  RowTexts texts = BuildRowTexts(Report(), columns, settings_);
  EXPECT_EQ(texts.caption, "Report.TXT");
  EXPECT_EQ(texts.subItems, (std::vector<std::string>{"Docs/Ann/home//", "2KB",
                                                      "plain text document", "2023-09-03 14:05"}));
  settings_.useReverseDirectory = false;
  EXPECT_EQ(ColumnText("Path", Report(), settings_), "/home/Ann/Docs");
}

TEST_F(RowTextsTest, UnknownCaptionShiftsTheTextsLeft) {
  // Captions out of step with the language slots: "Pfad" is none of the five.
  settings_.captions.kind = "Typ";
  const std::vector<std::string> columns = {"Pfad", "Size", "Typ", "Date", "Name"};
  RowTexts texts = BuildRowTexts(Report(), columns, settings_);
  // Five columns give three texts: "Pfad" is unknown and "Name" is already the caption. No gap is
  // left, so 2KB comes first although Size is the second column.
  EXPECT_EQ(texts.subItems,
            (std::vector<std::string>{"2KB", "plain text document", "2023-09-03 14:05"}));
  EXPECT_FALSE(ColumnText("Kind", Report(), settings_).has_value());
  EXPECT_FALSE(ColumnText("size", Report(), settings_).has_value());  // case-sensitive
}

TEST_F(RowTextsTest, NameBytesAreDecodedForDisplay) {
  RowFields fields = Report();
  fields.name = "caf\xe9.txt";
  // The caption does not depend on the column list, which is empty here.
  EXPECT_EQ(BuildRowTexts(fields, {}, settings_).caption, "caf\uFFFD.txt");
}

}  // namespace
}  // namespace hopp
