/*
 * Checks which icons paths get, as a Qt test program of its own. PathIcon is tried on real files
 * in a temporary tree, by their type and by what a desktop entry names; ThemeIconSource is tried
 * as a numbered list filled by appending. Most icons are compared by theme name, so initTestCase
 * first makes sure that a theme can be reached.
 */
#include <sys/stat.h>

#include <QImage>
#include <QtTest>
#include <string>

#include "search/icon_source_qt.h"
#include "support/temp_tree.h"

namespace hopp {

class IconSourceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    ThemeIconSource::EnsureIconTheme();
    QVERIFY(!QIcon::themeName().isEmpty());
    QVERIFY2(QIcon::hasThemeIcon("text-x-generic"), "no icon theme reachable");
  }

  void pathsGetTheIconsOfTheirType() {
    test::TempTree tree;
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const std::string png = tree.Path("own.png");
    QVERIFY(picture.save(QString::fromStdString(png)));
    const std::string elfLike = tree.WriteFile("tool", std::string("\x7f\x01\x02\x03\xfe", 5));
    const std::string script = tree.WriteFile("run", "#!/bin/sh\necho hi\n");
    const std::string photo = tree.WriteFile("photo.jpg", std::string("\xff\xd8\xff\xe0", 4));
    for (const std::string& path : {elfLike, script, photo}) chmod(path.c_str(), 0755);
    // The pipe.desktop row names /dev/zero, a device that never ends, as its icon. Its expected
    // name is taken from an entry without an Icon line, so both must fall back alike.
    struct Case {
      std::string path;
      QString iconName;
    } cases[] = {
        {tree.WriteFile("notes.txt", "hello\n"), "text-x-generic"},
        {tree.MakeDir("folder.txt"), "inode-directory"},
        {elfLike, "application-x-executable"},
        {script, "application-x-executable"},
        {photo, "image-x-generic"},  // an execute bit alone makes no program
        {tree.WriteFile("term.desktop",
                        "[Desktop Entry]\nType=Application\nName=T\nExec=t\n"
                        "Icon=utilities-terminal\n"),
         "utilities-terminal"},
        {tree.WriteFile("pipe.desktop",
                        "[Desktop Entry]\nType=Application\nName=T\nIcon=/dev/zero\n"),
         PathIcon(tree.WriteFile("plain.desktop", "[Desktop Entry]\nType=Application\n")).name()},
    };
    for (const Case& c : cases) {
      const QIcon icon = PathIcon(c.path);
      QVERIFY2(!icon.isNull(), c.path.c_str());
      QCOMPARE(icon.name(), c.iconName);
    }

    const std::string own = tree.WriteFile(
        "own.desktop", "[Desktop Entry]\nType=Application\nName=O\nIcon=" + png + "\n");
    const QIcon ownIcon = PathIcon(own);
    // An icon loaded from a picture file has no theme name to compare, so the middle pixel of the
    // red picture is checked instead.
    QCOMPARE(ownIcon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
  }

  void slotsFollowTheAppends() {
    test::TempTree tree;
    ThemeIconSource source;
    // Slots are numbered from 0 in the order of the appends; an index outside them, such as 0
    // while empty, or 3 and -1 below, gives a null icon.
    QVERIFY(source.Icon(0).isNull());
    source.AppendFolderIcon();
    source.AppendPathIcon(tree.WriteFile("a.txt"));
    source.AppendPlainFileIcon();
    QCOMPARE(source.size(), 3);
    QCOMPARE(source.Icon(0).name(), "folder");
    QCOMPARE(source.Icon(1).name(), "text-x-generic");
    QVERIFY(!source.Icon(2).isNull());
    QVERIFY(source.Icon(2).name() != "folder");
    QVERIFY(source.Icon(3).isNull());
    QVERIFY(source.Icon(-1).isNull());
  }
};

}  // namespace hopp

QTEST_MAIN(hopp::IconSourceTest)
#include "icon_source_ui_test.moc"
