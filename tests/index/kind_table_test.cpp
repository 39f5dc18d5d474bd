#include "index/kind_table.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/fake_services.h"

namespace hopp {
namespace {

// The walk adds rows and names them on a worker while the window reads type names: every read
// must give a whole name (or none yet), never one being written. Names are longer than any
// short-string buffer, so a read racing the write touches freed or half-written memory (the
// sanitizer build reports that).
TEST(KindTable, ReadsDuringNamingGiveWholeNames) {
  test::RecordingTypeNames typeNames;
  KindTable kinds(typeNames);
  constexpr int kRows = 400;
  std::vector<KindTable::NewRow> newRows;
  for (int i = 0; i < kRows; ++i) {
    const std::string ext = ".e" + std::to_string(i);
    kinds.RowForExtension(ext, "/some/long/folder/name/file" + ext, newRows);
  }
  ASSERT_EQ(newRows.size(), size_t{kRows});
  EXPECT_EQ(kinds.RowForExtension(".e7", "/other.e7", newRows), newRows[7].row);  // known

  std::atomic<bool> named{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!named) {
      for (const KindTable::NewRow& n : newRows) {
        const std::string name = kinds.TypeName(n.row);
        const std::string whole = "type of " + n.path.substr(n.path.rfind('/') + 1);
        if (!name.empty() && name != whole) ++torn;
      }
    }
  });
  for (int batch = 0; batch < kRows; batch += 20)
    kinds.NameNewRows({newRows.begin() + batch, newRows.begin() + batch + 20});
  named = true;
  reader.join();
  EXPECT_EQ(torn, 0);
  const std::vector<std::string> all = kinds.TypeNames();
  ASSERT_EQ(all.size(), size_t{kRows});
  EXPECT_EQ(all[newRows[7].row], "type of file.e7");
}

}  // namespace
}  // namespace hopp
