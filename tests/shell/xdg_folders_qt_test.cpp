/*
 * Checks which path each SpecialFolder value gives, based on HOME, XDG_DATA_HOME and the
 * user-dirs.dirs file. Each test makes its own environment object first, then changes a variable
 * or writes the file before asking. Cases without an answer must end in a UserError and not in a
 * made-up path.
 */
#include "shell/xdg_folders_qt.h"

#include <gtest/gtest.h>

#include "base/errors.h"
#include "shell/xdg_test_env.h"

namespace hopp {
namespace {

TEST(XdgSpecialFolders, MapsEveryFolderIntoTheUsersXdgFolders) {
  test::XdgTestEnvironment env;
  // $HOME must be expanded and the trailing slash of the desktop entry dropped, as the expected
  // paths below have neither.
  env.tree().WriteFile("home/.config/user-dirs.dirs",
                       "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"
                       "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch/\"\n");
  const std::string home = env.home();
  const std::string data = env.dataHome();
  struct Case {
    SpecialFolder folder;
    std::string path;
  } cases[] = {
      {SpecialFolder::Personal, home + "/Dokumente"},
      {SpecialFolder::Desktop, home + "/Schreibtisch"},
      {SpecialFolder::DesktopDirectory, home + "/Schreibtisch"},
      {SpecialFolder::Recent, data},
      {SpecialFolder::AppData, data},
      {SpecialFolder::SendTo, data + "/hopp/SendTo"},
      {SpecialFolder::Fonts, data + "/fonts"},
      {SpecialFolder::Favorites, home},
  };
  XdgSpecialFolders folders;
  for (const auto& c : cases)
    EXPECT_EQ(folders.GetSpecialFolderPath(c.folder), c.path) << static_cast<int>(c.folder);
}

TEST(XdgSpecialFolders, DefaultsWithoutUserDirsAndDataHome) {
  test::XdgTestEnvironment env;
  // Needs no saving here: the environment object recorded the earlier value when it set the
  // variable, and restores it at the end.
  unsetenv("XDG_DATA_HOME");
  XdgSpecialFolders folders;
  // With no user-dirs.dirs file the English default names below HOME apply.
  EXPECT_EQ(folders.GetSpecialFolderPath(SpecialFolder::Personal), env.home() + "/Documents");
  EXPECT_EQ(folders.GetSpecialFolderPath(SpecialFolder::Desktop), env.home() + "/Desktop");
  EXPECT_EQ(folders.GetSpecialFolderPath(SpecialFolder::SendTo),
            env.home() + "/.local/share/hopp/SendTo");
  EXPECT_EQ(XdgDataHome(), env.home() + "/.local/share");
}

TEST(XdgSpecialFolders, RelativeDataHomeIsNoFolder) {
  test::XdgTestEnvironment env;
  env.Set("XDG_DATA_HOME", "relative/share");
  // An empty string stands for "no usable folder"; the lookup below turns it into an error, so
  // that no path is built on it.
  EXPECT_EQ(XdgDataHome(), "");
  EXPECT_THROW(XdgSpecialFolders().GetSpecialFolderPath(SpecialFolder::Recent), UserError);
}

TEST(XdgSpecialFolders, UnknownFolderIsAUserError) {
  test::XdgTestEnvironment env;
  XdgSpecialFolders folders;
  try {
    // The cast makes a value that the mapping does not know.
    folders.GetSpecialFolderPath(static_cast<SpecialFolder>(99));
    // Reached only if nothing was thrown; an exception of another type passes the catch and fails
    // the test as well.
    FAIL() << "no error";
  } catch (const UserError& e) {
    // The message has to carry the number, the only clue to which folder was asked for.
    EXPECT_NE(std::string(e.what()).find("99"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace hopp
