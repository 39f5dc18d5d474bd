/*
 * Checks the Send To folder from its creation to the use of its entries, on real files in a
 * temporary tree. EnsureSendToFolder() fills the folder on first use, ListSendToFolder() turns its
 * entries into captions and paths, and ClassifySendToTarget() decides from such a path how the
 * entry is to be used. Special folders come from a fake, so each test chooses which of them exist.
 */
#include "actions/send_to.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

TEST(SendToCaptionTest, DropsTheLastExtension) {
  // Only the last suffix goes, so "archive.tar.gz" keeps ".tar", and a name without a dot stays
  // whole.
  const std::pair<const char*, const char*> cases[] = {
      {"Mail Recipient.MAPIMail", "Mail Recipient"},
      {"Notepad.lnk", "Notepad"},
      {"gimp.desktop", "gimp"},
      {"archive.tar.gz", "archive.tar"},
      {"Documents", "Documents"},
  };
  for (const auto& [name, caption] : cases) EXPECT_EQ(SendToCaption(name), caption) << name;
}

TEST(ListSendToFolderTest, VisibleEntriesSortedByCaption) {
  test::TempTree tree;
  tree.WriteFile("SendTo/zip.desktop");
  tree.WriteFile("SendTo/Mail Recipient.MAPIMail");
  tree.WriteFile("SendTo/.hidden.desktop");
  tree.MakeDir("SendTo/b sub");
  tree.Symlink(tree.MakeDir("docs"), "SendTo/Documents");
  // A pipe is neither a file nor a folder and must not be listed, although its name is visible.
  mkfifo(tree.Path("SendTo/pipe").c_str(), 0600);
  std::vector<std::string> captions;
  for (const SendToItem& item : ListSendToFolder(tree.Path("SendTo"))) {
    captions.push_back(item.caption);
    // The path stays that of the entry itself: "Documents" is a link to "docs", yet its parent
    // must be the Send To folder.
    EXPECT_EQ(fs::path(item.path).parent_path(), tree.Path("SendTo"));
  }
  // "b sub" before "Documents" shows that case is ignored; by byte values the capitals would come
  // first.
  EXPECT_EQ(captions, (std::vector<std::string>{"b sub", "Documents", "Mail Recipient", "zip"}));
  EXPECT_TRUE(ListSendToFolder(tree.Path("missing")).empty());
}

TEST(EnsureSendToFolderTest, FirstStartLinksDesktopAndDocumentsThenLeavesItAlone) {
  test::TempTree tree;
  test::FixedSpecialFolders folders;
  // Neither this folder nor its parents exist yet, so the call has to make the whole chain.
  folders.paths[SpecialFolder::SendTo] = tree.Path("data/hopp/SendTo");
  // The link takes the folder's real name, here a localized one, and not a fixed "Desktop".
  folders.paths[SpecialFolder::DesktopDirectory] = tree.MakeDir("home/Schreibtisch");
  folders.paths[SpecialFolder::Personal] = tree.MakeDir("home/Documents");
  const std::string sendTo = EnsureSendToFolder(folders);
  EXPECT_EQ(sendTo, tree.Path("data/hopp/SendTo"));
  EXPECT_EQ(fs::read_symlink(sendTo + "/Schreibtisch"), tree.Path("home/Schreibtisch"));
  EXPECT_EQ(fs::read_symlink(sendTo + "/Documents"), tree.Path("home/Documents"));
  fs::remove(sendTo + "/Documents");  // the user's choice stands
  // The folder exists now, so the second call must not add the removed link again.
  EnsureSendToFolder(folders);
  // symlink_status looks at the link itself; following it would also report a dangling link as
  // absent.
  EXPECT_FALSE(fs::exists(fs::symlink_status(sendTo + "/Documents")));
}

// A link to a folder that is not there would only fail when chosen.
TEST(EnsureSendToFolderTest, FoldersThatDoNotExistGetNoLink) {
  test::TempTree tree;
  test::FixedSpecialFolders folders;
  folders.paths[SpecialFolder::SendTo] = tree.Path("data/hopp/SendTo");
  folders.paths[SpecialFolder::DesktopDirectory] = tree.Path("home/Desktop");  // never made
  // A plain file in the folder's place counts as missing too.
  folders.paths[SpecialFolder::Personal] = tree.WriteFile("home/Documents", "a file");
  const std::string sendTo = EnsureSendToFolder(folders);
  EXPECT_TRUE(fs::is_directory(sendTo));
  EXPECT_TRUE(fs::is_empty(sendTo));
}

TEST(MissingSendToTargetMessageTest, NamesTheEntryAndTheMissingFolder) {
  test::TempTree tree;
  // The target is never made, so the link dangles; the message must quote the entry's name and the
  // full path it leads to.
  const std::string link = tree.Symlink(tree.Path("home/Desktop"), "SendTo/Desktop");
  EXPECT_EQ(ClassifySendToTarget(link), SendToKind::BrokenLink);
  EXPECT_EQ(MissingSendToTargetMessage(link),
            "\"Desktop\" leads to " + tree.Path("home/Desktop") +
                ", which is missing: make that folder, or remove \"Desktop\" from the "
                "Send To folder.");
}

TEST(ClassifySendToTargetTest, ByWhatTheEntryIs) {
  test::TempTree tree;
  const std::string app =
      tree.WriteFile("SendTo/viewer.desktop", "[Desktop Entry]\nType=Application\nExec=v %F\n");
  const std::string link =
      tree.WriteFile("SendTo/site.desktop", "[Desktop Entry]\nType=Link\nURL=https://x/\n");
  // A program needs both the "#!" line and the execute bit set below; notes.txt has just the bit.
  const std::string script = tree.WriteFile("SendTo/record", "#!/bin/sh\n");
  chmod(script.c_str(), 0755);
  const std::string document = tree.WriteFile("SendTo/notes.txt", "text");
  chmod(document.c_str(), 0755);  // an execute bit alone makes no program
  const std::string shared =
      tree.WriteFile("apps/shared.desktop", "[Desktop Entry]\nType=Application\nExec=s %f\n");
  // Links are judged by their targets, so "shared" is an application although its own name lacks
  // ".desktop". A link to a folder is usable, while a real subfolder has no handler.
  const std::pair<std::string, SendToKind> cases[] = {
      {app, SendToKind::Application},
      {link, SendToKind::NoHandler},
      {script, SendToKind::Program},
      {tree.Symlink(script, "SendTo/record link"), SendToKind::Program},
      {tree.Symlink(shared, "SendTo/shared"), SendToKind::Application},
      {document, SendToKind::NoHandler},
      {tree.Symlink(tree.MakeDir("target"), "SendTo/Target"), SendToKind::FolderLink},
      {tree.MakeDir("SendTo/plain sub"), SendToKind::NoHandler},
      {tree.Symlink("nowhere", "SendTo/broken"), SendToKind::BrokenLink},
  };
  for (const auto& [path, kind] : cases) EXPECT_EQ(ClassifySendToTarget(path), kind) << path;
}

}  // namespace
}  // namespace hopp
