#include "shell/mime_type_names_qt.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <QMimeDatabase>
#include <future>

#include "shell/xdg_test_env.h"

namespace hopp {
namespace {

std::string CommentOf(const char* mimeType) {
  return QMimeDatabase().mimeTypeForName(QString::fromLatin1(mimeType)).comment().toStdString();
}

TEST(MimeFileTypeNames, NamesTheExtensionAloneByItsMimeComment) {
  test::XdgTestEnvironment env;
  auto& tree = env.tree();
  ASSERT_FALSE(CommentOf("text/plain").empty()) << "no shared MIME database installed";
  const std::string fifo = tree.Path("pipe.txt");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string path;
    const char* mimeType;
  } cases[] = {
      {tree.WriteFile("notes.txt", "hello\n"), "text/plain"},
      // whole-name globs would name the extension's row after one file
      {tree.WriteFile("A/CMakeLists.txt", "project(x)\n"), "text/plain"},
      {tree.WriteFile("A/x.tar.gz", ""), "application/gzip"},
      {tree.WriteFile("A/Report.TXT", ""), "text/plain"},
      {tree.MakeDir("folder.txt"), "text/plain"},
      {fifo, "text/plain"},  // never opened, so a pipe cannot block
      {tree.WriteFile("bad\xff.txt", std::string("\x89PNG\r\n\x1a\n", 8)), "text/plain"},
      // without an extension the inode type decides: every such file shares one row, so
      // neither content nor a whole-name glob may name it
      {tree.WriteFile("noext", "%PDF-1.4\n"), "application/octet-stream"},
      {tree.WriteFile("Makefile", "all:\n"), "application/octet-stream"},
      {tree.MakeDir("folder"), "inode/directory"},
  };
  MimeFileTypeNames names;
  for (const auto& c : cases)
    EXPECT_EQ(names.GetFileTypeName(c.path), CommentOf(c.mimeType)) << c.path;
}

TEST(MimeFileTypeNames, WorksOnAWorkerThread) {
  test::XdgTestEnvironment env;
  const std::string path = env.tree().WriteFile("a.txt", "text");
  MimeFileTypeNames names;
  auto onWorker = std::async(std::launch::async, [&] { return names.GetFileTypeName(path); });
  EXPECT_EQ(onWorker.get(), CommentOf("text/plain"));
}

}  // namespace
}  // namespace hopp
