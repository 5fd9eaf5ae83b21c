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

std::string read_file(const std::filesystem::path& path);
void write_file_atomic(const std::filesystem::path& path, std::string_view bytes);
// Lines of a text file without their CR LF (or LF) ends.
std::vector<std::string> read_lines(const std::filesystem::path& path);
std::vector<std::string> split_lines(std::string_view bytes);
// Each line followed by CR LF.
std::string join_crlf(const std::vector<std::string>& lines);
void remove_file(const std::filesystem::path& path);  // a missing file raises 53
void rename_file(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace zq::platform
