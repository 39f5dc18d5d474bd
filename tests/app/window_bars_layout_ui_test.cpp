// The search bar's buttons and the status bar's panels show their texts whole, in the built-in
// texts and in both shipped languages, with the default font and a much larger one. CTest runs
// this at 100 % and at 200 % scale (QT_SCALE_FACTOR=2).
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <filesystem>

#include "app/search_bar_ui.h"
#include "app/status_bar_ui.h"
#include "app/status_texts.h"
#include "options/language_file.h"
#include "options/language_slots.h"
#include "options/language_table.h"
#include "options/language_widgets_ui.h"
#include "support/clipped_captions_ui.h"

namespace {

const std::string kShippedLanguages =
    (std::filesystem::path(__FILE__).parent_path() / "../../data/lng").lexically_normal().string();

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

class WindowBarsLayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void captionsAndPanelsAreWhole_data() { hopp::test::AddLanguageAndFontRows(); }

  void captionsAndPanelsAreWhole() {
    QFETCH(QString, language);
    QFETCH(qreal, fontScale);
    const hopp::test::ScaledApplicationFont scaledFont(fontScale);
    {
      QWidget window;
      auto* panel = new hopp::Panel1(new QLineEdit, &window);
      auto* bar = new hopp::StatusBar1(&window);
      auto* layout = new QVBoxLayout(&window);
      layout->addWidget(panel);
      layout->addStretch();
      layout->addWidget(bar);
      hopp::LanguageSlots texts;
      if (!language.isEmpty()) {
        const auto file =
            hopp::LanguageFile::Load(kShippedLanguages + "/" + language.toStdString());
        QVERIFY(file.has_value());
        hopp::ApplyLanguageToSlots(*file, texts);
        hopp::ApplyLanguageToWidgets(*file, hopp::MainWindowLanguageRows(), window);
      }
      // The longest figures the panels meet: millions of hits, a slow rebuild.
      bar->SetTexts(Q(hopp::HitCountText(texts.HitCount, 2999999, 3000000)),
                    Q(hopp::ReloadTimeText(texts.ReLoadTime, 123456)),
                    Q(hopp::LastUpdateText(texts.LastUpdate, std::chrono::system_clock::now())));
      // The window at its built-in width, and wide enough for every panel.
      for (int width : {464, 1200}) {
        window.resize(width, 300);
        window.show();
        QApplication::processEvents();
        const QStringList clipped = hopp::test::ClippedCaptions(*panel);
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join("; ")));
        if (width < 1200) continue;  // narrow: the panels end where the page buttons begin
        const QStringList cut = hopp::test::ClippedCaptions(*bar);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
      }
    }
  }

  // A language switched to while the window is shown: the buttons make room for longer captions
  // at once, not at the next resize.
  void aSwitchWhileShownMakesRoomForLongerCaptions() {
    QWidget window;
    auto* panel = new hopp::Panel1(new QLineEdit, &window);
    (new QVBoxLayout(&window))->addWidget(panel);
    window.resize(464, 100);
    window.show();
    QApplication::processEvents();
    hopp::ApplyLanguageToWidgets(
        hopp::LanguageFile::Parse("[Form]\nSearch=BOMSearch jetzt\nReLoad=Neu einlesen\n"),
        hopp::MainWindowLanguageRows(), window);
    QTRY_VERIFY2(hopp::test::ClippedCaptions(*panel).isEmpty(),
                 qPrintable(hopp::test::ClippedCaptions(*panel).join("; ")));
  }
};

QTEST_MAIN(WindowBarsLayoutTest)
#include "window_bars_layout_ui_test.moc"
