// The preview pane as a user runs it, offscreen: a real THoppMain over a folder of large JPEGs.
//   hopp-preview-bench [COUNT] [WIDTH] [HEIGHT]
// One selection change to its picture painted (against ImageMagick decoding and scaling the same
// file), then Down held over every row: the UI thread's time per step and its longest stall,
// and how many loads ran, which must end with exactly one of the last row.
// clang-format off
#include <cstdio>
// clang-format on
#include <jpeglib.h>
#include <sys/stat.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/hopp_main_ui.h"
#include "app/preview_part_ui.h"
#include "app/window_presence_ui.h"
#include "offscreen_home_qt.h"
#include "preview/preview_pane_ui.h"
#include "search/result_list_view_ui.h"

namespace {

// Takes QElapsedTimer's nanoseconds: 1,500,000 gives 1.5.
double Ms(qint64 ns) {
  return static_cast<double>(ns) / 1e6;
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())))];
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

// A smooth picture that differs per file, so that every decode is a real one.
void WriteJpeg(const std::string& path, int width, int height, int seed) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return;
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  // The error handler has to be in place before jpeg_create_compress, which may already report
  // through it. The standard one ends the process on a fatal error.
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set before this call, and the
  // quality after it, or it would be overwritten.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 90, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The seed shifts the ramp and the mask wraps it into a byte. At x = 960 of 1920 the ramp is
      // 127; seed 2 gives 127 + 74 = 201, seed 5 gives 127 + 185 = 312, wrapped to 56.
      row[x * 3] = static_cast<JSAMPLE>((x * 255 / width + seed * 37) & 0xFF);
      row[x * 3 + 1] = static_cast<JSAMPLE>((y * 255 / height + seed * 11) & 0xFF);
      row[x * 3 + 2] = static_cast<JSAMPLE>(((x ^ y) + seed) & 0xFF);
    }
    JSAMPROW rows[] = {row.data()};
    // Hands over one row per call; all `height` rows must be written before jpeg_finish_compress.
    jpeg_write_scanlines(&info, rows, 1);
  }
  // Finishing flushes the last data to the file, so it comes before fclose; libjpeg does not close
  // a stdio destination itself.
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(out);
}

// The pictures, kept between runs in BENCH_DIR.
std::string PictureFolder(int count, int width, int height) {
  const char* base = std::getenv("BENCH_DIR");
  // Count and size are part of the name, as in jpegs-1000-1920x1280, so runs with other arguments
  // do not pick up each other's pictures.
  const std::string folder = std::string(base ? base : "/tmp/hopp-bench") + "/jpegs-" +
                             std::to_string(count) + "-" + std::to_string(width) + "x" +
                             std::to_string(height);
  QDir().mkpath(QString::fromStdString(folder));
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/picture-%04d.jpg", i);
    struct stat st;
    // Only missing files are written, which makes a repeated run start quickly. The index is the
    // seed, so a picture is the same whenever it is made.
    if (stat((folder + name).c_str(), &st) != 0) WriteJpeg(folder + name, width, height, i);
  }
  return folder;
}

// Keeps the event loop turning until `done` holds. It also returns when the limit has passed,
// without saying so, and its 1 ms sleep per turn is part of whatever is timed around it.
void WaitUntil(const std::function<bool()>& done, int limitMs = 120000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < limitMs) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

// The last argument marks the press as an auto-repeat, as from a held key. sendEvent delivers it
// directly, so the list has handled it when this returns.
void PressDown(QWidget* list) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
  QApplication::sendEvent(list, &press);
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int width = argc > 2 ? std::atoi(argv[2]) : 1920;
  const int height = argc > 3 ? std::atoi(argv[3]) : 1280;
  const std::string pictures = PictureFolder(count, width, height);

  QTemporaryDir home;
  // Has to run before QApplication is constructed, which reads the platform choice from the
  // environment.
  const std::string data = hopp::bench::PrivateOffscreenHome(home);
  // The stream is a temporary, closed at the end of the statement, so the settings are complete on
  // disk before the window is given the folder.
  std::ofstream(data + "/hoppKt.ini", std::ios::binary)
      << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nStayOnTop=0\r\nListUpCount=0\r\n"
         "[PreView]\r\nVisible=1\r\nWidth=320\r\n[DirList]\r\nCount=1\r\n0="
      << pictures << "\r\n";

  QApplication app(argc, argv);
  hopp::THoppMain window(data);
  bool ready = false;
  // Connected before FormCreate, so that a rebuild finishing early is not missed.
  QObject::connect(&window, &hopp::THoppMain::rebuildFinished, [&] { ready = true; });
  window.FormCreate();
  WaitUntil([&] { return ready; });
  window.Presence().ShowWindow();
  window.resize(1000, 700);
  window.RunSearch(".jpg");
  // The rows below are computed from `count`, so the list must hold every picture before the first
  // selection.
  WaitUntil([&] { return window.List()->model()->rowCount() == count; });
  hopp::TFSample* pane = window.Preview().Pane();
  hopp::TXpListView* list = window.List();
  int loadsDone = 0;
  // Grows in step with loadsDone, so a load count also serves as an index into it; the check of
  // the last row relies on that.
  std::vector<std::string> shownByLoad;  // what each ended load showed; empty when stopped
  QObject::connect(pane, &hopp::TFSample::loaderDone, [&] {
    ++loadsDone;
    shownByLoad.push_back(pane->ShownPath());
  });
  auto pathOfRow = [&](int row) { return list->model()->index(row, 0); };
  list->setFocus();
  std::printf("Preview benchmark: %d JPEGs of %d x %d, pane %d x %d (offscreen)\n", count, width,
              height, pane->PageControl1()->currentWidget()->width(),
              pane->PageControl1()->currentWidget()->height());

  // One selection change at a time, the loader idle: until the picture is painted.
  std::vector<double> single;
  const int samples = std::min(count, 20);
  for (int i = 0; i < samples; ++i) {
    // Spreads the samples over the list: 1000 pictures give a stride of 50 and rows 0, 50, up to
    // 950. With 30 pictures the stride is 1 and rows 0 to 19 are used.
    const int row = i * (count / samples);
    const int before = loadsDone;
    QElapsedTimer timer;
    timer.start();
    list->setCurrentIndex(pathOfRow(row));
    // An idle loader alone proves nothing, as it may not have started yet; a load must also have
    // ended since the selection changed.
    WaitUntil([&] { return loadsDone > before && !pane->LoaderRunning(); });
    // repaint paints at once where update would only queue it, so the painting falls within the
    // measured time.
    pane->PaintBox1()->repaint();
    single.push_back(Ms(timer.nsecsElapsed()));
  }
  // The picture of the last sampled row, used for the peer and, further down, to tell when the
  // pane has left it.
  const std::string sample = pane->ShownPath();
  double peerMs = -1;
  if (!QStandardPaths::findExecutable("convert").isEmpty()) {
    QElapsedTimer timer;
    timer.start();
    // The box matches the pane width of 320 set in the settings, and the output is discarded. The
    // time includes starting the process.
    QProcess::execute("convert",
                      {QString::fromStdString(sample), "-resize", "320x320", "ppm:/dev/null"});
    peerMs = Ms(timer.nsecsElapsed());
  }
  const double median = Percentile(single, 0.5);
  std::printf("  selection change to picture painted: median %.1f ms, worst %.1f ms", median,
              Percentile(single, 1.0));
  if (peerMs > 0)
    std::printf("; ImageMagick convert -resize of one file %.1f ms: %.2fx\n", peerMs,
                median / peerMs);
  else
    std::printf(" (convert not installed: no peer)\n");

  // Down held from the first row to the last at the keyboard's repeat rate (30 per second).
  list->setCurrentIndex(pathOfRow(0));
  // Waits for the pane to leave the last sample, so that the load of row 0 is over before the
  // counting starts.
  WaitUntil([&] { return !pane->LoaderRunning() && pane->ShownPath() != sample; });
  const int loadsBefore = loadsDone;
  std::vector<double> steps, keys;
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, worstGap = 0;
  QTimer ticker;
  // An interval of 0 fires on each turn of the event loop, so the longest gap between two ticks
  // shows how long the UI thread was held, whatever held it.
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    worstGap = std::max(worstGap, now - last);
    last = now;
  });
  QTimer repeat;
  repeat.setInterval(33);
  QObject::connect(&repeat, &QTimer::timeout, [&] {
    QElapsedTimer step;
    step.start();
    PressDown(list);
    // Both figures come from one timer: this is the key's handling alone, while the step below
    // adds the repaint.
    keys.push_back(Ms(step.nsecsElapsed()));
    window.repaint();  // the frame the key asks for, painted now
    steps.push_back(Ms(step.nsecsElapsed()));
    // From row 0 it takes count - 1 presses to get here, 999 for 1000 pictures.
    if (list->currentIndex().row() == count - 1) repeat.stop();
  });
  ticker.start();
  repeat.start();
  // At 33 ms a press, 1000 rows take about 33 seconds, so long lists need more than the default
  // limit.
  WaitUntil([&] { return !repeat.isActive(); }, 600000);
  const int loadsWhileHeld = loadsDone - loadsBefore;
  const qint64 released = clock.nsecsElapsed();
  // Waiting and reading share one lambda so that lastPath can be const; the release time is taken
  // just before it.
  const std::string lastPath = [&] {
    WaitUntil([&] { return !pane->LoaderRunning(); });
    return pane->ShownPath();
  }();
  const double releasedToPainted = Ms(clock.nsecsElapsed() - released);
  QTest::qWait(300);  // a stray further load would end now
  ticker.stop();
  // Counted after the extra wait, so it includes the load of the last row as well as any stray
  // one.
  const int loadsAfter = loadsDone - loadsBefore - loadsWhileHeld;
  // Starts at loadsBefore because the single samples may have loaded the last row already: with 20
  // pictures, row 19 is one of them.
  const long loadsOfLast =
      std::count(shownByLoad.begin() + loadsBefore, shownByLoad.end(), lastPath);
  // Holds only if the selection reached the end, page 1 of the pane is in front, and the last row
  // was loaded once since the key went down, by the final load.
  const bool lastShown = list->currentIndex().row() == count - 1 &&
                         pane->PageControl1()->currentIndex() == 1 && !lastPath.empty() &&
                         shownByLoad.back() == lastPath && loadsOfLast == 1;

  const double worstStep = Percentile(steps, 1.0);
  std::printf(
      "  Down held over %zu rows: per step median %.2f ms, p99 %.2f ms, worst %.2f ms (< 16: "
      "%s; the key alone: median %.2f ms, worst %.2f ms); longest UI stall %.2f ms (< 16: %s)\n",
      steps.size(), Percentile(steps, 0.5), Percentile(steps, 0.99), worstStep,
      Verdict(worstStep < 16), Percentile(keys, 0.5), Percentile(keys, 1.0), Ms(worstGap),
      Verdict(Ms(worstGap) < 16));
  std::printf(
      "  loads ended while held %d (one decode at a time, the latest row next); after the "
      "release %d, the last row painted %.1f ms later; loads of the last row %ld (exactly one, "
      "and the last: %s)\n",
      loadsWhileHeld, loadsAfter, releasedToPainted, loadsOfLast, Verdict(lastShown));
  return 0;
}
