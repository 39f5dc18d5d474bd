#include "actions/hit_path.h"

#include <gtest/gtest.h>

#include "index/rebuild.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

TEST(HitPathTest, HitPathsAreOnDiskFullPathsTopRowFirst) {
  test::TempTree tree;
  tree.WriteFile("Docs/Report One.TXT");
  tree.WriteFile("Docs/Sub/deep.txt");
  RebuildRequest request;
  request.dirList = {tree.root()};
  request.options.ScanMyDocument = request.options.ScanDeskTop = false;
  request.options.IgnoreSystem = false;
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  test::FixedSpecialFolders folders;
  const RebuildResult result = BuildIndex(request, kinds, folders);
  ASSERT_EQ(result.error, "");
  const FileIndex& index = *result.index;

  HitList hits;
  for (uint32_t e = 0; e < index.size(); ++e) hits.push_back(e);
  std::vector<std::string> all;
  for (size_t i = 0; i < hits.size(); ++i) all.push_back(GetHitPath(index, hits, i));
  EXPECT_EQ(std::count(all.begin(), all.end(), tree.root() + "/Docs/Report One.TXT"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), tree.root() + "/Docs/Sub/deep.txt"), 1);
  EXPECT_EQ(std::count(all.begin(), all.end(), tree.root() + "/Docs/Sub"), 1);
  EXPECT_THROW(GetHitPath(index, hits, hits.size()), std::out_of_range);

  ASSERT_GE(hits.size(), 3u);
  EXPECT_EQ(SelectedHitPaths(index, hits, 1, {1, 0, 1}),
            (std::vector<std::string>{all[1], all[2]}));
  EXPECT_EQ(SelectedHitPaths(index, hits, 0, {}), std::vector<std::string>{});
}

TEST(HitPathTest, UpperFolderKeepsTheRootsSlash) {
  struct Case {
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {"/home/ann/report.txt", "/home/ann"},
      {"/home/ann/Sub", "/home/ann"},
      {"/readme.txt", "/"},
      {"/home", "/"},
      {"/", "/"},
      {"/home/ann/", "/home/ann"},
      {"relative", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(UpperFolder(c.path), c.folder) << c.path;
}

}  // namespace
}  // namespace hopp
