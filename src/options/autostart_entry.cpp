/*
 * Builds the text of the login start entry and looks up, writes, moves or deletes its file. The
 * executable's path passes through two layers of escaping, first as a command argument and then as
 * a key file string; the order matters because a reader undoes them in reverse.
 */
#include "options/autostart_entry.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "base/errors.h"
#include "base/file_io.h"
#include "base/rename_no_replace.h"

namespace hopp {
namespace {

namespace fs = std::filesystem;

// The characters that make the launcher read an argument as more than its bytes.
constexpr std::string_view kReservedInExec = " \t\n\"'\\><~|&;$*?#()`";

// A key file's string escapes, so that the value reads back as `value`.
std::string KeyFileValue(std::string_view value) {
  std::string escaped;
  for (size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Only a blank at position 0 becomes \s, since readers ignore blanks right after the equals
    // sign; later blanks stand as they are.
    if (c == '\\')
      escaped += "\\\\";
    else if (c == '\n')
      escaped += "\\n";
    else if (c == '\t')
      escaped += "\\t";
    else if (c == '\r')
      escaped += "\\r";
    else if (c == ' ' && i == 0)
      escaped += "\\s";
    else
      escaped += c;
  }
  return escaped;
}

std::string Failure(const std::string& what, const std::string& path, const std::string& why) {
  return "The login start entry \"" + path + "\" could not be " + what + ": " + why;
}

}  // namespace

std::string AutostartEntryPath(const std::string& configHome) {
  return (fs::path(configHome) / "autostart" / "io.github.hopp.Hopp.desktop").string();
}

std::string OldAutostartEntryPath(const std::string& configHome) {
  return (fs::path(configHome) / "autostart" / "hopp.desktop").string();
}

void MoveOldAutostartEntry(const std::string& configHome) {
  const std::string old = OldAutostartEntryPath(configHome);
  if (!AutostartEntryExists(old)) return;
  const std::string current = AutostartEntryPath(configHome);
  if (RenameNoReplace(old, current) == 0) return;
  // EEXIST means an entry already stands at the new name; that one is kept and the old one is
  // deleted below.
  if (errno != EEXIST)
    throw UserError(
        Failure("moved to \"" + current + "\"", old, std::generic_category().message(errno) + "."));
  RemoveAutostartEntry(old);
}

std::string ExecArgument(std::string_view argument) {
  std::string percentDoubled;
  for (const char c : argument) {
    percentDoubled += c;
    if (c == '%') percentDoubled += '%';
  }
  // The percent sign is not in the reserved set, so on its own it brings no quotes: /opt/50% gives
  // /opt/50%%, while /opt/a b gives "/opt/a b" with the quotes.
  if (argument.find_first_of(kReservedInExec) == std::string_view::npos) return percentDoubled;
  std::string quoted = "\"";
  for (const char c : percentDoubled) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + '"';
}

// Exec is a command line and needs the argument quoting; TryExec is a bare path and gets the key
// file escapes alone. For /a\b, Exec holds four backslashes inside quotes and TryExec two without.
std::string AutostartEntryText(const std::string& executable) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Hopp\n"
         "Comment=Keeps the file index ready in the notification area\n"
         "Exec=" +
         KeyFileValue(ExecArgument(executable)) +
         "\n"
         "TryExec=" +
         KeyFileValue(executable) +
         "\n"
         "Icon=hopp\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntryExists(const std::string& path) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as an entry. A failed lookup
  // gives an unknown status, which reads as false instead of throwing.
  return fs::exists(fs::symlink_status(path, ec));
}

void WriteAutostartEntry(const std::string& path, const std::string& executable) {
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (ec) throw UserError(Failure("written", path, ec.message() + "."));
  WriteFileAtomically(path, AutostartEntryText(executable));
}

void RemoveAutostartEntry(const std::string& path) {
  if (std::remove(path.c_str()) == 0 || errno == ENOENT) return;
  throw UserError(Failure("removed", path, std::generic_category().message(errno) + "."));
}

}  // namespace hopp
