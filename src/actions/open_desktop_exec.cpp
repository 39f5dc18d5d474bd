#include "actions/open_desktop_exec.h"

#include <string_view>

namespace hopp {
namespace {

// One argument of the Exec value; `codable` marks the characters outside quotes, the only
// places where a "%" starts a field code. `quoted`: a quote made it an argument even if empty.
struct ExecWord {
  std::string text;
  std::vector<bool> codable;
  bool quoted = false;
};

enum class SplitError { None, UnterminatedQuote, TrailingBackslash };

struct SplitExec {
  std::vector<ExecWord> words;
  SplitError error = SplitError::None;
};

// Inside double quotes a backslash escapes only these; elsewhere it stays.
bool EscapableInDoubleQuotes(char c) {
  return c == '"' || c == '\\' || c == '`' || c == '$' || c == '\n';
}

// The Exec value split into arguments by the rules of the desktop's own launcher: blanks and
// line feeds separate; single quotes keep everything; double quotes keep all but a few
// escapes; a backslash outside quotes takes the next character as it is; a "#" that begins an
// argument starts a comment up to the line's end.
SplitExec Split(const std::string& exec) {
  SplitExec result;
  ExecWord word;
  bool inWord = false;
  enum { Plain, Single, Double, Comment } state = Plain;
  auto delimit = [&] {
    if (inWord) result.words.push_back(std::move(word));
    word = {};
    inWord = false;
  };
  auto append = [&](char c, bool codable) {
    word.text.push_back(c);
    word.codable.push_back(codable);
    inWord = true;
  };
  for (size_t i = 0; i < exec.size(); ++i) {
    const char c = exec[i];
    switch (state) {
      case Comment:
        if (c == '\n') {
          state = Plain;
          delimit();
        }
        continue;
      case Single:
        if (c == '\'')
          state = Plain;
        else
          append(c, false);
        continue;
      case Double:
        if (c == '"') {
          state = Plain;
        } else if (c == '\\' && i + 1 < exec.size() && EscapableInDoubleQuotes(exec[i + 1])) {
          append(exec[++i], false);
        } else {
          append(c, false);
        }
        continue;
      case Plain:
        break;
    }
    if (c == ' ' || c == '\t' || c == '\n') {
      delimit();
    } else if (c == '\'' || c == '"') {
      state = c == '\'' ? Single : Double;
      word.quoted = inWord = true;
    } else if (c == '\\') {
      if (i + 1 == exec.size()) return {{}, SplitError::TrailingBackslash};
      if (exec[++i] != '\n') append(exec[i], false);  // a backslash-newline is nothing
    } else if (c == '#' &&
               (i == 0 || exec[i - 1] == ' ' || exec[i - 1] == '\n' || exec[i - 1] == '\0')) {
      state = Comment;
    } else {
      append(c, true);
    }
  }
  if (state == Single || state == Double) return {{}, SplitError::UnterminatedQuote};
  delimit();
  return result;
}

bool IsCode(const ExecWord& word, size_t at) {
  return word.text[at] == '%' && word.codable[at] && at + 1 < word.text.size();
}

bool HasFileCode(const std::vector<ExecWord>& words) {
  for (const ExecWord& word : words) {
    for (size_t i = 0; i < word.text.size(); ++i) {
      if (IsCode(word, i) &&
          std::string_view("fuFU").find(word.text[++i]) != std::string_view::npos)
        return true;
    }
  }
  return false;
}

// What the codes of one command line draw on.
struct Expansion {
  const DesktopEntry& entry;
  const std::string& entryPath;
  const std::string name;                 // %c: the Name in the user's language
  const std::vector<std::string>& files;  // what %f %u %F %U stand for
  size_t next = 0;                        // the first file not yet given
  bool commandRow = false;                // a whole %f/%u gives all files; none is consumed
};

// The arguments one word gives. A list code inside a word ("--files=%F") gives its first file
// joined to the text before it and one argument for each further file, as the desktop's own
// launcher does; a %i inside a word splits it the same way. A word of nothing but codes that
// gave nothing is left out.
void ExpandWord(const ExecWord& word, Expansion& x, std::vector<std::string>& argv) {
  std::string current;
  bool present = word.quoted;
  auto split = [&] {
    argv.push_back(std::move(current));
    current.clear();
  };
  for (size_t i = 0; i < word.text.size(); ++i) {
    if (!IsCode(word, i)) {
      current.push_back(word.text[i]);
      present = true;
      continue;
    }
    const char code = word.text[++i];
    const bool whole = word.text.size() == 2;
    if (x.commandRow && (code == 'f' || code == 'u' || code == 'F' || code == 'U')) {
      const size_t count = whole ? x.files.size() : std::min<size_t>(x.files.size(), 1);
      for (size_t k = 0; k < count; ++k) {
        if (k > 0) split();
        current += x.files[k];
        present = true;
      }
      continue;
    }
    switch (code) {
      case '%':
        current.push_back('%');
        present = true;
        break;
      case 'f':
      case 'u':
        if (x.next < x.files.size()) {
          current += x.files[x.next++];
          present = true;
        }
        break;
      case 'F':
      case 'U':
        for (bool first = true; x.next < x.files.size(); first = false) {
          if (!first) split();
          current += x.files[x.next++];
          present = true;
        }
        break;
      case 'i':
        if (!x.entry.icon.empty()) {
          current += "--icon";
          split();
          current += x.entry.icon;
          present = true;
        }
        break;
      case 'c':
        if (!x.name.empty()) {
          current += x.name;
          present = true;
        }
        break;
      case 'k':
        current += x.entryPath;
        present = true;
        break;
      default:  // %d %D %n %N %v %m and unknown codes: nothing
        break;
    }
  }
  if (present) argv.push_back(std::move(current));
}

std::vector<std::string> ExpandWords(const std::vector<ExecWord>& words, Expansion& x) {
  std::vector<std::string> argv;
  for (const ExecWord& word : words) ExpandWord(word, x, argv);
  return argv;
}

// The Exec value's words, nullopt when it names no program (invalid, holding a NUL, empty,
// unbalanced, or a code).
std::optional<std::vector<ExecWord>> ProgramWords(const DesktopEntry& entry) {
  // A NUL would cut an argument, or the program's name, where the system reads it.
  if (entry.invalidKeys.contains("Exec") || entry.exec.find('\0') != std::string::npos)
    return std::nullopt;
  SplitExec split = Split(entry.exec);
  if (split.error != SplitError::None || split.words.empty()) return std::nullopt;
  const ExecWord& program = split.words.front();
  for (size_t i = 0; i < program.text.size(); ++i) {
    if (IsCode(program, i)) return std::nullopt;
  }
  return std::move(split.words);
}

}  // namespace

std::string DesktopExecProblem(const DesktopEntry& entry) {
  if (entry.invalidKeys.contains("Exec")) {
    return "its Exec value holds an invalid escape sequence (after a backslash only s, n, t, r "
           "or another backslash may follow)";
  }
  if (entry.exec.find('\0') != std::string::npos) return "its Exec value holds a NUL byte";
  switch (Split(entry.exec).error) {
    case SplitError::UnterminatedQuote:
      return "its Exec value ends inside a quoted text";
    case SplitError::TrailingBackslash:
      return "its Exec value ends just after a backslash";
    case SplitError::None:
      break;
  }
  if (!ProgramWords(entry)) return "its Exec line names no program to start";
  return {};
}

std::optional<std::vector<std::string>> DesktopExecWithArguments(
    const DesktopEntry& entry, const std::string& entryPath,
    const std::vector<std::string>& arguments) {
  const std::optional<std::vector<ExecWord>> words = ProgramWords(entry);
  if (!words) return std::nullopt;
  Expansion x{entry, entryPath, TranslatedName(entry, MessageLocales()), arguments};
  x.commandRow = true;
  std::vector<std::string> argv = ExpandWords(*words, x);
  if (!HasFileCode(*words)) argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

std::optional<std::vector<std::vector<std::string>>> DesktopExecCommands(
    const DesktopEntry& entry, const std::string& entryPath,
    const std::vector<std::string>& files) {
  const std::optional<std::vector<ExecWord>> words = ProgramWords(entry);
  if (!words) return std::nullopt;
  Expansion x{entry, entryPath, TranslatedName(entry, MessageLocales()), files};
  std::vector<std::vector<std::string>> commands;
  // Each command line takes the files its codes ask for; while files are left, another one
  // runs. A command line that asks for none is given one file at its end.
  do {
    const size_t before = x.next;
    commands.push_back(ExpandWords(*words, x));
    if (x.next == before && x.next < files.size()) commands.back().push_back(files[x.next++]);
  } while (x.next < files.size());
  return commands;
}

}  // namespace hopp
