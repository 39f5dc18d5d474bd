// hopp-find: the engine from the command line, for scripts and benchmarks.
#include <unistd.h>
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/data_folder.h"
#include "app/rebuild_request.h"
#include "app/settings.h"
#include "base/heap_trim.h"
#include "find_options.h"
#include "find_output.h"
#include "index/rebuild.h"
#include "search/day_format_locale.h"
#include "search/query.h"
#include "shell/mime_type_names_qt.h"
#include "shell/xdg_folders_qt.h"

namespace hopp {
namespace {

// Without --root the user's own settings decide, as they do for the window.
Settings SettingsFor(const FindOptions& o) {
  if (o.ini.empty() && !o.roots.empty()) return {};
  const std::string ini = o.ini.empty() ? SettingsFilePath(DataFolder(ExecutableFolder())) : o.ini;
  if (!o.ini.empty() && access(ini.c_str(), F_OK) != 0)
    throw UsageError("hopp-find: no settings file " + ini);
  std::vector<std::string> refused;
  Settings settings = LoadSettings(ini, refused);
  for (const std::string& message : refused) std::cerr << "hopp-find: " << message << "\n";
  return settings;
}

RebuildRequest RequestFor(const FindOptions& o, const Settings& settings) {
  RebuildRequest request;
  if (!o.ini.empty() || o.roots.empty()) {
    request = RebuildRequestFor(settings);
  } else {
    request.options.ScanMyDocument = false;
    request.options.ScanDeskTop = false;
    request.options.IgnoreSystem = false;
  }
  request.dirList.insert(request.dirList.end(), o.roots.begin(), o.roots.end());
  for (const auto& e : o.excludes) request.dirList.push_back("-" + e);
  if (o.onlyFolders) request.options.ScanOnlyFolder = true;
  request.threads = o.threads;
  return request;
}

size_t FolderCount(const FileIndex& index) {
  return static_cast<size_t>(std::count_if(index.Entries().begin(), index.Entries().end(),
                                           [](const AList& e) { return e.IsFolder(); }));
}

double MedianMs(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

int Run(const FindOptions& o) {
  MimeFileTypeNames typeNames;
  XdgSpecialFolders specialFolders;
  KindTable kinds(typeNames);
  const Settings settings = SettingsFor(o);
  const RebuildResult rebuilt = BuildIndex(RequestFor(o, settings), kinds, specialFolders);
  if (!rebuilt.error.empty()) {
    std::cerr << "hopp-find: " << rebuilt.error << "\n";
    return 2;
  }
  const FileIndex& index = *rebuilt.index;
  std::string stats = "entries=" + std::to_string(index.size()) +
                      " folders=" + std::to_string(FolderCount(index)) +
                      " walk_ms=" + std::to_string(rebuilt.ReloadTimeMs) +
                      " index_bytes=" + std::to_string(index.MemoryBytes() + kinds.MemoryBytes()) +
                      " arena_bytes=" + std::to_string(index.SearchArena().size());
  int status = 0;
  WorkerPool pool(o.threads);
  if (o.list) {
    PrintIndex(index, kinds, pool, stdout);
  } else {
    const auto words = QueryWords(JoinWords(o.words));
    HitList hits;
    std::vector<double> samples;
    for (int i = 0; i < o.repeat; ++i) {
      const auto start = std::chrono::steady_clock::now();
      hits = CollectHits(index, words, pool);
      samples.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    RowTextSettings rowTexts;
    rowTexts.useReverseDirectory = settings.UseReverseDirectory;
    rowTexts.dayFormat = settings.DayFormat;
    rowTexts.dayLocale = EnvironmentDayLocale();
    PrintHits(index, kinds, hits, o, rowTexts, stdout);
    char median[32];
    std::snprintf(median, sizeof median, "%.3f", MedianMs(samples));
    stats += std::string(" search_ms=") + median + " hits=" + std::to_string(hits.size());
    status = hits.empty() ? 1 : 0;
  }
  if (std::fflush(stdout) != 0) {
    std::cerr << "hopp-find: cannot write the output\n";
    return 2;
  }
  if (o.stats) std::cerr << stats << "\n";
  return status;
}

}  // namespace
}  // namespace hopp

int main(int argc, char** argv) {
  hopp::MapLargeBlocksApart();
  QCoreApplication app(argc, argv);  // the MIME database and the standard paths want one
  try {
    const hopp::FindOptions options = hopp::ParseFindOptions(argc, argv);
    if (options.help) {
      std::cout << hopp::kFindUsage << "See hopp-find(1) for every option.\n";
      return 0;
    }
    if (options.version) {
      std::cout << "hopp-find " HOPP_VERSION "\n";
      return 0;
    }
    return hopp::Run(options);
  } catch (const hopp::UsageError& e) {
    std::cerr << e.what() << (std::string_view(e.what()).ends_with('\n') ? "" : "\n");
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "hopp-find: " << e.what() << "\n";
    return 2;
  }
}
