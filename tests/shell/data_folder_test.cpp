/*
 * Checks how the folder for settings and the word list is chosen, how it is created, and how the
 * running program finds its own folder. The choice depends on environment variables and on the
 * executable's folder, so the cases set both and keep their paths inside a temporary tree.
 */
#include "shell/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include "base/errors.h"
#include "support/scoped_env.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

using test::ScopedEnv;

TEST(DataFolder, HoppHomeThenPortableCopyThenXdgConfig) {
  test::TempTree tree;
  const std::string plainExe = tree.MakeDir("bin");
  const std::string portableExe = tree.MakeDir("portable");
  // This file is what makes the folder count as portable; "bin" has none, so its cases fall
  // through to the XDG paths.
  tree.WriteFile("portable/hoppKt.ini");
  ScopedEnv home("HOME", tree.Path("home"));
  // An empty HOPP_HOME counts as unset, and a relative XDG_CONFIG_HOME is passed over for
  // ~/.config.
  struct Case {
    std::optional<std::string> hoppHome, xdgConfig;
    std::string exe, folder;
  } cases[] = {
      {tree.Path("h"), tree.Path("x"), portableExe, tree.Path("h")},
      {"", tree.Path("x"), portableExe, portableExe},
      {std::nullopt, tree.Path("x"), plainExe, tree.Path("x/hopp")},
      {std::nullopt, "relative/x", plainExe, tree.Path("home/.config/hopp")},
      {std::nullopt, std::nullopt, "", tree.Path("home/.config/hopp")},
  };
  for (const auto& c : cases) {
    ScopedEnv hoppHome("HOPP_HOME", c.hoppHome);
    ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfig);
    EXPECT_EQ(DataFolder(c.exe), c.folder) << c.exe;
  }
  EXPECT_EQ(SettingsFilePath("/d"), "/d/hoppKt.ini");
  EXPECT_EQ(WordListFilePath("/d"), "/d/hopp.lib");
}

TEST(DataFolder, EnsureFolderCreatesPrivateFoldersOrNamesTheFailure) {
  test::TempTree tree;
  // Neither "config" nor "hopp" exists yet, so missing parents must be created too.
  const std::string nested = tree.Path("config/hopp");
  EnsureFolder(nested);
  EnsureFolder(nested);  // already there
  struct stat st;
  ASSERT_EQ(stat(nested.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A regular file as parent makes creation fail even for root.
  tree.WriteFile("file");
  try {
    EnsureFolder(tree.Path("file/hopp"));
    ADD_FAILURE() << "a folder below a file was created";
  } catch (const UserError& e) {
    EXPECT_NE(std::string(e.what()).find(tree.Path("file/hopp")), std::string::npos);
  }
}

TEST(DataFolder, ExecutableFolderIsThisTestsFolder) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // Renaming the test binary breaks this check.
  EXPECT_TRUE(std::filesystem::exists(folder + "/hopp_engine_tests"));
}

}  // namespace
}  // namespace hopp
