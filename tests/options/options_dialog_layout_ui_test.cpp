// Every caption of the options dialog is shown whole, in the built-in texts and in both shipped
// languages, with the default font and a much larger one. CTest runs this at 100 % and at 200 %
// scale (QT_SCALE_FACTOR=2).
#include <QApplication>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>
#include <filesystem>

#include "options/language_file.h"
#include "options/options_dialog_ui.h"
#include "support/clipped_captions_ui.h"
#include "support/fake_services.h"

namespace {

const std::string kShippedLanguages =
    (std::filesystem::path(__FILE__).parent_path() / "../../data/lng").lexically_normal().string();

}  // namespace

class OptionsDialogLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPageShowsItsCaptionsWhole_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<qreal>("fontScale");
    for (const char* language : {"", "English.lng", "Japanese.lng"})
      for (qreal scale : {1.0, 1.6})
        QTest::addRow("%s %.1fx font", *language ? language : "built-in", scale)
            << QString(language) << scale;
  }

  void everyPageShowsItsCaptionsWhole() {
    QFETCH(QString, language);
    QFETCH(qreal, fontScale);
    const QFont systemFont = QApplication::font();
    QFont font = systemFont;
    font.setPointSizeF(systemFont.pointSizeF() * fontScale);
    QApplication::setFont(font);
    const auto restoreFont = qScopeGuard([&] { QApplication::setFont(systemFont); });

    hopp::Settings settings;
    hopp::test::FixedSpecialFolders folders;
    {
      hopp::TForm2 form(settings, folders, nullptr);
      if (!language.isEmpty()) {
        const auto file =
            hopp::LanguageFile::Load(kShippedLanguages + "/" + language.toStdString());
        QVERIFY(file.has_value());
        form.ApplyLanguage(*file);
      }
      form.show();
      QTabWidget* pages = form.PageControl1();
      for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        const QStringList clipped = hopp::test::ClippedCaptions(form);
        QVERIFY2(clipped.isEmpty(), qPrintable(pages->tabText(page) + ": " + clipped.join("; ")));
      }
    }
  }
};

QTEST_MAIN(OptionsDialogLayoutTest)
#include "options_dialog_layout_ui_test.moc"
