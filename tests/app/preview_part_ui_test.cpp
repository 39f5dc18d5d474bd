// The preview part without the search window, offscreen: the stored side, width and visibility
// are applied and stored back, and every way the pane comes or goes is announced, which the
// window follows with its menu's check mark.
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app/preview_part_ui.h"
#include "preview/preview_pane_ui.h"
#include "support/temp_tree.h"

using hopp::PreviewPart;

class PreviewPartTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<hopp::test::TempTree> tree_;
  hopp::Settings settings_;
  std::unique_ptr<QWidget> window_;
  QWidget* list_ = nullptr;
  std::unique_ptr<PreviewPart> part_;

  // The part beside a stand-in for the result list, in a window on screen; deleted after the
  // window, as in the search window.
  PreviewPart& Start() {
    window_ = std::make_unique<QWidget>();
    list_ = new QWidget;
    part_ = std::make_unique<PreviewPart>(settings_, tree_->MakeDir("data"), list_, window_.get());
    auto* layout = new QVBoxLayout(window_.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(part_->Splitter1());
    window_->resize(700, 400);
    window_->show();
    return *part_;
  }

  static QList<bool> Announced(const QSignalSpy& spy) {
    QList<bool> shown;
    for (const QList<QVariant>& call : spy) shown << call.at(0).toBool();
    return shown;
  }

 private slots:
  void init() {
    tree_ = std::make_unique<hopp::test::TempTree>();
    settings_ = hopp::Settings();
    settings_.PreViewWidth = 180;
  }
  void cleanup() {
    window_.reset();
    part_.reset();
    tree_.reset();
  }

  void theStoredPaneIsAppliedAndStoredBack_data() {
    QTest::addColumn<bool>("visible");
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("indexOfPane");
    QTest::newRow("shown on the right") << true << 0 << 1;
    QTest::newRow("shown on the left") << true << 1 << 0;
    QTest::newRow("another side value: right") << true << 7 << 1;
    QTest::newRow("hidden") << false << 0 << 1;
  }
  void theStoredPaneIsAppliedAndStoredBack() {
    QFETCH(bool, visible);
    QFETCH(int, pos);
    QFETCH(int, indexOfPane);
    settings_.PreViewVisible = visible;
    settings_.PreViewPos = pos;
    PreviewPart& part = Start();
    QSignalSpy shown(&part, &PreviewPart::shownChanged);
    part.ApplySettings();
    QCOMPARE(Announced(shown), QList<bool>{visible});
    QCOMPARE(part.Pane()->isVisible(), visible);
    QCOMPARE(part.Splitter1()->indexOf(part.Pane()), indexOfPane);
    QCOMPARE(part.WidthBesideList(), visible ? 180 + part.Splitter1()->handleWidth() : 0);
    // The plug-in shipped beside the test program is loaded.
    QCOMPARE(part.PluginMasks(), std::vector<std::string>{"*.png"});
    settings_.PreViewVisible = !visible;
    settings_.PreViewWidth = 999;
    part.StoreSettings();
    QCOMPARE(settings_.PreViewVisible, visible);
    QCOMPARE(settings_.PreViewWidth, visible ? 180 : 999);  // a hidden pane has no width to give
  }

  void everyComingAndGoingIsAnnounced() {
    PreviewPart& part = Start();
    part.ApplySettings();
    QSignalSpy shown(&part, &PreviewPart::shownChanged);
    part.NPreViewClick();
    part.NPreViewClick();
    hopp::Settings before = settings_;
    settings_.PreViewPos = 1;
    part.OptionsStored(before);  // docked anew on the left
    QCOMPARE(part.Splitter1()->indexOf(part.Pane()), 0);
    QSplitter* splitter = part.Splitter1();
    splitter->setSizes({0, splitter->width()});  // dragged shut
    emit splitter->splitterMoved(0, 1);
    QCOMPARE(Announced(shown), (QList<bool>{false, true, true, false}));
    QVERIFY(part.Pane()->isHidden());
    // A hidden pane stays hidden when the options move it to the other side.
    before = settings_;
    settings_.PreViewPos = 0;
    part.OptionsStored(before);
    QVERIFY(part.Pane()->isHidden());
    QCOMPARE(shown.size(), 4);
  }
};

QTEST_MAIN(PreviewPartTest)
#include "preview_part_ui_test.moc"
