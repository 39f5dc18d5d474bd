// The search window's share of a search: from Enter to the first page painted, beyond the
// engine's own search time, and "Show All" over every entry. Runs offscreen over a real index.
//   hopp-ui-bench TREE [THREADS]
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "index/rebuild.h"
#include "search/columns.h"
#include "search/icon_source_qt.h"
#include "search/result_list_view_ui.h"
#include "search/result_model_ui.h"
#include "search/row_icon_cache.h"
#include "search/search_session.h"
#include "search/searcher.h"
#include "search/word_list.h"
#include "shell/mime_type_names_qt.h"
#include "shell/xdg_folders_qt.h"

namespace {

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds of `work` followed by a full repaint of the view, median of `runs`; `before`
// runs untimed ahead of each run. The model refills itself when the session changes.
template <typename Work, typename Before = void (*)()>
double Measure(
    QWidget& view, int runs, Work work, Before before = [] {}) {
  std::vector<double> samples;
  for (int i = 0; i < runs; ++i) {
    before();
    QElapsedTimer timer;
    timer.start();
    work();
    view.repaint();
    samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  return Median(samples);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: hopp-ui-bench TREE [THREADS]\n");
    return 2;
  }
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
  hopp::MimeFileTypeNames typeNames;
  hopp::XdgSpecialFolders folders;
  hopp::KindTable kinds(typeNames);
  hopp::RebuildRequest request;
  request.dirList = {argv[1]};
  request.options.ScanMyDocument = request.options.ScanDeskTop = request.options.IgnoreSystem =
      false;
  request.threads = threads;
  hopp::RebuildResult built = hopp::BuildIndex(request, kinds, folders);
  const size_t entries = built.index->size();

  hopp::WorkerPool pool(threads);
  // Orders are no longer built before the index is shown; here they are built up front so that
  // the sorts below time the click alone.
  QElapsedTimer ordersTimer;
  ordersTimer.start();
  auto orders = std::make_shared<hopp::HitOrders>(built.index, kinds);
  orders->BuildAll(pool);
  const double ordersMs = static_cast<double>(ordersTimer.nsecsElapsed()) / 1e6;
  hopp::SearchSession session(kinds, pool);
  session.SetIndex(built.index, orders);
  hopp::WordList words("");
  hopp::RowTextSettings texts;
  hopp::ThemeIconSource::EnsureIconTheme();
  hopp::ThemeIconSource icons;
  hopp::RowIconCache iconCache(icons);
  hopp::ResultModel model(session, texts, iconCache, icons);
  model.SetColumns(hopp::BuildColumns({"Path", "Size", "Kind", "Date"},
                                      {150, 150, 150, 150, 150, 150}, texts.captions));
  hopp::TXpListView view;
  view.setModel(&model);
  view.SetColumnWidths(model.Columns());
  view.resize(464, 236);
  view.show();
  QApplication::processEvents();

  std::printf("UI benchmark over %zu entries, %u threads (offscreen, median of 9)\n", entries,
              pool.size());
  std::printf("  every column order built: %.0f ms (rebuild %u ms)\n", ordersMs,
              built.ReloadTimeMs);
  std::printf("  %-28s %10s %10s %12s  %s\n", "step", "total ms", "engine ms", "window ms",
              "target");
  for (const char* word : {"nebula", "build", "report"}) {
    std::vector<double> engine;
    for (int i = 0; i < 9; ++i) {
      QElapsedTimer t;
      t.start();
      hopp::Searcher::Search(session.NewestIndex(), word, pool);
      engine.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    const double total = Measure(view, 9, [&] { session.RunSearch(word, word, words); });
    const double window = total - Median(engine);
    // The UI thread is blocked for the whole step, engine and window alike.
    std::printf("  Enter to first page: %-7s %10.2f %10.2f %12.2f  %s\n", word, total,
                Median(engine), window,
                total < 16 ? "total < 16 ms: met" : "total < 16 ms: MISSED");
  }
  session.RunSearch("", "", words);
  const double showAll = Measure(
      view, 9, [&] { session.ShowAllClick(); },
      [&] {
        if (session.Paging().showAllHits) session.ShowAllClick();  // back to one page
      });
  std::printf("  Show All over %zu hits %14.2f %10s %12s  %s\n", session.Hits().size(), showAll,
              "-", "-", showAll < 50 ? "< 50 ms: met" : "< 50 ms: MISSED");

  // Column sorts of every hit, the first click of each column and later ones.
  const auto& columns = model.Columns();
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const auto order = hopp::OrderForCaption(columns[c].caption, texts.captions);
    if (!order) continue;
    const double first = Measure(view, 1, [&] { session.ColumnClick(c, *order); });
    const double later = Measure(view, 9, [&] { session.ColumnClick(c, *order); });
    std::printf("  sort by %-6s first %8.2f later %8.2f %23s\n", columns[c].caption.c_str(), first,
                later, later < 30 ? "< 30 ms: met" : "< 30 ms: MISSED");
  }
  return 0;
}
