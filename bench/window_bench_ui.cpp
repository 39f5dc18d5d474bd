// The search window as a user runs it, offscreen: a real THoppMain over a generated tree.
//   hopp-window-bench TREE [THREADS] [RELOADS]
// Rebuild to searchable against the walk alone, memory above the empty window per entry, RSS
// and peak per ReLoad, and the longest stall of the UI thread per search and column click.
#include <sched.h>
#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/hopp_main_ui.h"
#include "app/options_part_ui.h"
#include "app/window_index.h"
#include "app/window_presence_ui.h"
#include "index/rebuild.h"
#include "offscreen_home_qt.h"
#include "search/result_list_view_ui.h"
#include "shell/mime_type_names_qt.h"
#include "shell/xdg_folders_qt.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Mb(size_t bytes) {
  return static_cast<double>(bytes) / 1e6;
}

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// The peak resident size since the last ResetPeak (VmHWM).
size_t PeakBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  return 0;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

const char* Verdict(bool met) {
  return met ? "met" : "MISSED";
}

// Runs the event loop until `done` holds, timing the longest gap between two turns of the loop:
// how long the UI thread was held at a stretch. Returns {longest gap, total} in milliseconds.
std::pair<double, double> RunMeasured(const std::function<void()>& start,
                                      const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, worst = 0;
  QTimer ticker;
  ticker.setInterval(0);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    worst = std::max(worst, now - last);
    last = now;
  });
  ticker.start();
  QTimer::singleShot(0, start);
  qint64 finished = -1;
  int turnsAfter = 0;
  while (turnsAfter < 5) {  // a few more turns after the change, so that it is painted
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (finished < 0 && done()) finished = clock.nsecsElapsed();
    if (finished >= 0) ++turnsAfter;
    if (clock.elapsed() > 20000) break;  // a change that never shows
  }
  return {static_cast<double>(worst) / 1e6, static_cast<double>(finished) / 1e6};
}

void WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 300000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(1);
  }
}

struct Query {
  std::string label, text;
  size_t hits;
};

std::vector<Query> QueriesOf(const std::string& tree) {
  QFile file(QString::fromStdString(tree + "/.hopp-gen.json"));
  std::vector<Query> queries;
  if (!file.open(QIODevice::ReadOnly)) return queries;
  const QJsonObject all = QJsonDocument::fromJson(file.readAll()).object()["queries"].toObject();
  for (const char* label : {"rare", "medium", "common", "japanese", "two_words", "three_words"}) {
    const QJsonObject q = all[label].toObject();
    std::string text;
    for (const auto& w : q["words"].toArray())
      text += (text.empty() ? "" : " ") + w.toString().toStdString();
    queries.push_back({label, text, static_cast<size_t>(q["hits"].toInteger())});
  }
  return queries;
}

void PinToOneCpu() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  int first = 0;
  while (!CPU_ISSET(first, &set)) ++first;
  CPU_ZERO(&set);
  CPU_SET(first, &set);
  sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: hopp-window-bench TREE [THREADS (1 or 0 = all)] [RELOADS]\n");
    return 2;
  }
  const std::string tree = argv[1];
  const int threads = argc > 2 ? std::atoi(argv[2]) : 0;
  const int reloads = argc > 3 ? std::atoi(argv[3]) : 10;
  if (threads == 1) PinToOneCpu();  // every thread follows the affinity mask
  QTemporaryDir home;
  const std::string data = hopp::bench::PrivateOffscreenHome(home);
  std::ofstream(data + "/hoppKt.ini", std::ios::binary)
      << "[Property]\r\nScanMyDocument=0\r\nScanDeskTop=0\r\nStayOnTop=0\r\n[DirList]\r\nCount="
         "1\r\n0="
      << tree << "\r\n";

  QApplication app(argc, argv);
  hopp::THoppMain window(data);
  bool ready = false;
  QObject::connect(&window, &hopp::THoppMain::rebuildFinished, [&] { ready = true; });
  QApplication::processEvents();
  const size_t baseline = ResidentBytes();
  window.FormCreate();
  WaitUntil([&] { return ready; });
  const auto& session = window.Session();
  WaitUntil([&] { return !session.OrdersBuilding(); });
  const size_t entries = session.Index().size();
  const size_t resting = ResidentBytes();
  const double perEntry = static_cast<double>(resting - baseline) / static_cast<double>(entries);

  std::printf("Window benchmark over %zu entries, %s (offscreen)\n", entries,
              threads == 1 ? "pinned to 1 CPU" : "every CPU");
  std::printf(
      "  memory: empty window %.1f MB, after the first rebuild %.1f MB: %.1f B/entry above "
      "the empty window (<= 110: %s)\n",
      Mb(baseline), Mb(resting), perEntry, Verdict(perEntry <= 110));

  // ReLoads: the time until the new index is searchable and the tray ready, the orders built
  // after it, the resident size once they are, and the peak during it.
  std::vector<double> readyMs;
  std::vector<size_t> rss;
  double worstPeakRatio = 0;
  std::printf("  %-8s %10s %12s %10s %10s %12s\n", "ReLoad", "ready ms", "orders ms", "RSS MB",
              "peak MB", "peak/rest");
  for (int r = 1; r <= reloads; ++r) {
    const size_t before = ResidentBytes();
    ResetPeak();
    ready = false;
    QElapsedTimer timer;
    timer.start();
    window.Index().BScanClick();
    WaitUntil([&] { return ready; });
    const double readyAt = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    WaitUntil([&] { return !session.OrdersBuilding(); });
    const double ordersAt = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const size_t after = ResidentBytes(), peak = PeakBytes();
    const double ratio = static_cast<double>(peak) / static_cast<double>(std::max(before, after));
    worstPeakRatio = std::max(worstPeakRatio, ratio);
    readyMs.push_back(readyAt);
    rss.push_back(after);
    std::printf("  %-8d %10.0f %12.0f %10.1f %10.1f %12.2f\n", r, readyAt, ordersAt, Mb(after),
                Mb(peak), ratio);
  }
  const double creep = static_cast<double>(rss.back()) / static_cast<double>(rss.front());
  std::printf(
      "  ReLoad peak / resting at most %.2f (<= 1.6: %s); RSS after ReLoad %d / after "
      "ReLoad 1 = %.3f (no creep, <= 1.05: %s)\n",
      worstPeakRatio, Verdict(worstPeakRatio <= 1.6), reloads, creep, Verdict(creep <= 1.05));

  // Searches through the window: the longest time the UI thread is held at a stretch, from
  // Enter until the hits are painted, whatever runs where.
  window.Presence().ShowWindow();
  std::vector<Query> queries = QueriesOf(tree);
  queries.push_back({"folders", "$f", session.Index().FoldersNewestFirst().size()});
  queries.push_back({"empty", "", entries});
  std::printf("  %-12s %-20s %9s %12s %16s\n", "search", "words", "hits", "shown ms",
              "longest stall ms");
  for (const Query& q : queries) {
    const QString reset = q.text.empty() ? "$f" : "";  // a state unlike the query's result
    window.RunSearch(reset);
    WaitUntil([&] { return session.Hits().size() != q.hits; });
    const auto [stall, shown] = RunMeasured(
        [&] { window.RunSearch(QString::fromStdString(q.text)); },
        [&] { return session.Hits().size() == q.hits && session.State().LastQueryText == q.text; });
    std::printf("  %-12s %-20s %9zu %12.2f %11.2f %s\n", q.label.c_str(), q.text.c_str(),
                session.Hits().size(), shown, stall, stall < 16 ? "< 16: met" : "< 16: MISSED");
  }
  // Column clicks over every entry, the orders built: the sort runs on the UI thread.
  QHeaderView* header = window.List()->horizontalHeader();
  for (int c = 0; c < header->count(); ++c) {
    const QString caption = window.List()->model()->headerData(c, Qt::Horizontal).toString();
    const uint32_t firstBefore = session.Hits().empty() ? 0 : session.Hits().front();
    const auto [stall, shown] = RunMeasured(
        [&] { emit header->sectionClicked(c); },
        [&] { return !session.SortPending() && session.Hits().front() != firstBefore; });
    std::printf("  sort by %-12s %33.2f %11.2f %s\n", caption.toStdString().c_str(), shown, stall,
                stall < 16 ? "< 16: met" : "< 16: MISSED");
  }

  // "Add All File Names": every name of the index merged into the word list off the UI thread;
  // the longest the UI thread is held meanwhile, and the time until the list holds them. The
  // second run merges into the million words the first one left.
  for (int run = 1; run <= 2; ++run) {
    bool added = false;
    const auto connection =
        QObject::connect(&window.Options(), &hopp::OptionsPart::namesAdded, [&] { added = true; });
    const size_t before = window.Words().size();
    const auto [stall, done] =
        RunMeasured([&] { window.Options().AddAllFileNamesClick(); }, [&] { return added; });
    QObject::disconnect(connection);
    std::printf("  Add All File Names (%zu held) %8zu words %9.0f ms %11.2f %s\n", before,
                window.Words().size(), done, stall, stall < 16 ? "< 16: met" : "< 16: MISSED");
  }

  // The walk alone, in this process: plan, walk, index laid out; no orders, no window.
  hopp::XdgSpecialFolders folders;
  hopp::MimeFileTypeNames typeNames;
  hopp::RebuildRequest request;
  request.dirList = {tree};
  request.options.ScanMyDocument = request.options.ScanDeskTop = request.options.IgnoreSystem =
      false;
  std::vector<double> walkMs;
  for (int i = 0; i < 3; ++i) {
    QElapsedTimer t;
    t.start();
    hopp::KindTable kinds(typeNames);
    const auto built = hopp::BuildIndex(request, kinds, folders);
    walkMs.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  const double ratio = Median(readyMs) / Median(walkMs);
  std::printf(
      "  rebuild to searchable (median of %d ReLoads) %.0f ms; walk and index alone %.0f ms: "
      "%.2fx (<= 1.15: %s)\n",
      reloads, Median(readyMs), Median(walkMs), ratio, Verdict(ratio <= 1.15));
  return 0;
}
