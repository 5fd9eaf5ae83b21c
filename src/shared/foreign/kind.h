// Which kind of market database a directory holds, told by its marker file: the
// suite's own (BASENAME), CompuTrac (MASTER), and the two kinds only the chart analyzer
// recognises (QMASTER, PARM.DAT).
#pragma once

#include <filesystem>
#include <string_view>

namespace zq::foreign {

inline constexpr std::string_view kNativeMarker = "BASENAME";
inline constexpr std::string_view kCompuTracMarker = "MASTER";
inline constexpr std::string_view kQuickTrieveMarker = "QMASTER";
inline constexpr std::string_view kDjmaMarker = "PARM.DAT";

// The numbers are the ones the downloader's and the exporter's kind tables use.
enum class Kind { kNone = 0, kNative = 1, kCompuTrac = 2 };

// True when `dir` holds a normal file called `marker` (letters in any case).
bool has_marker(const std::filesystem::path& dir, std::string_view marker);

// The suite's own marker wins when a directory holds both.
Kind recognise(const std::filesystem::path& dir);

// Names of the kind tables: the exporter's ("KESTRILON QUOR", "COMPUTRAC") and the
// downloader's ("KESTRILON DATA", "COMPUTRAC DATA"); "" for kNone.
std::string_view exporter_kind_name(Kind kind);
std::string_view downloader_kind_name(Kind kind);

}  // namespace zq::foreign
