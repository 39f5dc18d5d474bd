/*
 * A test makes its files, calls BuildIndex and then Search, and reads the rows through the model.
 * The index goes to the session, the session holds the current page of hits, and the model turns
 * that page into cell text and icons. Files made after BuildIndex are not in the list until it is
 * called again.
 */
#pragma once
// A result list over a real index of a temporary tree, for the widget tests.
#include <QString>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "index/rebuild.h"
#include "search/columns.h"
#include "search/icon_source_qt.h"
#include "search/result_model_ui.h"
#include "search/row_icon_cache.h"
#include "search/search_session.h"
#include "search/word_list.h"
#include "shell/mime_type_names_qt.h"
#include "support/fake_services.h"
#include "support/temp_tree.h"

namespace hopp::test {

template <class Model = ResultModel>
struct ResultListFixture {
  ResultListFixture() {
    model.SetColumns(BuildColumns({"Path", "Size", "Kind", "Date"}, {150, 150, 60, 120, 150, 150},
                                  settings.captions));
  }

  // Files "<stem>NN.txt" below `folder`, the lowest number newest, so hit n is file n.
  void MakeFiles(int count, const std::string& folder = "docs", const std::string& stem = "file") {
    // File 21 becomes docs/file00021.txt with the time 1'699'999'790, ten seconds older than file
    // 20. The spacing keeps the newest-first order free of ties.
    for (int i = 0; i < count; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "%s/%s%05d.txt", folder.c_str(), stem.c_str(), i);
      tree.WriteFile(name, "x");
      tree.SetMtime(name, 1'700'000'000 - 10 * int64_t{i});
    }
  }

  void BuildIndex() {
    RebuildRequest request;
    request.dirList = {tree.root()};
    // The special folders are left out, so the hits come from the temporary tree alone and their
    // number can be foretold.
    request.options.ScanMyDocument = false;
    request.options.ScanDeskTop = false;
    request.options.IgnoreSystem = false;
    request.threads = 2;
    RebuildResult result = hopp::BuildIndex(request, kinds, folders);
    if (!result.error.empty()) throw std::runtime_error(result.error);
    session.SetIndex(result.index);
  }

  void Search(const std::string& query) { session.RunSearch(query, query, words); }

  // Wires the list's paging callbacks as the window does.
  template <class View>
  void WirePaging(View& view) {
    view.pageUpFromFirstRow = [this] { return session.PageUpFromFirstRow(); };
    view.pageDownFromLastRow = [this] { return session.PageDownFromLastRow(); };
  }

  QString Text(int row, int column) const {
    return model.data(model.index(row, column), Qt::DisplayRole).toString();
  }

  // Later members are built from earlier ones: the session from kinds and pool, the model from
  // session, settings and icons. Keep this order, which also destroys the model first.
  TempTree tree;
  MimeFileTypeNames typeNames;
  FixedSpecialFolders folders;
  KindTable kinds{typeNames};
  WorkerPool pool{2};
  SearchSession session{kinds, pool};
  WordList words{""};
  RowTextSettings settings;
  ThemeIconSource icons;
  RowIconCache iconCache{icons};
  Model model{session, settings, iconCache, icons};
};

}  // namespace hopp::test
