// The four file layouts of the exporter, as pure functions from a loaded data file to
// the bytes of the output file: ASCII comma- and space-delimited text, DIF and the Lotus
// worksheet (WKS). Text lines end with CR LF; records go in file order, fields in field
// order.
#pragma once

#include <string>
#include <string_view>

#include "shared/market/data_file.h"

namespace zq::exporter {

enum class Format { kComma = 1, kSpace = 2, kDif = 3, kWks = 4, kCompuTrac = 5 };

struct FormatInfo {
    std::string_view name;       // menu and title
    std::string_view uses;       // menu
    std::string_view extension;  // "" for CompuTrac
    std::string_view disk_title;
    int space_factor;  // bytes reserved per value; 0: no check
};
const FormatInfo& info(Format format);

// A value as the text files write it: at most 7 significant digits, "-" for negative
// values, nothing before others (2 -> "2", -2 -> "-2", 0.5 -> ".5").
std::string number_text(float v);
// The same with one leading blank when not negative (the space form).
std::string signed_number_text(float v);

// Blanks inside the field names become "_"; the space form needs names without blanks.
void underscore_blanks(market::DataFile& file);

std::string comma_text(const market::DataFile& file);
std::string space_text(const market::DataFile& file);
std::string dif_text(const market::DataFile& file);

// The size of the worksheet template TEMPWKS.
constexpr size_t kTemplateSize = 1272;
// Letters other than A-Z and digits become "_": the worksheet's file and range name.
std::string wks_name(std::string_view name);
// The 24 bytes of the range name: the name cut or padded with NULs to 16, then first
// column 0, first row 0, last column F - 1, last row N.
std::string range_name_bytes(std::string_view range_name, const market::DataFile& file);
// The worksheet: the template with the range at bytes 10-17 and the range name at
// 82-105, a label cell per field name in row 0, a number cell per value in rows 1..N
// (the double of the shortest decimal that reads back as the stored single), the end
// record. The template must be kTemplateSize bytes (error 62 otherwise).
std::string wks_bytes(const market::DataFile& file, std::string_view range_name,
                      std::string_view template_bytes);

}  // namespace zq::exporter
