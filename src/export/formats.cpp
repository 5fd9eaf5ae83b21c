/*
 * Turns a loaded data file into the complete bytes of an output file, without touching disk or
 * screen. Each layout walks the fields from 0 and the records from 1 to n, fetching names and
 * numbers through the same small helpers, and returns one string. The text layouts write a row of
 * field names and then a row per record, while the worksheet patches a template and appends binary
 * cell records to it. A separate table holds the menu texts, extension and space estimate of each
 * format.
 */
#include "export/formats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <system_error>

#include "platform/error.h"
#include "shared/number.h"

namespace zq::exporter {

namespace {

// The rows stand in the order of Format, whose values start at 1: kWks is 4 and finds its row at
// index 3. The worksheet's 20 bytes per value cover a number cell, which takes 17.
constexpr std::array<FormatInfo, 5> kFormats{{
    {"ASCII Comma-Delimited Format", "Analysis/Spreadsheets", "ASC", "ASCII DATA DISK", 10},
    {"ASCII Space-Delimited Format", "Word Processors/Text Editors", "ASC", "ASCII DATA DISK", 10},
    {"Data Interchange Format (DIF)", "Analysis/Spreadsheets", "DIF", "DIF DATA DISK", 10},
    {"Lotus 'WKS' Format", "Input to 123 or Symphony", "WKS", "123/SYMPHONY DATA DISK", 20},
    {"CompuTrac Data File Format", "Technical Analysis Programs", "", "COMPUTRAC DATA DISK", 0},
}};

constexpr std::string_view kCrLf = "\r\n";

std::string field_name(const market::DataFile& file, int s) {
    auto i = static_cast<size_t>(s);
    return i < file.set_names.size() ? file.set_names[i] : std::string();
}

// The first index is the field, from 0, and the second the record, from 1. Neither is checked
// here.
float value(const market::DataFile& file, int s, int r) {
    return file.v[static_cast<size_t>(s)][static_cast<size_t>(r)];
}

// The min keeps the unsigned subtraction from wrapping: a text of 12 in a width of 10 gets no
// blanks and is returned uncut.
std::string right_justified(const std::string& text, size_t width) {
    return std::string(width - std::min(width, text.size()), ' ') + text;
}

// A number text wider than its column (only exponent forms are) keeps all its digits
// and a blank before it: cutting it to the column would change the value.
std::string column_number(float v) {
    std::string text = signed_number_text(v);
    // A long text that is not negative already begins with a blank and passes through
    // right_justified whole. Only a long negative one would run into the column before it.
    if (text.size() > 10 && text[0] != ' ') return " " + text;
    return right_justified(text, 10);
}

// DIF has no escape for a double quote inside a string; spreadsheets read it doubled.
std::string dif_string(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + "\"";
}

// Low byte first: 1272 is 04F8h and goes out as F8 04. Only the lowest 16 bits are kept.
void put_u16(std::string& out, int v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// A single widened bit for bit shows 412.3 as 412.299987792969 in a spreadsheet: the
// cell gets the shortest decimal that reads back as the same single instead.
double cell_value(float v) {
    char text[32];
    // to_chars writes no closing NUL, which strtod needs, so one is put at end. The shortest text
    // of a single is far shorter than the buffer.
    auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    if (ec != std::errc()) return v;
    *end = '\0';
    return std::strtod(text, nullptr);
}

void put_double(std::string& out, double v) {
    auto bits = std::bit_cast<uint64_t>(v);
    // Shifting the bits writes the lowest byte first whatever the byte order of the host; 1.0 ends
    // in F0 3F.
    for (int i = 0; i < 8; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
}

// Every cell gets format byte FFh: the worksheet's default format, plain numbers.
constexpr char kDefaultFormat = '\xFF';
// Every worksheet record is its type, the length of its body and then the body, with type and
// length taking 16 bits each.
constexpr int kLabelType = 15;
constexpr int kNumberType = 14;
constexpr int kEndType = 1;

}  // namespace

const FormatInfo& info(Format format) {
    int i = static_cast<int>(format) - 1;
    // A Format cast from a number outside 1 to 5 is turned down before the table is indexed; 0
    // would give -1.
    if (i < 0 || i >= static_cast<int>(kFormats.size())) raise(err::kIllegalFunctionCall);
    return kFormats[static_cast<size_t>(i)];
}

std::string number_text(float v) {
    return num::text(v);
}
std::string signed_number_text(float v) {
    return num::str(v);
}

void underscore_blanks(market::DataFile& file) {
    for (auto& name : file.set_names)
        for (char& c : name)
            if (c == ' ') c = '_';
}

std::string comma_text(const market::DataFile& file) {
    std::string out;
    // The comma goes before every field but the first, so no line ends in one.
    for (int s = 0; s < file.f; ++s) out += (s ? "," : "") + field_name(file, s);
    out += kCrLf;
    // With no records the loop does not run and the output is the line of names alone.
    for (int r = 1; r <= file.n; ++r) {
        for (int s = 0; s < file.f; ++s) out += (s ? "," : "") + number_text(value(file, s, r));
        out += kCrLf;
    }
    return out;
}

std::string space_text(const market::DataFile& file) {
    std::string out;
    for (int s = 0; s < file.f; ++s) {
        std::string name = field_name(file, s);
        for (char& c : name)
            if (c == ' ') c = '_';
        // Cutting to 9 in a column of 10 leaves at least one blank between names: "Open Interest"
        // becomes " Open_Inte".
        out += right_justified(name.substr(0, 9), 10);
    }
    out += kCrLf;
    for (int r = 1; r <= file.n; ++r) {
        for (int s = 0; s < file.f; ++s) out += column_number(value(file, s, r));
        out += kCrLf;
    }
    return out;
}

std::string dif_text(const market::DataFile& file) {
    std::string out;
    auto line = [&out](std::string_view text) {
        out += text;
        out += kCrLf;
    };
    // A DIF header item takes three lines: the topic, its numbers and an empty string.
    auto item = [&line](std::string_view topic, std::string_view numbers) {
        line(topic);
        line(numbers);
        line("\"\"");
    };
    item("TABLE", "0,1");
    // The row of field names counts as a tuple too, so 120 records give 121.
    item("TUPLES", "0," + std::to_string(file.n + 1));
    item("VECTORS", "0," + std::to_string(file.f));
    item("DATA", "0,0");
    line("-1,0");
    line("BOT");
    for (int s = 0; s < file.f; ++s) {
        line("1,0");
        line(dif_string(field_name(file, s)));
    }
    for (int r = 1; r <= file.n; ++r) {
        line("-1,0");
        line("BOT");
        for (int s = 0; s < file.f; ++s) {
            // A number takes two lines, 0 with the value and then V; a text cell has 1,0 and then
            // the quoted string.
            line("0," + number_text(value(file, s, r)));
            line("V");
        }
    }
    line("-1,0");
    line("EOD");
    return out;
}

std::string wks_name(std::string_view name) {
    std::string out(name);
    // Small letters are replaced as well, so "Gold-1" becomes "G____1".
    for (char& c : out)
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return out;
}

std::string range_name_bytes(std::string_view range_name, const market::DataFile& file) {
    std::string out(range_name.substr(0, 16));
    out.resize(16, '\0');
    put_u16(out, 0);
    put_u16(out, 0);
    // Row 0 holds the names, so record n is in row n: 6 fields and 120 records end at column 5,
    // row 120.
    put_u16(out, file.f - 1);
    put_u16(out, file.n);
    return out;
}

std::string wks_bytes(const market::DataFile& file, std::string_view range_name,
                      std::string_view template_bytes) {
    if (template_bytes.size() != kTemplateSize)
        raise(err::kInputPastEnd,
              "worksheet template of " + std::to_string(template_bytes.size()) + " bytes");
    std::string out(template_bytes);
    std::string range = range_name_bytes(range_name, file);
    // Only the corners, bytes 16 to 23 of the range name, go here. Both replacements put in as
    // many bytes as they take out, so the rest of the template keeps its place.
    out.replace(10, 8, range, 16, 8);
    out.replace(82, 24, range);

    for (int s = 0; s < file.f; ++s) {
        // A label holds at most 240 characters, its prefix included.
        std::string name = field_name(file, s).substr(0, 239);
        put_u16(out, kLabelType);
        // The 7 is the format byte, two for the column, two for the row, the label prefix and the
        // closing NUL; "Close" gives 12.
        put_u16(out, static_cast<int>(name.size()) + 7);
        out += kDefaultFormat;
        put_u16(out, s);
        put_u16(out, 0);
        out += '\'';
        out += name;
        out += '\0';
    }
    for (int r = 1; r <= file.n; ++r) {
        for (int s = 0; s < file.f; ++s) {
            put_u16(out, kNumberType);
            // The body is the format byte, column and row in two bytes each, and the 8 bytes of
            // the double.
            put_u16(out, 13);
            out += kDefaultFormat;
            put_u16(out, s);
            put_u16(out, r);
            put_double(out, cell_value(value(file, s, r)));
        }
    }
    put_u16(out, kEndType);
    put_u16(out, 0);
    return out;
}

}  // namespace zq::exporter
