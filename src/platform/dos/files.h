// Whole-file reads and atomic writes on host paths. Every data, settings and foreign
// file write goes through write_file_atomic: a temporary file in the same directory,
// flushed, then renamed over the old one, so a failed write leaves the old file whole.
// Failures raise zq::Error with the classic code of the host error.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zq::platform {

// Who may read a newly written file: kNormal files are created rw-r--r-- (less what the
// umask takes away); kOwnerOnly ones (files that hold secrets) rw------- and a replaced
// owner-only file loses any group and other bits. Otherwise a replaced file keeps its mode.
enum class FileMode { kNormal, kOwnerOnly };

// A missing file raises 53, a missing directory 76.
std::string read_file(const std::filesystem::path& path);
// A directory in the file's place raises 75, a missing directory 76, no permission 70,
// a full disk 61. A symbolic link is kept: the file it points to is replaced.
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes,
                       FileMode mode = FileMode::kNormal);
// Lines of a text file without their CR LF (or LF) ends; a final line needs no end, and
// a Ctrl-Z as the very last byte (the old editors' end-of-file mark) is dropped.
std::vector<std::string> read_lines(const std::filesystem::path& path);
std::vector<std::string> split_lines(std::string_view bytes);
// Each line followed by CR LF.
std::string join_crlf(const std::vector<std::string>& lines);
void remove_file(const std::filesystem::path& path);  // a missing file raises 53
// Never replaces an existing file (58, file already exists), as the DOS rename does.
void rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zq::platform
