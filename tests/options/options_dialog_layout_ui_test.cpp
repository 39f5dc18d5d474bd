// Every caption of the options dialog is shown whole, in the built-in texts and in both shipped
// languages, with the default font and a much larger one. CTest runs this at 100 % and at 200 %
// scale (QT_SCALE_FACTOR=2).
#include <QApplication>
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
  void everyPageShowsItsCaptionsWhole_data() { hopp::test::AddLanguageAndFontRows(); }

  void everyPageShowsItsCaptionsWhole() {
    QFETCH(QString, language);
    QFETCH(qreal, fontScale);
    const hopp::test::ScaledApplicationFont scaledFont(fontScale);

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
