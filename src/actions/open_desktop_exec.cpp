#include "actions/open_desktop_exec.h"

#include <string_view>

namespace hopp {
namespace {

// One argument of the Exec value; `codable` marks the characters outside double quotes, the
// only places where a "%" starts a field code.
struct ExecWord {
  std::string text;
  std::vector<bool> codable;
};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::optional<std::vector<ExecWord>> SplitExec(const std::string& exec) {
  std::vector<ExecWord> words;
  ExecWord word;
  bool inWord = false;
  bool quoted = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (!quoted && IsBlank(c)) {
      if (inWord) words.push_back(std::move(word));
      word = {};
      inWord = false;
      continue;
    }
    inWord = true;
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (c == '\\' && i + 1 < exec.size()) {
      const char next = exec[i + 1];
      if (!quoted || next == '"' || next == '`' || next == '$' || next == '\\') {
        c = next;
        ++i;
        word.text.push_back(c);
        word.codable.push_back(false);
        continue;
      }
    }
    word.text.push_back(c);
    word.codable.push_back(!quoted);
  }
  if (quoted) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

bool IsCode(const ExecWord& word, size_t at) {
  return word.text[at] == '%' && word.codable[at] && at + 1 < word.text.size();
}

bool IsWholeCode(const ExecWord& word, char code) {
  return word.text.size() == 2 && IsCode(word, 0) && word.text[1] == code;
}

bool HasFileCode(const std::vector<ExecWord>& words, std::string_view codes) {
  for (const ExecWord& word : words) {
    for (size_t i = 0; i < word.text.size(); ++i) {
      if (IsCode(word, i) && codes.find(word.text[++i]) != std::string_view::npos) return true;
    }
  }
  return false;
}

bool HasSingleFileCode(const std::vector<ExecWord>& words) {
  return HasFileCode(words, "fu");
}

struct Expansion {
  const DesktopEntry& entry;
  const std::string& entryPath;
  const std::vector<std::string>& files;  // all files (for %F, %U)
  const std::string* file;                // the one file of this command line, or none
  bool allFilesForSingleCode = false;     // a whole %f or %u gives every file too
};

// A word that is not one of the list codes, with its codes replaced inline. nullopt when the
// word held nothing but codes that gave nothing (a %f without a file): it is left out.
std::optional<std::string> ExpandInline(const ExecWord& word, const Expansion& x) {
  std::string out;
  bool onlyCodes = !word.text.empty();
  for (size_t i = 0; i < word.text.size(); ++i) {
    if (!IsCode(word, i)) {
      out.push_back(word.text[i]);
      onlyCodes = false;
      continue;
    }
    switch (word.text[++i]) {
      case '%':
        out.push_back('%');
        onlyCodes = false;
        break;
      case 'f':
      case 'u':
      case 'F':
      case 'U':
        if (x.file != nullptr) out += *x.file;
        break;
      case 'c':
        out += x.entry.name;
        break;
      case 'k':
        out += x.entryPath;
        break;
      default:  // %d %D %n %N %v %m and unknown codes: nothing
        break;
    }
  }
  if (onlyCodes && out.empty()) return std::nullopt;
  return out;
}

std::vector<std::string> ExpandWords(const std::vector<ExecWord>& words, const Expansion& x) {
  std::vector<std::string> argv;
  for (const ExecWord& word : words) {
    if (IsWholeCode(word, 'F') || IsWholeCode(word, 'U') ||
        (x.allFilesForSingleCode && (IsWholeCode(word, 'f') || IsWholeCode(word, 'u')))) {
      argv.insert(argv.end(), x.files.begin(), x.files.end());
    } else if (IsWholeCode(word, 'i')) {
      if (!x.entry.icon.empty()) {
        argv.push_back("--icon");
        argv.push_back(x.entry.icon);
      }
    } else if (std::optional<std::string> text = ExpandInline(word, x)) {
      argv.push_back(std::move(*text));
    }
  }
  return argv;
}

// The Exec value's words, nullopt when it names no program (empty, unbalanced, or a code).
std::optional<std::vector<ExecWord>> ProgramWords(const std::string& exec) {
  std::optional<std::vector<ExecWord>> words = SplitExec(exec);
  if (!words || words->empty()) return std::nullopt;
  const ExecWord& program = words->front();
  for (size_t i = 0; i < program.text.size(); ++i) {
    if (IsCode(program, i)) return std::nullopt;
  }
  return words;
}

}  // namespace

std::optional<std::vector<std::string>> DesktopExecWithArguments(
    const DesktopEntry& entry, const std::string& entryPath,
    const std::vector<std::string>& arguments) {
  const std::optional<std::vector<ExecWord>> words = ProgramWords(entry.exec);
  if (!words) return std::nullopt;
  const std::string* first = arguments.empty() ? nullptr : &arguments.front();
  std::vector<std::string> argv =
      ExpandWords(*words, {entry, entryPath, arguments, first, /*allFilesForSingleCode=*/true});
  if (!HasFileCode(*words, "fuFU")) argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::optional<std::vector<std::vector<std::string>>> DesktopExecCommands(
    const DesktopEntry& entry, const std::string& entryPath,
    const std::vector<std::string>& files) {
  const std::optional<std::vector<ExecWord>> words = ProgramWords(entry.exec);
  if (!words) return std::nullopt;
  std::vector<std::vector<std::string>> commands;
  if (HasSingleFileCode(*words) && files.size() > 1) {
    for (const std::string& file : files) {
      commands.push_back(ExpandWords(*words, {entry, entryPath, files, &file}));
    }
  } else {
    const std::string* file = files.empty() ? nullptr : &files.front();
    commands.push_back(ExpandWords(*words, {entry, entryPath, files, file}));
  }
  return commands;
}

}  // namespace hopp
