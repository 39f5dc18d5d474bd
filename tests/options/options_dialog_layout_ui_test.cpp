// Every caption of the options dialog is shown whole, in the built-in texts and in both shipped
// languages, with the default font and a much larger one: at the size the dialog asks for, with
// every tab in sight, and at its smallest size, which fits 640x480 (a 1280x1024 screen at
// 200 %). CTest runs this at 100 % and at 200 % scale (QT_SCALE_FACTOR=2).
#include <QApplication>
#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>
#include <filesystem>

#include "options/language_file.h"
#include "options/options_dialog_ui.h"
#include "support/clipped_captions_ui.h"
#include "support/fake_services.h"
#include "widgets/wrapping_tab_bar_ui.h"

namespace {

const std::string kShippedLanguages =
    (std::filesystem::path(__FILE__).parent_path() / "../../data/lng").lexically_normal().string();

const QSize kSmallScreen(640, 480);

// One line for each page that shows a caption cut, or that would scroll sideways.
QStringList CutPages(hopp::TForm2& form) {
  QStringList cut;
  QTabWidget* pages = form.PageControl1();
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    QApplication::processEvents();
    const QString name = pages->tabText(page);
    const QStringList clipped = hopp::test::ClippedCaptions(form);
    if (!clipped.isEmpty()) cut << name + ": " + clipped.join("; ");
    if (auto* area = qobject_cast<QScrollArea*>(pages->widget(page));
        area && area->widget()->width() > area->viewport()->width())
      cut << QStringLiteral("%1: %2 wide in a view of %3")
                 .arg(name)
                 .arg(area->widget()->width())
                 .arg(area->viewport()->width());
  }
  return cut;
}

}  // namespace

class OptionsDialogLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPageShowsItsCaptionsWhole_data() { hopp::test::AddLanguageAndFontRows(); }

  void everyPageShowsItsCaptionsWhole() {
    QFETCH(QString, language);
    QFETCH(qreal, fontScale);
    const hopp::test::ScaledApplicationFont scaledFont(fontScale);

    hopp::Settings settings;
    hopp::test::FixedSpecialFolders folders;
    hopp::TForm2 form(settings, folders, nullptr);
    if (!language.isEmpty()) {
      const auto file = hopp::LanguageFile::Load(kShippedLanguages + "/" + language.toStdString());
      QVERIFY(file.has_value());
      form.ApplyLanguage(*file);
    }
    form.show();

    form.resize(form.sizeHint());
    QStringList cut = CutPages(form);
    QVERIFY2(cut.isEmpty(), qPrintable("at the asked size: " + cut.join(" | ")));
    const auto* tabs = qobject_cast<const hopp::WrappingTabBar*>(form.PageControl1()->tabBar());
    QVERIFY(tabs);
    for (int i = 0; i < tabs->count(); ++i)
      QVERIFY2(tabs->rect().contains(tabs->WrappedTabRect(i)),
               qPrintable(tabs->tabText(i) + " is out of sight at the asked size"));

    form.resize(1, 1);  // as small as its layout lets it be
    QApplication::processEvents();
    QVERIFY2(
        form.width() <= kSmallScreen.width() && form.height() <= kSmallScreen.height(),
        qPrintable(
            QStringLiteral("the smallest dialog is %1x%2").arg(form.width()).arg(form.height())));
    cut = CutPages(form);
    QVERIFY2(cut.isEmpty(), qPrintable("at the smallest size: " + cut.join(" | ")));
    // The tabs wrap rather than scroll: at the smallest size too, every one is in sight.
    for (int i = 0; i < tabs->count(); ++i)
      QVERIFY2(tabs->rect().contains(tabs->WrappedTabRect(i)),
               qPrintable(tabs->tabText(i) + " is out of sight at the smallest size"));
  }

  // Switched to a language of longer texts while shown at the built-in texts' size, the dialog
  // grows to what the new texts ask for and cuts none of them.
  void aSwitchWhileShownFitsTheNewTexts() {
    hopp::Settings settings;
    hopp::test::FixedSpecialFolders folders;
    hopp::TForm2 form(settings, folders, nullptr);
    form.show();
    form.resize(form.sizeHint());
    QApplication::processEvents();
    const QSize before = form.size();
    const auto file = hopp::LanguageFile::Load(kShippedLanguages + "/Japanese.lng");
    QVERIFY(file.has_value());
    form.ApplyLanguage(*file);
    QApplication::processEvents();
    const QSize room = form.screen()->availableGeometry().size();
    const QSize asked = form.sizeHint().boundedTo(room);
    QVERIFY2(form.width() >= asked.width() - 1 && form.size().expandedTo(before) == form.size(),
             qPrintable(QStringLiteral("%1x%2 after the switch, %3x%4 asked")
                            .arg(form.width())
                            .arg(form.height())
                            .arg(asked.width())
                            .arg(asked.height())));
    const QStringList cut = CutPages(form);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
  }

  // At the smallest size: the arrow keys turn the pages, Tab goes from the tabs into the page
  // (not to the tabs' scroll arrows), and the focused field is scrolled into view.
  void theKeysReachEveryFieldOfAScrolledPage() {
    hopp::Settings settings;
    hopp::test::FixedSpecialFolders folders;
    hopp::TForm2 form(settings, folders, nullptr);
    form.show();
    QApplication::setActiveWindow(&form);
    form.resize(1, 1);
    QApplication::processEvents();
    QTabBar* tabs = form.PageControl1()->tabBar();
    tabs->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(tabs, Qt::Key_Right);
    QCOMPARE(form.PageControl1()->currentWidget()->objectName(), QString("TSWindows"));
    QTest::keyClick(tabs, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.Check("CResetRecent"));
    QWidget* const list = form.ListBox1();
    for (int i = 0; i < 10 && QApplication::focusWidget() != list; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    auto* area = qobject_cast<QScrollArea*>(form.PageControl1()->currentWidget());
    QVERIFY(area && area->verticalScrollBar()->value() > 0);
    QVERIFY(area->viewport()->rect().intersects(
        QRect(list->mapTo(area->viewport(), QPoint()), list->size())));
  }
};

QTEST_MAIN(OptionsDialogLayoutTest)
#include "options_dialog_layout_ui_test.moc"
