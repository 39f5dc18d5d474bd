// The preview pane offscreen: what each kind of file shows, the loader's hand-over of the latest
// selection, and the Location tab's lines, keys and wheel.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "preview/bitmap_utils.h"
#include "preview/location_list_ui.h"
#include "preview/picture_fixtures.h"
#include "preview/preview_pane_ui.h"
#include "support/temp_tree.h"

using hopp::TFSample;

namespace {

std::string Write(hopp::test::TempTree& tree, const std::string& name, const std::string& bytes) {
  return tree.WriteFile(name, bytes);
}

// A plain green picture encoded in memory; the painting test looks for this same green on the
// screen.
std::string PngBytes(int w, int h) {
  QImage image(w, h, QImage::Format_RGB888);
  image.fill(QColor(0, 128, 0));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

}  // namespace

// Each test gets a new folder and a new pane from init(), while the plug-in host is shared by all
// of them. cleanup() drops the pane first, so the host and the folder outlive it.
class PreviewPaneTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  std::unique_ptr<TFSample> pane_;
  // Filled by the first init() and kept, so the plug-ins are loaded once for the whole run.
  hopp::SpiHost host_;

  // Shows a file and returns whether the loader reported within 5 seconds. The spy is connected
  // before ShowFile(), and wait() counts only signals that arrive while it runs the event loop.
  bool ShowAndWait(const std::string& path) {
    QSignalSpy done(pane_.get(), &TFSample::loaderDone);
    pane_->ShowFile(path);
    return done.wait(5000);
  }

 private slots:
  void init() {
    tree_ = std::make_unique<hopp::test::TempTree>();
    pane_ = std::make_unique<TFSample>();
    pane_->resize(320, 300);
    pane_->show();
    QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
    pane_->PageControl1()->setCurrentIndex(1);  // the surface gets its size
    // Lets the layout of the Preview tab take place before the Location tab comes back; the tests
    // then start on tab 0 with a box of real size.
    QApplication::processEvents();
    pane_->PageControl1()->setCurrentIndex(0);
    if (host_.plugins().empty()) host_.SearchFolder(HOPP_PLUGIN_BUILD_DIR);
    // The pane is new each time, so it is given the plug-ins and their masks even when the host
    // already had them.
    pane_->SetPlugins(host_.plugins(), hopp::PluginMasksOf(host_.plugins()));
  }

  void eachKindOfFile() {
    // Expected sizes come from the box as laid out, since the tab frame and the style decide how
    // much of the pane is left for it.
    const int boxW = pane_->PaintBox1()->width(), boxH = pane_->PaintBox1()->height();
    const hopp::ScaledSize small = hopp::ScaleToBoxSize(40, 20, boxW, boxH);
    // The rows run in order on one pane. 40 x 20 may grow to 80 x 40 if the box has room. The last
    // two rows stay on tab 0 yet expect a box-sized picture, so the one kept from the PNG before
    // them must have been replaced.
    const struct {
      const char* name;
      std::string path;
      int tab;
      QSize kept;
    } cases[] = {
        {"JPEG grows at most twice",
         Write(*tree_, "a.jpg", hopp::test::EncodeJpeg(hopp::Bitmap(40, 20, {9, 9, 200}))),
         1,
         {small.width, small.height}},
        {"empty file is a blank text page", Write(*tree_, "empty.txt", ""), 1, {boxW, boxH}},
        {"PNG through the plug-in",
         Write(*tree_, "p.png", PngBytes(40, 20)),
         1,
         {small.width, small.height}},
        {"the same PNG under another name",
         Write(*tree_, "p.unknownext", PngBytes(40, 20)),
         0,
         {boxW, boxH}},
        {"folder", tree_->MakeDir("folder"), 0, {boxW, boxH}},
    };
    for (const auto& c : cases) {
      QVERIFY2(ShowAndWait(c.path), c.name);
      QCOMPARE(pane_->PageControl1()->currentIndex(), c.tab);
      QCOMPARE(pane_->KeptPicture().deviceIndependentSize().toSize(), c.kept);
    }
  }

  // At a scale above 100 % (CTest runs this at 200 % too) the text page and a picture shrunk to
  // the box are made in the screen's pixels, and painted centred at their size in box pixels.
  void textAndShrunkPicturesHaveTheScreensPixels() {
    // Red occurs in neither the picture nor the default look, so a red pixel can only be the
    // chosen background.
    pane_->SetBackground(Qt::red, false);
    const qreal ratio = pane_->PaintBox1()->devicePixelRatioF();
    const QSize box = pane_->PaintBox1()->size();
    QVERIFY(ShowAndWait(Write(*tree_, "page.txt", "sharp text\n")));
    QCOMPARE(pane_->KeptPicture().devicePixelRatio(), ratio);
    // The image holds box size times ratio: a box of 300 x 200 at a ratio of 2 needs 600 x 400
    // pixels.
    QCOMPARE(pane_->KeptPicture().size(), (QSizeF(box) * ratio).toSize());

    // Twice as wide as high and larger than the box, so it is shrunk to the box's width and leaves
    // background above and below.
    QVERIFY(ShowAndWait(Write(*tree_, "wide.png", PngBytes(1000, 500))));
    const hopp::ScaledSize fit = hopp::ScaleToBoxSize(1000, 500, box.width(), box.height());
    QCOMPARE(pane_->KeptPicture().deviceIndependentSize().toSize(), QSize(fit.width, fit.height));
    QCOMPARE(pane_->KeptPicture().size(), (QSizeF(fit.width, fit.height) * ratio).toSize());
    // The grabbed image is in screen pixels, so the centre is taken from its own size and not from
    // the box.
    const QImage shown = pane_->PaintBox1()->grab().toImage();
    const QPoint centre(shown.width() / 2, shown.height() / 2);
    QCOMPARE(shown.pixelColor(centre), QColor(0, 128, 0));
    QCOMPARE(shown.pixelColor(2, 2), QColor(Qt::red));  // above the picture: the background
  }

  // The pane resized while the Location tab shows: the picture fits the box as it is now.
  void aPictureFitsTheBoxAfterAResizeOnTheLocationTab() {
    // Narrow and tall, so the width is the limit and the square of 400 becomes one of box width on
    // both sides.
    pane_->resize(200, 420);
    QApplication::processEvents();
    QCOMPARE(pane_->PageControl1()->currentIndex(), 0);
    QVERIFY(ShowAndWait(
        Write(*tree_, "square.jpg", hopp::test::EncodeJpeg(hopp::Bitmap(400, 400, {9, 200, 9})))));
    QCOMPARE(pane_->PageControl1()->currentIndex(), 1);
    // The box may get its new geometry only once its tab is shown, so pending events are handled
    // before it is measured.
    QApplication::processEvents();
    const QSize box = pane_->PaintBox1()->size();
    QCOMPARE(pane_->KeptPicture().deviceIndependentSize().toSize(),
             QSize(box.width(), box.width()));
  }

  void brokenPictureKeepsTheOldOne() {
    // The layout's defaults make this a picture of 1 x 1, which one index fills.
    QVERIFY(ShowAndWait(Write(*tree_, "good.gif", hopp::test::EncodeGif({.indices = {1}}))));
    QCOMPARE(pane_->PageControl1()->currentIndex(), 1);
    const QImage before = pane_->KeptPicture();
    // The length is given because the data contains zero bytes; without it the string would end
    // after the first four. What remains is the start of a JPEG with no picture in it.
    QVERIFY(ShowAndWait(
        Write(*tree_, "bad.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01", 13))));
    QCOMPARE(pane_->PageControl1()->currentIndex(), 0);
    QCOMPARE(pane_->KeptPicture(), before);
    // PNG's signature and header chunk take 33 bytes, so 30 leave the signature whole and cut the
    // chunk short.
    QVERIFY(ShowAndWait(Write(*tree_, "bad.png", PngBytes(4, 4).substr(0, 30))));
    QCOMPARE(pane_->KeptPicture(), before);
  }

  void onlyTheLatestSelectionLoadsAfterASlowOne() {
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
      paths.push_back(Write(*tree_, "t" + std::to_string(i) + ".txt", "text " + std::to_string(i)));
    std::atomic<int> loads{0};
    // The first load is held for 300 ms, long enough for the other nine selections to arrive. Each
    // replaces the one waiting, so only t0 and t9 are loaded: two loads and two signals. The hook
    // has to be set before the first ShowFile().
    pane_->beforeEachLoad = [&loads] {
      if (loads.fetch_add(1) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    };
    QSignalSpy done(pane_.get(), &TFSample::loaderDone);
    for (const std::string& path : paths) pane_->ShowFile(path);
    QVERIFY(QTest::qWaitFor([&] { return done.size() == 2 && !pane_->LoaderRunning(); }, 5000));
    // Gives a third load, if one were wrongly waiting, time to show itself before the counts are
    // compared.
    QTest::qWait(100);
    QCOMPARE(done.size(), 2);
    QCOMPARE(loads.load(), 2);
    QCOMPARE(pane_->ShownPath(), paths.back());
    QCOMPARE(pane_->PageControl1()->currentIndex(), 1);
  }

  void locationLinesKeysAndWheel() {
    const std::string file = tree_->WriteFile("one/two/three/deep.txt", "x");
    QVERIFY(ShowAndWait(file));
    hopp::TWListBox* list = pane_->LocationList();
    // One line for the root and one for each name: "/a/b.txt" has two slashes and gives three
    // lines.
    const int levels = static_cast<int>(std::count(file.begin(), file.end(), '/')) + 1;
    QCOMPARE(list->count(), levels);
    QCOMPARE(list->item(0)->text(), QString("/"));
    QCOMPARE(list->currentRow(), levels - 1);
    QCOMPARE(pane_->GetLocationPath(), file);
    // The text file brought the Preview tab forward, and a hidden list could not take the focus.
    pane_->PageControl1()->setCurrentIndex(0);
    list->setFocus();
    // 120 is one notch of the wheel, turned up: the selection moves one line, from the file to its
    // folder.
    QWheelEvent up(QPointF(5, 5), list->mapToGlobal(QPointF(5, 5)), {}, {0, 120}, Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &up);
    QCOMPARE(list->currentRow(), levels - 2);
    QCOMPARE(pane_->GetLocationPath(), tree_->Path("one/two/three"));
    QSignalSpy open(list, &hopp::TWListBox::openRequested);
    QSignalSpy upper(list, &hopp::TWListBox::openUpperFolderRequested);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(list, Qt::Key_Return, Qt::ShiftModifier);
    // One signal each shows that Shift+Return asks for the upper folder instead of, not in
    // addition to, the plain open.
    QCOMPARE(open.size(), 1);
    QCOMPARE(upper.size(), 1);
  }

  void cleanup() {
    // The pane goes before the folder whose files it was showing.
    pane_.reset();
    tree_.reset();
  }
};

QTEST_MAIN(PreviewPaneTest)
#include "preview_pane_ui_test.moc"
