/*
 * Checks how files are added to the desktop's recently-used.xbel list and how the list is read
 * back. The fixture gives each test its own data folder, and the tests inspect the resulting file
 * with a separate XML reader as well as through the class itself. Canonical compares whole
 * documents to show that foreign content survives, while FindOurs extracts the fields of one
 * bookmark. The two directions treat trouble differently: adding throws a UserError and leaves the
 * file alone, whereas reading returns the bookmarks it could get, or none.
 */
#include "shell/recent_docs_qt.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QXmlStreamReader>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/errors.h"
#include "base/file_io.h"
#include "shell/xdg_test_env.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// Holds what a careless rewrite could lose: escaped text, metadata of a foreign namespace, CDATA,
// a comment, a processing instruction and a bookmark that is not a local file. The first
// bookmark's visited stamp is later than its other two, which the reading test relies on.
const char kGtkFile[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- written by another program -->
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
      xmlns:x="urn:example:extra"
>
  <bookmark href="file:///srv/notes%20%26%20more.txt" added="2021-01-02T03:04:05.123456Z" modified="2021-01-02T03:04:05.123456Z" visited="2021-01-03T00:00:00Z">
    <title>Notes &amp; &lt;more&gt;</title>
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:groups><bookmark:group>Office</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2021-01-02T03:04:05Z" count="3"/>
        </bookmark:applications>
        <bookmark:private/>
      </metadata>
      <metadata owner="urn:someone-else"><x:extra level="2">keep <![CDATA[me]]></x:extra></metadata>
    </info>
  </bookmark>
  <bookmark href="https://example.org/page" added="2021-01-01T00:00:00Z" modified="2021-01-01T00:00:00Z" visited="2021-01-01T00:00:00Z"/>
  <?other-program keep this?>
</xbel>
)";

// Opens in binary mode so that contents can be compared byte for byte. A file that cannot be
// opened gives an empty array.
QByteArray ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return QByteArray::fromStdString(bytes.str());
}

// Every element of the document in order, as "{namespace}name attr=value ... | text", with
// attributes sorted: equal for documents that mean the same whatever their prefixes and
// indentation. `skipHref` leaves out bookmarks of one URL.
QStringList Canonical(const QByteArray& xml, const QString& skipHref = {}) {
  QStringList lines;
  QXmlStreamReader reader(xml);
  // Counts the open elements inside a skipped bookmark. Its start tag sets 1, each child's start
  // adds 1 and each end takes 1 away, so normal output resumes only after the bookmark's own end
  // tag, which leaves no "/" line behind.
  int skipDepth = 0;
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    if (skipDepth > 0) {
      if (token == QXmlStreamReader::StartElement) ++skipDepth;
      if (token == QXmlStreamReader::EndElement) --skipDepth;
      continue;
    }
    if (token == QXmlStreamReader::StartElement) {
      if (!skipHref.isEmpty() && reader.attributes().value(QStringLiteral("href")) == skipHref) {
        skipDepth = 1;
        continue;
      }
      QStringList attributes;
      for (const auto& a : reader.attributes())
        attributes << "{" + a.namespaceUri().toString() + "}" + a.name().toString() + "=" +
                          a.value().toString();
      // XML gives attribute order no meaning, so a writer may change it.
      attributes.sort();
      lines << "{" + reader.namespaceUri().toString() + "}" + reader.name().toString() + " " +
                   attributes.join(' ');
    } else if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
      lines << "| " + reader.text().toString();
    } else if (token == QXmlStreamReader::Comment) {
      lines << "<!--" + reader.text().toString();
    } else if (token == QXmlStreamReader::ProcessingInstruction) {
      lines << "<?" + reader.processingInstructionTarget().toString();
    } else if (token == QXmlStreamReader::EndElement) {
      // Marks the end of an element so that nesting counts: a b / / is b inside a, while a / b /
      // is two siblings.
      lines << "/";
    }
  }
  // atEnd() is also true after a parse error, so without this check a broken document would pass
  // for a shorter one. EXPECT is used because ASSERT cannot appear in a function that returns a
  // value.
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  return lines;
}

// The attributes of the bookmark for `href` and of its Hopp application entry.
struct OurBookmark {
  int count = 0;  // bookmarks with that href
  // A field stays empty when its attribute or element is absent.
  QString added, modified, visited, mimeType, appExec, appCount, appModified;
};

// Compares the href as literal text, so an escaped and an unescaped spelling of one path are
// different here. Elements are matched by local name, whatever their prefix. If the href occurs
// twice, count becomes 2 and the later values replace the earlier ones.
OurBookmark FindOurs(const QByteArray& xml, const QString& href) {
  OurBookmark ours;
  QXmlStreamReader reader(xml);
  bool inside = false;
  while (!reader.atEnd()) {
    const auto token = reader.readNext();
    // Leaving the bookmark ends the match, so a mime-type or application of the next one is not
    // taken for ours.
    if (token == QXmlStreamReader::EndElement && reader.name() == u"bookmark") inside = false;
    if (token != QXmlStreamReader::StartElement) continue;
    const auto a = reader.attributes();
    if (reader.name() == u"bookmark") {
      inside = a.value(QStringLiteral("href")) == href;
      if (!inside) continue;
      ++ours.count;
      ours.added = a.value(QStringLiteral("added")).toString();
      ours.modified = a.value(QStringLiteral("modified")).toString();
      ours.visited = a.value(QStringLiteral("visited")).toString();
    } else if (inside && reader.name() == u"mime-type") {
      ours.mimeType = a.value(QStringLiteral("type")).toString();
    } else if (inside && reader.name() == u"application" &&
               a.value(QStringLiteral("name")) == u"Hopp") {
      ours.appExec = a.value(QStringLiteral("exec")).toString();
      ours.appCount = a.value(QStringLiteral("count")).toString();
      ours.appModified = a.value(QStringLiteral("modified")).toString();
    }
  }
  return ours;
}

// env_ is declared before recent_, so the test environment is in place before the object under
// test is built and outlives it.
class XbelRecentDocumentsTest : public testing::Test {
 protected:
  std::string XbelPath() const { return env_.dataHome() + "/recently-used.xbel"; }
  // Spells out the same file as XbelPath(), relative to the tree's root. The two must stay in
  // step, since tests write through one and read through the other.
  void WriteXbel(const std::string& content) {
    env_.tree().WriteFile("home/.local/share/recently-used.xbel", content);
  }
  test::XdgTestEnvironment env_;
  XbelRecentDocuments recent_;
};

TEST_F(XbelRecentDocumentsTest, CreatesTheFileAndItsFolder) {
  const std::string doc = env_.tree().WriteFile("home/My Docs/report #1.txt", "text");
  // Without this the test could pass on a folder that already existed and prove nothing about its
  // creation.
  ASSERT_FALSE(fs::exists(env_.dataHome()));
  // One second of slack lets a stamp pass that was cut to a coarser unit than the clock's.
  const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
  recent_.AddToRecentDocs(doc);

  const QByteArray xml = ReadBytes(XbelPath());
  // The space becomes %20 and "#" becomes %23, while the slashes stay as they are.
  const QString href =
      "file://" + QString::fromStdString(env_.home()) + "/My%20Docs/report%20%231.txt";
  const OurBookmark ours = FindOurs(xml, href);
  EXPECT_EQ(ours.count, 1) << xml.toStdString();
  EXPECT_EQ(ours.mimeType, "text/plain");
  EXPECT_EQ(ours.appExec, "'hopp %u'");
  EXPECT_EQ(ours.appCount, "1");
  EXPECT_EQ(ours.added, ours.modified);
  const QDateTime stamp = QDateTime::fromString(ours.modified, Qt::ISODateWithMs);
  EXPECT_GE(stamp, before);
  EXPECT_THAT(
      xml.toStdString(),
      HasSubstr("xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\""));

  const auto bookmarks = recent_.ReadRecentBookmarks();
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(bookmarks[0].path, doc);
  // Bookmark times are nanoseconds since 1970, hence milliseconds times 1,000,000.
  EXPECT_EQ(bookmarks[0].time, stamp.toMSecsSinceEpoch() * 1'000'000);
}

TEST_F(XbelRecentDocumentsTest, KeepsOtherProgramsBookmarksAndUnknownParts) {
  WriteXbel(kGtkFile);
  const std::string doc = env_.tree().WriteFile("home/new.txt", "x");
  recent_.AddToRecentDocs(doc);
  const QByteArray after = ReadBytes(XbelPath());
  const QString ourHref = "file://" + QString::fromStdString(doc);
  // With the new bookmark left out, everything else must match the original in content and order.
  EXPECT_EQ(Canonical(after, ourHref), Canonical(kGtkFile));
  EXPECT_EQ(FindOurs(after, ourHref).count, 1);
}

TEST_F(XbelRecentDocumentsTest, RefreshesAnExistingBookmark) {
  // Another program spelled the URL with an escaped "~": still the same file.
  const std::string doc = env_.tree().WriteFile("home/a~b.txt", "x");
  // %7E decodes to "~", so the existing bookmark is found only if decoded paths are compared
  // rather than URL text. The lookups below use this spelling, which shows that the old href is
  // kept.
  const QString otherHref = "file://" + QString::fromStdString(env_.home()) + "/a%7Eb.txt";
  WriteXbel(
      R"(<?xml version="1.0"?>
<xbel version="1.0" xmlns:bk="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href=")" +
      otherHref.toStdString() +
      R"(" added="2020-01-01T00:00:00Z" modified="2020-01-01T00:00:00Z" visited="2020-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org">
      <mime:mime-type type="application/x-custom"/>
      <bk:applications><bk:application name="gedit" exec="'gedit %u'" modified="2020-01-01T00:00:00Z" count="3"/></bk:applications>
    </metadata></info>
  </bookmark>
</xbel>
)");
  recent_.AddToRecentDocs(doc);
  OurBookmark ours = FindOurs(ReadBytes(XbelPath()), otherHref);
  EXPECT_EQ(ours.count, 1);
  EXPECT_EQ(ours.added, "2020-01-01T00:00:00Z");
  EXPECT_NE(ours.modified, "2020-01-01T00:00:00Z");
  EXPECT_EQ(ours.visited, ours.modified);
  EXPECT_EQ(ours.mimeType, "application/x-custom");  // theirs, not ours
  // The count belongs to one application: Hopp starts at 1 although gedit already has 3, and the
  // second call below raises it to 2.
  EXPECT_EQ(ours.appCount, "1");
  const QByteArray xml = ReadBytes(XbelPath());
  // The file binds the desktop-bookmarks namespace to "bk", so the new entry has to use that
  // prefix and not the usual "bookmark".
  EXPECT_THAT(xml.toStdString(), HasSubstr("<bk:application name=\"Hopp\""));  // their prefix
  EXPECT_THAT(xml.toStdString(), HasSubstr("count=\"3\""));  // gedit's entry untouched

  recent_.AddToRecentDocs(doc);
  ours = FindOurs(ReadBytes(XbelPath()), otherHref);
  EXPECT_EQ(ours.count, 1);
  EXPECT_EQ(ours.appCount, "2");
}

TEST_F(XbelRecentDocumentsTest, ReplacesTheFileAtomically) {
  WriteXbel(kGtkFile);
  struct stat before;
  ASSERT_EQ(stat(XbelPath().c_str(), &before), 0);
  recent_.AddToRecentDocs(env_.tree().WriteFile("home/a.txt"));
  struct stat after;
  ASSERT_EQ(stat(XbelPath().c_str(), &after), 0);
  // A new file renamed over the old one, never the old one rewritten in place.
  EXPECT_NE(before.st_ino, after.st_ino);
  std::vector<std::string> names;
  // A temporary file left behind by the replacement would appear here as a second name.
  for (const auto& entry : fs::directory_iterator(env_.dataHome()))
    names.push_back(entry.path().filename().string());
  EXPECT_THAT(names, testing::ElementsAre("recently-used.xbel"));
}

// Nested(2) gives <xbel><a><a></a></a></xbel>: well-formed, so only its depth can be the reason
// for refusal.
std::string Nested(int depth) {
  std::string xml = "<xbel version=\"1.0\">";
  for (int i = 0; i < depth; ++i) xml += "<a>";
  for (int i = 0; i < depth; ++i) xml += "</a>";
  return xml + "</xbel>";
}

// Each is left exactly as it was (never rewritten), and the error names the file.
TEST_F(XbelRecentDocumentsTest, DamagedOrHostileFileIsLeftAloneAndNamed) {
  // `why` is the part of the message that tells the cases apart, so a file refused for another
  // reason fails the test. The "too large" content is the limit plus the 13 bytes of its two tags,
  // so it is only just over.
  struct Case {
    const char* name;
    std::string content;
    const char* why;
  } cases[] = {
      {"cut short", std::string(kGtkFile).substr(0, 400), "damaged"},
      {"no xbel", "<html/>", "damaged"},
      // One call frame per level used to overflow the stack; indenting 20,000 levels wrote 800 MB.
      {"50,000 levels deep", Nested(50000), "nested more than 256"},
      {"20,000 levels deep", Nested(20000), "nested more than 256"},
      {"control character in a prefix",
       "<xbel version=\"1.0\" xmlns:p\x01=\"urn:x\"><p\x01:e/></xbel>", "XML does not allow"},
      // UTF-7 can spell a lone surrogate, which the writer cannot put into UTF-8 (found by
      // fuzzing: the file written back had lost its element names).
      {"lone surrogate",
       "<?xml version=\"1.0\" encoding=\"UTF-7\"?><xbel "
       "version=\"1.0\"><title>a+2D0-b</title></xbel>",
       "XML does not allow"},
      // XML allows U+FFFD in names but our reader does not: a bookmark written under that
      // prefix made the file unreadable (found by fuzzing).
      {"replacement character in the bookmark prefix",
       "<xbel version=\"1.0\" "
       "xmlns:\xef\xbf\xbd"
       "ookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"/>",
       "XML does not allow"},
      {"too large", "<xbel>" + std::string(kMaxBookmarkFileBytes, ' ') + "</xbel>", "larger than"},
  };
  for (const Case& c : cases) {
    WriteXbel(c.content);
    EXPECT_THAT(
        [&] { recent_.AddToRecentDocs(env_.tree().WriteFile("home/a.txt")); },
        testing::ThrowsMessage<UserError>(testing::AllOf(HasSubstr(XbelPath()), HasSubstr(c.why))))
        << c.name;
    // Compares inside EXPECT_TRUE because EXPECT_EQ would print both contents on failure, and some
    // of them are huge.
    EXPECT_TRUE(ReadBytes(XbelPath()).toStdString() == c.content) << c.name;
  }
}

// A FIFO would block the window's thread for good; a link to /dev/zero would never end.
TEST_F(XbelRecentDocumentsTest, FileThatIsNoRegularFileIsRefusedAtOnce) {
  // mkfifo does not create parent folders.
  env_.tree().MakeDir("home/.local/share");
  ASSERT_EQ(mkfifo(XbelPath().c_str(), 0600), 0);
  EXPECT_THROW(recent_.AddToRecentDocs(env_.tree().WriteFile("home/a.txt")), UserError);
  EXPECT_TRUE(recent_.ReadRecentBookmarks().empty());
  // The FIFO has to go before the link can take its name.
  fs::remove(XbelPath());
  env_.tree().Symlink("/dev/zero", "home/.local/share/recently-used.xbel");
  EXPECT_THROW(recent_.AddToRecentDocs(env_.tree().WriteFile("home/a.txt")), UserError);
  EXPECT_TRUE(recent_.ReadRecentBookmarks().empty());
  // The refused call must not have replaced the link with a regular file.
  EXPECT_TRUE(fs::is_symlink(XbelPath()));
}

TEST_F(XbelRecentDocumentsTest, UnwritableFileIsAUserErrorNamingIt) {
  // A regular file used as a folder makes the write fail for root too, which a permission bit
  // would not.
  env_.tree().WriteFile("blocker", "a file where a folder should be");
  XbelRecentDocuments blocked(env_.tree().Path("blocker/recently-used.xbel"));
  try {
    blocked.AddToRecentDocs(env_.tree().WriteFile("home/a.txt"));
    // Reached only if nothing was thrown; FAIL then ends the test.
    FAIL() << "no error";
  } catch (const UserError& e) {
    EXPECT_THAT(e.what(), HasSubstr(blocked.FilePath()));
  }
}

TEST_F(XbelRecentDocumentsTest, RelativeDataHomeWritesNothing) {
  // Changed after recent_ was built, so the test relies on the variable being looked up at the
  // time of the call.
  env_.Set("XDG_DATA_HOME", "relative");
  // A relative data home would be resolved against the current folder, so that is where a stray
  // file would turn up.
  const auto cwd = fs::current_path();
  EXPECT_THROW(recent_.AddToRecentDocs(env_.tree().WriteFile("home/a.txt")), UserError);
  EXPECT_FALSE(fs::exists(cwd / "relative"));
  EXPECT_TRUE(recent_.ReadRecentBookmarks().empty());
}

TEST_F(XbelRecentDocumentsTest, IgnoresPathsThatAreNotAbsolute) {
  // Such paths are dropped silently: no exception is thrown and no list is created, unlike the
  // failures above.
  recent_.AddToRecentDocs("");
  recent_.AddToRecentDocs("relative.txt");
  EXPECT_FALSE(fs::exists(XbelPath()));
}

TEST_F(XbelRecentDocumentsTest, BatchKeepsTheOrderAsTimes) {
  const std::string a = env_.tree().WriteFile("home/a.txt");
  const std::string b = env_.tree().WriteFile("home/b.txt");
  recent_.AddManyToRecentDocs({a, b});
  const auto bookmarks = recent_.ReadRecentBookmarks();
  ASSERT_EQ(bookmarks.size(), 2u);
  EXPECT_EQ(bookmarks[0].path, a);
  // Both files are added in one call, perhaps within one clock tick, yet the times must differ
  // strictly so that sorting by time restores the given order.
  EXPECT_LT(bookmarks[0].time, bookmarks[1].time);
}

TEST_F(XbelRecentDocumentsTest, ReadsLocalBookmarksWithTheirLatestStamp) {
  EXPECT_TRUE(recent_.ReadRecentBookmarks().empty());  // no file yet
  WriteXbel(kGtkFile);
  auto bookmarks = recent_.ReadRecentBookmarks();
  // The entry that remains takes the latest of its three stamps, here visited on 3 January rather
  // than added or modified on 2 January.
  ASSERT_EQ(bookmarks.size(), 1u);  // the https bookmark is no local path
  EXPECT_EQ(bookmarks[0].path, "/srv/notes & more.txt");
  EXPECT_EQ(
      bookmarks[0].time,
      QDateTime::fromString("2021-01-03T00:00:00Z", Qt::ISODate).toMSecsSinceEpoch() * 1'000'000);
  // A stamp outside what nanoseconds since 1970 can hold does not count (found by fuzzing).
  WriteXbel(
      "<xbel version=\"1.0\"><bookmark href=\"file:///y\" added=\"2020-01-01T00:00:00Z\" "
      "modified=\"1010-01-01T00:00:00Z\" visited=\"9999-01-01T00:00:00Z\"/></xbel>");
  // Signed 64-bit nanoseconds reach about 292 years either side of 1970. The years 1010 and 9999
  // lie outside that, which leaves the 2020 added stamp as the only candidate.
  bookmarks = recent_.ReadRecentBookmarks();
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(
      bookmarks[0].time,
      QDateTime::fromString("2020-01-01T00:00:00Z", Qt::ISODate).toMSecsSinceEpoch() * 1'000'000);
  // Damage after the first bookmark: what came before still counts.
  const std::string text = kGtkFile;
  // Cuts the text just before the https bookmark and appends a malformed tag, so one complete
  // bookmark precedes the damage. Reading keeps that one, while adding to a damaged file throws.
  WriteXbel(text.substr(0, text.find("<bookmark href=\"https")) +
            "<bookmark href=\"file:///x\" <<<");
  bookmarks = recent_.ReadRecentBookmarks();
  ASSERT_EQ(bookmarks.size(), 1u);
  EXPECT_EQ(bookmarks[0].path, "/srv/notes & more.txt");
}

}  // namespace
}  // namespace hopp
