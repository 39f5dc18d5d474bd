/*
 * Tests how result rows are mapped to icon slots. A recording source appends one string for each
 * icon the cache requests, so a slot number returned by the cache can be looked up directly in the
 * source's list. The tests check which rows share a slot, that a path with its own icon is fetched
 * once, and that both sides keep the same count when a fetch fails.
 */
#include "search/row_icon_cache.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace hopp {
namespace {

// Records what the cache asked for; item n is slot n.
class RecordingIconSource : public IconSource {
 public:
  void AppendFolderIcon() override { icons.push_back("<folder>"); }
  void AppendPlainFileIcon() override { icons.push_back("<plain file>"); }
  void AppendPathIcon(const std::string& fullPath) override {
    // Throws before appending, so a failed request adds no item and the cache must not count a
    // slot for it either.
    if (fullPath == failOn) throw std::runtime_error("no icon");
    icons.push_back(fullPath);
  }
  std::vector<std::string> icons;
  std::string failOn;
};

struct Row {
  std::string path;
  uint32_t attr;
  bool executable;
};

IconRequest RequestFor(const Row& row) {
  IconRequest request;
  request.fullPath = row.path;
  // The name starts after the last slash. Without a slash, rfind returns npos, npos + 1 wraps to 0
  // and the whole path is the name.
  request.name = std::string_view(row.path).substr(row.path.rfind('/') + 1);
  request.attr = row.attr;
  request.executable = row.executable;
  return request;
}

TEST(RowIconCache, SharesPerExtensionAndGivesOwnIconsTheirSlot) {
  RecordingIconSource source;
  RowIconCache cache(source);
  // The order of the cases is part of the test, because they all run against one cache.
  // /b/other.TXT shows the icon of /a/notes.txt only because that path was the first with this
  // extension.
  struct Case {
    Row row;
    std::string icon;  // the path whose icon the row shows
  } cases[] = {
      {{"/a/notes.txt", 0x20, false}, "/a/notes.txt"},
      {{"/b/other.TXT", 0x20, false}, "/a/notes.txt"},  // extensions ignore case
      {{"/b/docs", 0x10, false}, "<folder>"},
      {{"/b/Makefile", 0x20, false}, "<plain file>"},  // no extension: no folder either
      {{"/c/README", 0x21, false}, "<plain file>"},
      {{"/c/readme-link", 0x400, false}, "<plain file>"},
      {{"/b/photo.tar.gz", 0x20, false}, "/b/photo.tar.gz"},
      {{"/c/backup.gz", 0x20, false}, "/b/photo.tar.gz"},
      {{"/b/app.desktop", 0x20, false}, "/b/app.desktop"},
      {{"/c/web.Desktop", 0x20, false}, "/c/web.Desktop"},
      {{"/c/Tool.AppImage", 0x20, false}, "/c/Tool.AppImage"},
      {{"/usr/bin/tool", 0x20, true}, "/usr/bin/tool"},  // executable without extension
      {{"/c/run.sh", 0x20, true}, "/c/run.sh"},
      {{"/c/notes.sh", 0x20, false}, "/c/notes.sh"},  // not the executable's icon
      {{"/c/old.sh", 0x20, false}, "/c/notes.sh"},
      {{"/c/readonly", 0x11, false}, "/c/readonly"},  // folder with a further bit
      {{"/c/linked", 0x410, false}, "/c/linked"},
      {{"/c/link.txt", 0x400, false}, "/a/notes.txt"},
  };
  for (const auto& c : cases) {
    const int slot = cache.SlotFor(RequestFor(c.row));
    // Guards the vector access on the next line, which would be undefined for a slot past the end.
    ASSERT_LT(slot, static_cast<int>(source.icons.size())) << c.row.path;
    EXPECT_EQ(source.icons[slot], c.icon) << c.row.path;
  }
  // One append too many or too few would shift the slots of all icons added afterwards.
  EXPECT_EQ(cache.size(), static_cast<int>(source.icons.size()));
}

TEST(RowIconCache, OwnIconsAreFetchedOncePerPath) {
  RecordingIconSource source;
  RowIconCache cache(source);
  const Row tool{"/usr/bin/tool", 0x20, true};
  const Row other{"/usr/bin/other", 0x20, true};
  const int first = cache.SlotFor(RequestFor(tool));
  // Neither path has an extension, so a cache keyed by extension alone would give both the same
  // slot.
  EXPECT_NE(cache.SlotFor(RequestFor(other)), first);
  const int size = cache.size();
  EXPECT_EQ(cache.SlotFor(RequestFor(tool)), first);
  EXPECT_EQ(cache.size(), size);
}

TEST(RowIconCache, FailingSourceLeavesSlotsInStep) {
  RecordingIconSource source;
  RowIconCache cache(source);
  source.failOn = "/a/bad.png";
  EXPECT_THROW(cache.SlotFor(RequestFor({"/a/bad.png", 0x20, false})), std::runtime_error);
  EXPECT_EQ(cache.size(), static_cast<int>(source.icons.size()));
  source.failOn.clear();
  // Has the extension of the failed path: the failure must not be remembered for .png, and the new
  // path must be fetched itself.
  const int slot = cache.SlotFor(RequestFor({"/a/good.png", 0x20, false}));
  EXPECT_EQ(source.icons[slot], "/a/good.png");
}

// The key runs from the last dot to the end, in lower case beyond ASCII too. A trailing dot gives
// ".", which stays distinct from the empty key of a name without a dot.
TEST(RowIconCache, IconKey) {
  EXPECT_EQ(IconKey("Report.DOCX"), ".docx");
  EXPECT_EQ(IconKey("a.tar.gz"), ".gz");
  EXPECT_EQ(IconKey("README"), "");
  EXPECT_EQ(IconKey("trailing."), ".");
  EXPECT_EQ(IconKey("Ärger.ÄPP"), ".äpp");
}

}  // namespace
}  // namespace hopp
