/*
 * Checks the two probes that classify a file by its leading bytes: one names a picture format, the
 * other tells text from binary. The tests write real files into a temporary tree and pass their
 * paths, since the answer can depend on the name and the kind of file as well as on the content. A
 * folder or a missing path gives None or false, while a file that exists but cannot be read raises
 * a UserError that names it.
 */
#include "shell/file_probe.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "base/errors.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using test::TempTree;

// Builds the string byte by byte, since a plain literal converted to std::string would end at its
// first NUL, as in the icon header 0, 0, 1, 0.
std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

// A regular file that exists but cannot be opened for reading. Root reads any mode 000 file,
// but not a write-only /proc/sys entry.
std::string UnopenableFile(TempTree& tree) {
  const std::string path = tree.WriteFile("locked.txt", "text");
  chmod(path.c_str(), 0);
  // Each candidate is really opened, so the one returned is known to fail for the user running the
  // test.
  for (const std::string& candidate : {path, std::string("/proc/sys/vm/drop_caches")}) {
    const int fd = open(candidate.c_str(), O_RDONLY);
    if (fd < 0) return candidate;
    close(fd);
  }
  // Both candidates could be opened; the caller asserts on the empty string.
  return {};
}

TEST(DetectPictureFormat, TellsFormatsByTheirFirstBytes) {
  TempTree tree;
  // The 40 filler bytes put " EMF" at offsets 40 to 43. In "short.emf" the content ends after 43
  // bytes, one short of the full mark, so it must give None.
  const std::string emfHead = std::string(40, 'x') + " EMF";
  struct Case {
    const char* name;
    std::string content;
    PictureFormat format;
  } cases[] = {
      {"a.jpg", Bytes({0xFF, 0xD8, 0xFF, 0xE0}), PictureFormat::Jpeg},
      {"a.bmp", "BM....", PictureFormat::Bmp},
      {"a.gif", "GIF89a", PictureFormat::Gif},
      {"a.ico", Bytes({0, 0, 1, 0}), PictureFormat::Icon},
      {"a.CUR", Bytes({0, 0, 2, 0}), PictureFormat::Icon},
      {"a.bin", Bytes({0, 0, 1, 0}), PictureFormat::None},  // icon bytes need the icon extension
      {"a.emf", emfHead, PictureFormat::Emf},
      {"bm.emf", "BM" + emfHead.substr(2), PictureFormat::Emf},  // the later test wins
      {"short.emf", std::string(40, 'x') + " EM", PictureFormat::None},
      {"a.txt", "hello", PictureFormat::None},
      {"empty.jpg", "", PictureFormat::None},
      {"two.jpg", Bytes({0xFF, 0xD8}), PictureFormat::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DetectPictureFormat(tree.WriteFile(c.name, c.content)), c.format) << c.name;
}

TEST(DetectPictureFormat, IconExtensionIsThatOfTheNameNotOfAFolder) {
  TempTree tree;
  // The last dot of the whole path belongs to the folder "x.ico", so an extension search that
  // ignored the "/" would wrongly accept these icon bytes.
  EXPECT_EQ(DetectPictureFormat(tree.WriteFile("x.ico/plain", Bytes({0, 0, 1, 0}))),
            PictureFormat::None);
}

TEST(FileProbes, NonFilesGiveNoneAndLinksAreFollowed) {
  TempTree tree;
  tree.MakeDir("folder.gif");
  EXPECT_EQ(DetectPictureFormat(tree.Path("folder.gif")), PictureFormat::None);
  EXPECT_EQ(DetectPictureFormat(tree.Path("missing.gif")), PictureFormat::None);
  EXPECT_FALSE(IsTextFile(tree.Path("folder.gif")));
  EXPECT_FALSE(IsTextFile(tree.Path("missing.txt")));
  const std::string fifo = tree.Path("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(IsTextFile(fifo));  // and does not block

  tree.WriteFile("real.gif", "GIF87a");
  EXPECT_EQ(DetectPictureFormat(tree.Symlink("real.gif", "link.gif")), PictureFormat::Gif);
}

// The limit is tested on both sides: "at300" has its escape byte at offset 299, the 300th byte,
// and is not text, while "late" has it at offset 300, just out of reach. Tab, CR, LF, \a and \b
// are allowed, as are 0x7F and higher bytes.
TEST(IsTextFile, ControlBytesWithinTheFirst300) {
  TempTree tree;
  struct Case {
    const char* name;
    std::string content;
    bool text;
  } cases[] = {
      {"empty", "", true},
      {"plain", "line one\r\nline two\n\ttab\a\b", true},
      {"esc", "colour \x1b[1m", false},
      {"nul", std::string("a\0b", 3), false},
      {"vt", "a\vb", false},
      {"ff", "a\fb", false},
      {"high", "日本語 \x7f\xff", true},
      {"late", std::string(300, 'a') + '\x1b', true},
      {"at300", std::string(299, 'a') + '\x1b', false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsTextFile(tree.WriteFile(c.name, c.content)), c.text) << c.name;
}

TEST(FileProbes, ReadOnlyFileIsReadAndLeftAsItWas) {
  TempTree tree;
  const std::string path = tree.WriteFile("ro.gif", "GIF89a");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  // A time far in the past makes a write show up, as it would move the stamp to the present.
  tree.SetMtime("ro.gif", 1'000'000'000);
  EXPECT_EQ(DetectPictureFormat(path), PictureFormat::Gif);
  EXPECT_TRUE(IsTextFile(path));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u);
  EXPECT_EQ(st.st_mtime, 1'000'000'000);
}

TEST(FileProbes, ErrorsOnAnExistingFileNameIt) {
  TempTree tree;
  const std::string locked = UnopenableFile(tree);
  ASSERT_FALSE(locked.empty()) << "no file here refuses to be opened";
  // The two paths fail at different steps: the first cannot be opened, while /proc/self/mem opens
  // but cannot be read at address 0.
  for (const std::string& path : {locked, std::string("/proc/self/mem")}) {
    try {
      IsTextFile(path);
      // ADD_FAILURE, unlike FAIL, does not leave the test, so the second path is still tried.
      ADD_FAILURE() << "no error for " << path;
    } catch (const UserError& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_THROW(DetectPictureFormat(path), UserError) << path;
  }
}

}  // namespace
}  // namespace hopp
