/*
 * Renames folders on disk below a temporary tree and checks that applying the change to an index
 * built beforehand gives the same rows as building it anew. MoveAndApply() does the whole round:
 * it builds the old index, renames, writes the batch by hand, applies it and compares. The tests
 * then look at what the result says about folders to walk again and where the old directory rows
 * went. Each round needs its folder back at the starting path, so a test that runs several puts it
 * back.
 */
#include "index/live_apply.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "index/rebuild.h"
#include "index/scan_targets.h"
#include "support/fake_services.h"
#include "support/index_rows.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using test::IndexRow;
using test::IndexRows;

// Folders renamed within the targets: what the events of one cookie tell ApplyChanges.
class FolderMoveTest : public ::testing::Test {
 protected:
  FolderMoveTest() {
    for (const char* folder :
         {"t", "t/a.zip", "t/a.zip/sub", "t/a.zip/sub/deep.d", "t/d", "t/excl", "u"})
      tree.MakeDir(folder);
    for (const char* file : {"t/a.zip/one.txt", "t/a.zip/sub/two.c", "t/a.zip/sub/deep.d/x.md"})
      tree.WriteFile(file, "data");
  }

  // The leading minus excludes t/excl, and the two special-folder scans are switched off, so that
  // the rows depend on the temporary tree alone.
  RebuildRequest Request() const {
    RebuildRequest request;
    request.dirList = {tree.Path("t"), tree.Path("u"), "-" + tree.Path("t/excl")};
    request.options.ScanMyDocument = request.options.ScanDeskTop = request.options.IgnoreSystem =
        false;
    request.threads = 2;
    return request;
  }

  // Renames `from` to `to` (relative paths) and applies the batch the watches would report.
  AppliedBatch MoveAndApply(const std::string& from, const std::string& to,
                            const std::string& touchedInside = "") {
    // Built before anything is touched, since the batch describes the way from this state to the
    // one on disk.
    const RebuildResult built = BuildIndex(Request(), kinds, folders);
    ChangeBatch batch;
    if (!touchedInside.empty()) {
      tree.WriteFile(from + "/" + touchedInside, "new");
      batch.Add(tree.Path(from) + "/", touchedInside, ChangeBatch::Check::Fresh);
    }
    EXPECT_EQ(std::rename(tree.Path(from).c_str(), tree.Path(to).c_str()), 0);
    // Splits into the folder with its slash and the bare name: t/d/a2 gives the full path of t/d/
    // and a2. The path must hold a slash.
    const auto split = [this](const std::string& rel) {
      const size_t slash = rel.rfind('/');
      return std::pair(tree.Path(rel.substr(0, slash)) + "/", rel.substr(slash + 1));
    };
    const auto [fromFolder, fromName] = split(from);
    const auto [toFolder, toName] = split(to);
    batch.Add(fromFolder, fromName, ChangeBatch::Check::Fresh);
    batch.Add(toFolder, toName, ChangeBatch::Check::Fresh);
    batch.AddMove({fromFolder, fromName, toFolder, toName});
    for (const std::string& folder : {fromFolder, toFolder}) {  // their own times moved
      const std::string_view path = WithoutTrailingSlash(folder);
      const size_t slash = path.rfind('/');
      batch.Add(path.substr(0, slash + 1), path.substr(slash + 1), ChangeBatch::Check::Stat);
    }
    WorkerPool pool(2);
    AppliedBatch applied = ApplyChanges(*built.index, batch,
                                        RulesOfPlan(built.plan, Request().options, 2), kinds, pool);
    EXPECT_EQ(IndexRows(*applied.index), IndexRows(*BuildIndex(Request(), kinds, folders).index));
    return applied;
  }

  std::vector<std::string> EnteredPaths(const AppliedBatch& applied) const {
    std::vector<std::string> paths;
    for (const EnteredFolder& folder : applied.entered)
      paths.push_back(folder.path.substr(tree.root().size()));
    return paths;
  }

  test::TempTree tree;
  test::RecordingTypeNames typeNames;
  test::FixedSpecialFolders folders;
  KindTable kinds{typeNames};
};

TEST_F(FolderMoveTest, AFolderRenamedWithinTheTargetsTakesItsTreeAlong) {
  struct Case {
    const char* to;
    bool carried;
  };
  // Within a folder with a new extension (its folders' kind follows), across folders and
  // targets, and into the excluded folder, whose contents are left out.
  for (const Case& c :
       {Case{"t/a.txt", true}, Case{"t/d/a2", true}, Case{"u/a", true}, Case{"t/excl/a", false}}) {
    SCOPED_TRACE(c.to);
    const AppliedBatch applied = MoveAndApply("t/a.zip", c.to);
    EXPECT_TRUE(applied.entered.empty()) << "walked again: " << EnteredPaths(applied).size();
    if (c.carried) {
      // Its watches follow the folders: every moved row has its new place.
      size_t movedRows = 0;
      for (uint32_t r = 0; r < applied.index->Directories().size(); ++r)
        if (applied.index->FolderPath(r).find(c.to) != std::string::npos) ++movedRows;
      size_t mapped = 0;
      // A negative entry stands for an old row without a place in the new index.
      for (const int32_t row : applied.rowOfOldRow)
        if (row >= 0 &&
            applied.index->FolderPath(static_cast<uint32_t>(row)).find(c.to) != std::string::npos)
          ++mapped;
      // The renamed folder, sub and deep.d make three.
      EXPECT_EQ(movedRows, 3u);
      EXPECT_EQ(mapped, 3u);
    }
    std::rename(tree.Path(c.to).c_str(), tree.Path("t/a.zip").c_str());
  }
}

TEST_F(FolderMoveTest, AFolderChangedBeforeItsRenameIsWalkedAgain) {
  // new.txt is reported under t/a.zip, a path that is gone by the time the batch is applied, so
  // the old rows alone cannot supply it and the folder has to be entered.
  const AppliedBatch applied = MoveAndApply("t/a.zip", "t/d/a2", "new.txt");
  EXPECT_FALSE(applied.entered.empty());
}

}  // namespace
}  // namespace hopp
