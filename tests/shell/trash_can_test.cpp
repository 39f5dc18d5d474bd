/*
 * Checks the trash layout on disk: a trashed item goes to files/ and a matching .trashinfo in
 * info/ records where it came from. The text of the info file is tested alone first, by decoding
 * its path the way a restore would. The fixture then moves real files into a trash inside a
 * temporary tree, and the last test uses a second mount. Moves return an empty optional on success
 * and a reason on failure.
 */
#include "shell/trash_can.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/file_url.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using test::ReadText;

namespace fs = std::filesystem;

// The original path that a restore finds in an info file.
std::string RestoredPath(const std::string& infoText) {
  // "\nPath=" is six characters long, so start is the first character of the value.
  const size_t start = infoText.find("\nPath=") + 6;
  // The value can be cut at the next line break because a line break within a name is
  // percent-encoded.
  const std::string value = infoText.substr(start, infoText.find('\n', start) - start);
  return LocalPathFromFileUrl("file://" + value).value_or("<undecodable " + value + ">");
}

TEST(TrashInfoTextTest, PathIsPercentEncodedAndRestoresExactly) {
  // Each name would be damaged by careless encoding: a literal "%41" would come back as "A", and a
  // raw line break would end the value early.
  const std::string names[] = {"/home/ann/a%41b.txt", "/home/ann/two words",
                               "/home/ann/caf\xc3\xa9", "/home/ann/bad\xff.txt",
                               "/home/ann/line\nbreak"};
  for (const std::string& name : names) {
    const std::string text = TrashInfoText(name, 0);
    EXPECT_TRUE(text.starts_with("[Trash Info]\nPath=/home/ann/")) << text;
    EXPECT_EQ(RestoredPath(text), name);
  }
  // The "%" itself becomes "%25", so "%41" is written as "%2541" and decodes back to "%41".
  EXPECT_NE(TrashInfoText("/home/ann/a%41b.txt", 0).find("Path=/home/ann/a%2541b.txt\n"),
            std::string::npos);
  // A trash at the top of a mount records the path below that top.
  EXPECT_NE(TrashInfoText("sub/a b", 0).find("\nPath=sub/a%20b\n"), std::string::npos);
  // Local time: noon of 1 January 1971 UTC is 1 or 2 January in every time zone.
  EXPECT_NE(TrashInfoText("a", 86400 * 365 + 43200).find("\nDeletionDate=1971-01-0"),
            std::string::npos);
}

class MoveToTrashCanTest : public testing::Test {
 protected:
  std::string Trash(const std::string& rel) const { return tree_.Path("data/Trash/" + rel); }
  // The trash folder is not created beforehand, so the first move has to make it.
  std::optional<std::string> Move(const std::string& path) {
    return MoveToTrashCan(path, tree_.Path("data/Trash"), 1700000000);
  }
  test::TempTree tree_;
};

TEST_F(MoveToTrashCanTest, EveryNameArrivesAndSameNamesDoNotCollide) {
  const std::string odd = tree_.WriteFile("docs/a%41b \xff.txt", "1");
  const std::string again = tree_.WriteFile("other/a%41b \xff.txt", "2");
  const std::string broken = tree_.Symlink("nowhere", "docs/broken");
  const std::string folder = tree_.WriteFile("docs/old/inner.txt", "3");
  // The order matters: `odd` takes the plain name, so `again`, with the same file name, gets the
  // one ending in ".2".
  for (const std::string& path : {odd, again, broken, tree_.Path("docs/old")}) {
    EXPECT_EQ(Move(path), std::nullopt) << path;
    // The broken link would fail a plain exists even if it had not been moved.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << path;
  }
  EXPECT_EQ(ReadText(Trash("files/a%41b \xff.txt")), "1");
  EXPECT_EQ(ReadText(Trash("files/a%41b \xff.txt.2")), "2");
  EXPECT_EQ(RestoredPath(ReadText(Trash("info/a%41b \xff.txt.trashinfo"))), odd);
  // The number comes after the whole name, and the info file carries it too, so that the two stay
  // a pair.
  EXPECT_EQ(RestoredPath(ReadText(Trash("info/a%41b \xff.txt.2.trashinfo"))), again);
  EXPECT_TRUE(fs::is_symlink(Trash("files/broken")));
  EXPECT_EQ(ReadText(Trash("files/old/inner.txt")), "3");
  struct stat st;
  ASSERT_EQ(stat(Trash("info").c_str(), &st), 0);
  // Only the owner may look into the folder, whatever the other permission bits of its parents.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(MoveToTrashCanTest, AFailureLeavesTheFileAndNoInfoBehind) {
  const std::string file = tree_.WriteFile("docs/keep.txt", "k");
  tree_.WriteFile("data/Trash/files");  // a file where the folder should be
  const std::optional<std::string> failure = Move(file);
  ASSERT_TRUE(failure.has_value());
  EXPECT_NE(failure->find("Trash"), std::string::npos) << *failure;
  EXPECT_EQ(ReadText(file), "k");
  // An info file left behind would list an item that the trash does not hold.
  EXPECT_FALSE(fs::exists(Trash("info/keep.txt.trashinfo")));
  EXPECT_TRUE(Move(tree_.Path("docs/missing")).has_value());
}

TEST_F(MoveToTrashCanTest, AFileOnAnotherMountGoesToThatMountsTrash) {
  // /dev/shm is a mount of its own on most machines; the test needs one it may write to.
  struct stat here, shm;
  if (stat(tree_.root().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 ||
      here.st_dev == shm.st_dev || access("/dev/shm", W_OK) != 0)
    GTEST_SKIP() << "no writable /dev/shm on a file system of its own";
  const std::string trash = "/dev/shm/.Trash-" + std::to_string(geteuid());
  // A trash that was there before belongs to the user, so the cleanup at the end removes the whole
  // folder only if this test caused it.
  const bool hadTrash = fs::exists(trash);
  // An array and not a pointer to a literal, since mkdtemp writes the final name over the X's.
  char folderTemplate[] = "/dev/shm/hopp-trash-test.XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  const std::string folder = folderTemplate;
  const std::string file = folder + "/a b.txt";
  std::ofstream(file) << "x";
  EXPECT_EQ(Move(file), std::nullopt);
  // "/dev/shm/" is nine characters, so name starts with the test folder: "hopp-trash-test.XXXXXX/a
  // b.txt", with the X's replaced.
  const std::string name = folder.substr(9) + "/a b.txt";  // below /dev/shm/
  const std::string info = trash + "/info/a b.txt.trashinfo";
  EXPECT_EQ(ReadText(trash + "/files/a b.txt"), "x");
  // Cutting seven characters drops "a b.txt", and the encoded name takes its place. The path is
  // relative to the top of the mount.
  EXPECT_NE(ReadText(info).find("\nPath=" + name.substr(0, name.size() - 7) + "a%20b.txt\n"),
            std::string::npos)
      << ReadText(info);
  fs::remove(info);
  fs::remove(trash + "/files/a b.txt");
  // remove takes only an empty folder, which this is once the file has moved.
  fs::remove(folder);
  if (!hadTrash) fs::remove_all(trash);
}

}  // namespace
}  // namespace hopp
