// hopp-find: the engine from the command line, for scripts and benchmarks.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include "base/errors.h"
#include "base/heap_trim.h"
#include "find_options.h"
#include "find_output.h"
#include "index/rebuild.h"
#include "instance/instance_location.h"
#include "instance/query_client.h"
#include "options/rebuild_request.h"
#include "options/settings.h"
#include "search/day_format_locale.h"
#include "search/query.h"
#include "search/searcher.h"
#include "shell/data_folder.h"
#include "shell/mime_type_names_qt.h"
#include "shell/xdg_folders_qt.h"

namespace hopp {
namespace {

// Without --root the user's own settings decide, as they do for the window.
Settings SettingsFor(const FindOptions& o) {
  // With roots but no --ini the defaults apply, so the user's settings file is not read at all.
  if (o.ini.empty() && !o.roots.empty()) return {};
  const std::string ini = o.ini.empty() ? SettingsFilePath(DataFolder(ExecutableFolder())) : o.ini;
  // Only a file named by the user has to exist; the default path goes to LoadSettings unchecked.
  if (!o.ini.empty() && access(ini.c_str(), F_OK) != 0)
    throw UsageError("hopp-find: no settings file " + ini);
  std::vector<std::string> refused;
  Settings settings = LoadSettings(ini, refused);
  // Refused settings are reported as warnings and the run goes on with what was loaded.
  for (const std::string& message : refused) std::cerr << "hopp-find: " << message << "\n";
  return settings;
}

RebuildRequest RequestFor(const FindOptions& o, const Settings& settings) {
  RebuildRequest request;
  // When settings are in play the roots below are added to the folders they name. With roots
  // alone, the Documents and Desktop scans and the system filter are switched off, so just the
  // named folders count.
  if (!o.ini.empty() || o.roots.empty()) {
    request = RebuildRequestFor(settings);
  } else {
    request.options.ScanMyDocument = false;
    request.options.ScanDeskTop = false;
    request.options.IgnoreSystem = false;
  }
  request.dirList.insert(request.dirList.end(), o.roots.begin(), o.roots.end());
  // Exclusions share dirList with the targets, told apart by a leading minus: "/a/b" is stored as
  // "-/a/b".
  for (const auto& e : o.excludes) request.dirList.push_back("-" + e);
  if (o.onlyFolders) request.options.ScanOnlyFolder = true;
  request.threads = o.threads;
  request.walkOrder = o.list;  // the listing follows the walk, as find's does
  return request;
}

size_t FolderCount(const FileIndex& index) {
  return static_cast<size_t>(std::count_if(index.Entries().begin(), index.Entries().end(),
                                           [](const AList& e) { return e.IsFolder(); }));
}

// The samples must not be empty. An even count takes the upper of the two middle values: for 1, 2,
// 3, 4 index 2 gives 3. They come by value because sorting reorders them.
double MedianMs(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

RowTextSettings RowTextsFor(const Settings& settings) {
  RowTextSettings rowTexts;
  rowTexts.useReverseDirectory = settings.UseReverseDirectory;
  rowTexts.dayFormat = settings.DayFormat;
  rowTexts.dayLocale = EnvironmentDayLocale();
  return rowTexts;
}

std::string Milliseconds(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", ms);
  return text;
}

// Standard output is buffered, so a failed write such as a full disk may show only at this flush.
// Status 2 then replaces the 0 (hits) or 1 (no hits) passed in.
int Flushed(int status) {
  if (std::fflush(stdout) == 0) return status;
  std::cerr << "hopp-find: cannot write the output\n";
  return 2;
}

// The hits from the running copy's index; nullopt when no copy answered, so the walk does.
std::optional<int> AskCopy(const FindOptions& o, const Settings& settings) {
  InstanceLocation location;
  try {
    location = DefaultInstanceLocation();
  } catch (const UserError&) {
    return std::nullopt;  // no private instance folder: no copy can be listening
  }
  const QueryRequest request{JoinWords(o.words), o.count, o.longFormat,
                             SettingsFilePath(DataFolder(ExecutableFolder()))};
  // HitPrinter keeps a reference to these settings, so they need a name and must outlive the
  // printer.
  const RowTextSettings rowTexts = RowTextsFor(settings);
  HitPrinter printer(o, rowTexts, stdout);
  const QueryAnswer answer = AskRunningCopy(
      location, request,
      [&printer](const std::vector<HitRecord>& hits, const FolderPaths& folders) {
        for (const HitRecord& h : hits)
          printer.Print({h.name, *folders.Path(h.folder), h.timeNs, h.size, h.attr, h.typeName});
      });
  // Hits are printed as they arrive, so once a page has been seen a walk would print them a second
  // time. A break before the first page falls through to the next test and the walk takes over.
  if (answer.outcome == QueryAnswer::Outcome::Broken && answer.pagesSeen > 0) {
    // Puts the hits out before the message, which speaks of "the hits above".
    std::fflush(stdout);
    std::cerr << "hopp-find: the running copy of Hopp broke off its answer, so the hits above "
                 "are incomplete; run hopp-find --no-daemon to search without it\n";
    return 2;
  }
  if (answer.outcome != QueryAnswer::Outcome::Answered) return std::nullopt;
  const QueryTotals& totals = answer.totals;
  if (o.count) std::printf("%llu\n", static_cast<unsigned long long>(totals.hits));
  const int status = Flushed(totals.hits == 0 ? 1 : 0);
  // Statistics go to standard error, keeping standard output for hits alone, and are left out when
  // the output could not be written.
  if (o.stats && status != 2)
    std::cerr << "entries=" << totals.entries << " folders=" << totals.folders
              << " walk_ms=" << totals.walkMs << " index_bytes=" << totals.indexBytes
              << " search_ms=" << Milliseconds(totals.searchMicros / 1000.0)
              << " hits=" << totals.hits << " from=running-copy\n";
  return status;
}

int Walk(const FindOptions& o, const Settings& settings) {
  MimeFileTypeNames typeNames;
  XdgSpecialFolders specialFolders;
  KindTable kinds(typeNames);
  const RebuildResult rebuilt = BuildIndex(RequestFor(o, settings), kinds, specialFolders);
  // The index is dereferenced below, so a failed rebuild has to leave here.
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
  // A listing keeps this 0 even when it is empty; only a search turns "nothing found" into 1.
  int status = 0;
  WorkerPool pool(o.threads);
  if (o.list) {
    PrintIndex(index, rebuilt.walkOrder, kinds, pool, stdout);
  } else {
    const std::string query = JoinWords(o.words);
    HitList hits;
    std::vector<double> samples;
    // Each round replaces the hits of the one before, so they are printed once however often the
    // search is repeated. The clock covers the search alone, not the printing. The median needs at
    // least one round.
    for (int i = 0; i < o.repeat; ++i) {
      const auto start = std::chrono::steady_clock::now();
      hits = Searcher::Search(rebuilt.index, query, pool).hits;
      samples.push_back(
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count());
    }
    PrintHits(index, kinds, hits, o, RowTextsFor(settings), stdout);
    stats +=
        " search_ms=" + Milliseconds(MedianMs(samples)) + " hits=" + std::to_string(hits.size());
    status = hits.empty() ? 1 : 0;
  }
  status = Flushed(status);
  if (status != 2 && o.stats) std::cerr << stats << "\n";
  return status;
}

// A root named on the command line that cannot be walked would give no hits, which a script
// would take for "nothing found".
void CheckRoots(const FindOptions& o) {
  // stat follows links, so a link to a folder is accepted as a root. It also succeeds on a folder
  // that may not be read, which is why opendir is tried as well; the handle closes itself at the
  // end of each round.
  for (const std::string& root : o.roots) {
    struct stat status;
    if (stat(root.c_str(), &status) != 0)
      throw UsageError("hopp-find: cannot read the folder " + root + ": " + std::strerror(errno));
    if (!S_ISDIR(status.st_mode)) throw UsageError("hopp-find: " + root + " is not a folder");
    const std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir(root.c_str()), closedir);
    if (!folder)
      throw UsageError("hopp-find: cannot read the folder " + root + ": " + std::strerror(errno));
  }
}

int Run(const FindOptions& o, int& argc, char** argv) {
  // Runs ahead of everything else, so a bad root is reported before any settings are loaded.
  CheckRoots(o);
  const Settings settings = SettingsFor(o);
  if (AsksRunningCopy(o)) {
    // An empty result means nothing has been printed yet, so the walk can still give the whole
    // answer.
    if (const std::optional<int> status = AskCopy(o, settings)) return *status;
  }
  // Made only for the walk, which wants the MIME database and the standard paths: an answer
  // of the running copy is done in less time than this costs.
  QCoreApplication app(argc, argv);
  return Walk(o, settings);
}

}  // namespace
}  // namespace hopp

int main(int argc, char** argv) {
  hopp::MapLargeBlocksApart();
  try {
    const hopp::FindOptions options = hopp::ParseFindOptions(argc, argv);
    // Help is tested first and so wins when both flags are set. Neither flag looks at roots or
    // settings.
    if (options.help) {
      std::cout << hopp::kFindUsage << "See hopp-find(1) for every option.\n";
      return 0;
    }
    if (options.version) {
      std::cout << "hopp-find " HOPP_VERSION "\n";
      return 0;
    }
    return hopp::Run(options, argc, argv);
  } catch (const hopp::UsageError& e) {
    // UsageError is also a std::exception, so it has to be caught first: its messages from this
    // tool already carry the "hopp-find:" prefix that the general handler adds. A newline is added
    // only when the message lacks one.
    std::cerr << e.what() << (std::string_view(e.what()).ends_with('\n') ? "" : "\n");
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "hopp-find: " << e.what() << "\n";
    return 2;
  }
}
