#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace hopp {

// "file:///home/ann/a%20b.txt" gives "/home/ann/a b.txt": the local path of a file URL, its
// bytes percent-decoded. nullopt for anything that names no local path unambiguously: another
// scheme, a host other than "localhost", a query or fragment, a broken escape, a NUL (raw or
// encoded) or an encoded "/".
std::optional<std::string> LocalPathFromFileUrl(std::string_view url);

// The file URL of an absolute local path; every byte outside the characters that a URL path
// may hold as they are (letters, digits and !$&'()*+,-./:;=@_~) is percent-encoded.
std::string FileUrlFromLocalPath(std::string_view path);

}  // namespace hopp
