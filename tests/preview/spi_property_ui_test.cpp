// The PreView page's frame over a real plug-in host: browsing loads a folder's picture readers
// once each and lists them at once, a cancelled browse empties the path, "ReLoad" searches the
// folder the edit shows, and the background and side controls give back what they were set to.
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <filesystem>

#include "preview/spi_host.h"
#include "preview/spi_property_ui.h"
#include "support/temp_tree.h"
#include "widgets/colour_combo_box_ui.h"

using hopp::TFSPIproperty;
namespace fs = std::filesystem;

namespace {

const fs::path kPng = fs::path(HOPP_PLUGIN_BUILD_DIR) / "ifpng.spi";
// Not a picture reader: it is copied next to the PNG reader to show that the list leaves it out.
const fs::path kArchive = fs::path(HOPP_TEST_PLUGIN_DIR) / "test_archive_plugin.spi";
const fs::path kMasks = fs::path(HOPP_TEST_PLUGIN_DIR) / "test_masks_plugin.spi";

// The texts of one column from top to bottom: 0 is the plug-in's path, 1 its description, 2 its
// masks and 3 the name of the format.
QStringList Column(const QTreeWidget& list, int column) {
  QStringList texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i) texts << list.topLevelItem(i)->text(column);
  return texts;
}

}  // namespace

// Qt Test runs all the slots on one object, so init and cleanup give each test a new tree, an
// empty host and no recorded paths. browsed_ is not reset; a test that browses sets it first.
class SpiPropertyTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  hopp::SpiHost host_;
  std::vector<std::string> chosenPaths_;
  QString browsed_;

  std::string Folder(const std::string& rel, const std::vector<fs::path>& modules) {
    const std::string folder = tree_->MakeDir(rel);
    for (const fs::path& m : modules) fs::copy_file(m, folder + "/" + m.filename().string());
    return folder;
  }

  // Connects the frame to the host and records the paths it reports. The callbacks read the
  // members when they are called, so a test can change browsed_ between clicks. An empty browsed_
  // stands for a cancelled folder dialog.
  void Wire(TFSPIproperty& frame) {
    frame.searchPlugins = [this](const std::string& folder) { host_.SearchFolder(folder); };
    frame.loadedPlugins = [this] { return host_.plugins(); };
    frame.susiePathChosen = [this](const std::string& path) { chosenPaths_.push_back(path); };
    frame.chooseFolder = [this](const QString&) { return browsed_; };
  }

 private slots:
  void init() { tree_ = std::make_unique<hopp::test::TempTree>(); }
  void cleanup() {
    // The host is replaced before the tree is let go, because its plug-ins were loaded from files
    // there.
    host_ = hopp::SpiHost();
    chosenPaths_.clear();
    tree_.reset();
  }

  void browsingLoadsEachReaderOnceAndListsItAtOnce() {
    const std::string first = Folder("first", {kPng, kArchive});
    const std::string second = Folder("second", {kMasks});
    TFSPIproperty frame;
    Wire(frame);
    browsed_ = QString::fromStdString(first);
    frame.Button15Click();
    frame.Button15Click();  // the same folder again: nothing new
    QCOMPARE(Column(*frame.LVSpi(), 0),
             QStringList({QString::fromStdString(first + "/ifpng.spi")}));
    QCOMPARE(Column(*frame.LVSpi(), 2), QStringList({"*.png"}));

    browsed_ = QString::fromStdString(second);
    frame.Button15Click();
    QCOMPARE(frame.ESusiepath()->text(), browsed_);
    // The repeated browse loads nothing new but still reports its path, hence "first" twice.
    QCOMPARE(chosenPaths_, (std::vector<std::string>{first, first, second}));
    // The first folder's reader stays; the masks reader lists only its first entry.
    QCOMPARE(Column(*frame.LVSpi(), 1),
             QStringList({"Hopp PNG reader 1.0 (libpng)", "test reader"}));
    QCOMPARE(Column(*frame.LVSpi(), 2), QStringList({"*.png", "*.tga;*.tpic;*.vda"}));
    QCOMPARE(Column(*frame.LVSpi(), 3).last(), QString("Targa"));
    // The host gives the masks one by one, where the list joins those of a reader with semicolons.
    QCOMPARE(hopp::PluginMasksOf(host_.plugins()),
             (std::vector<std::string>{"*.png", "*.tga", "*.tpic", "*.vda"}));
  }

  void aCancelledBrowseEmptiesThePathAndLoadsNothing() {
    TFSPIproperty frame;
    Wire(frame);
    // The folder holds a working reader, so an empty host at the end proves that it was never
    // searched.
    frame.SetSusiePath(Folder("kept", {kPng}));
    browsed_.clear();
    frame.Button15Click();
    QCOMPARE(frame.ESusiepath()->text(), QString());
    // The cancelled browse is still reported, once, as an empty path.
    QCOMPARE(chosenPaths_, std::vector<std::string>{""});
    QVERIFY(host_.plugins().empty());
  }

  void reloadSearchesTheFolderTheEditShows() {
    TFSPIproperty frame;
    Wire(frame);
    // Searching a folder that does not exist loads nothing and raises no error.
    frame.SetSusiePath(tree_->Path("not-there"));
    frame.BtnReLoadClick();
    QVERIFY(host_.plugins().empty());
    frame.SetSusiePath(Folder("typed", {kMasks}));
    frame.BtnReLoadClick();
    QCOMPARE(frame.LVSpi()->topLevelItemCount(), 1);
    QVERIFY(chosenPaths_.empty());  // SusiePath itself waits for OK
  }

  // Two readers of one name in two folders look apart in a column too narrow for their paths:
  // what is cut is the middle, not the start that tells them apart.
  void pathsCutShortStillLookApart() {
    TFSPIproperty frame;
    frame.resize(400, 300);
    frame.show();
    QTreeWidget* list = frame.LVSpi();
    const QString tail = "/lib/hopp/plugins/picture-readers/ifpng.spi";
    for (const char* head : {"/usr", "/opt"})
      (new QTreeWidgetItem(list))->setText(0, QString(head) + tail);
    // Half as wide as the shared tail, so neither path fits. Cutting at the start would leave the
    // same text in both rows.
    list->setColumnWidth(0, list->fontMetrics().horizontalAdvance(tail) / 2);
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    const QModelIndex first = list->model()->index(0, 0), second = list->model()->index(1, 0);
    // Equal sizes make sure that the images differ by what is drawn, not by their dimensions.
    QCOMPARE(list->visualRect(first).size(), list->visualRect(second).size());
    QVERIFY(list->viewport()->grab(list->visualRect(first)).toImage() !=
            list->viewport()->grab(list->visualRect(second)).toImage());
  }

  void backgroundAndSideGiveBackWhatTheyWereSetTo() {
    TFSPIproperty frame;
    // Colours are 0x00BBGGRR: FF in the middle byte is Lime, and Navy below has its 80 in the blue
    // byte.
    frame.SetBackground(0x0000FF00, false);
    QVERIFY(frame.RBManual()->isChecked() && frame.CBPVBackGround()->isEnabled());
    QCOMPARE(frame.CBPVBackGround()->currentText(), QString("Lime"));
    // Emitted by hand, because a combo box sends activated only when the user picks an entry.
    emit frame.CBPVBackGround()->activated(frame.CBPVBackGround()->findText("Navy"));
    QCOMPARE(frame.ChosenColor(), 0x00800000);
    frame.SetBackground(static_cast<int32_t>(0xFF000005u), true);
    QVERIFY(frame.AutoBackColor() && !frame.CBPVBackGround()->isEnabled());
    // Automatic background disables the colour list but keeps the colour that was set.
    QCOMPARE(frame.ChosenColor(), static_cast<int32_t>(0xFF000005u));

    // Each row is the value set, whether the left button is checked, and the value given back.
    // Only 1 means left; an unknown 7 comes back as 0.
    for (const auto& [stored, left, back] :
         {std::tuple{1, true, 1}, {0, false, 0}, {7, false, 0}}) {
      frame.SetPreViewPos(stored);
      QCOMPARE(frame.RBLeft()->isChecked(), left);
      QCOMPARE(frame.PreViewPos(), back);
    }
  }
};

QTEST_MAIN(SpiPropertyTest)
#include "spi_property_ui_test.moc"
