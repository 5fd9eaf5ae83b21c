/*
 * Pins the bytes of the four export layouts: comma text, space text, DIF and worksheet. The text
 * forms are compared with literal output; the worksheet is compared with records put together by
 * le16 and number_cell, placed after a template of known bytes. sample() returns a new file on
 * each call, so a test may change names, counts and values freely.
 */
#include "export/formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/error.h"

namespace {

using namespace zq::exporter;

// The small file every layout is checked against: 5 fields, 3 records, 2 and -2 in
// every column form, a 12-character field name with a blank in it.
zq::market::DataFile sample() {
    zq::market::DataFile file;
    file.name = "S&P";
    file.f = 5;
    file.n = 3;
    file.set_names = {"YYMMDD", "HIGH", "LOW", "CLOSING BIDS", "VOL"};
    // Records are numbered from 1, so row r goes to index r + 1. 12345678 has more digits than the
    // text forms print and comes out as 1.234568E+07; 1000105 is a date of seven digits.
    const float rows[3][5] = {
        {920313, 2, -2, 0.5F, 12345678},
        {920316, 412.25F, 405.5F, -2, 0},
        {1000105, 3.125F, 3, 2, -0.25F},
    };
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 5; ++s)
            file.v[static_cast<size_t>(s)][static_cast<size_t>(r + 1)] = rows[r][s];
    return file;
}

TEST(ExportText, CommaDelimited) {
    EXPECT_EQ(comma_text(sample()),
              "YYMMDD,HIGH,LOW,CLOSING BIDS,VOL\r\n"
              "920313,2,-2,.5,1.234568E+07\r\n"
              "920316,412.25,405.5,-2,0\r\n"
              "1000105,3.125,3,2,-.25\r\n");
}

TEST(ExportText, SpaceDelimited) {
    // Columns are 10 wide and right-aligned. A field name is cut to 9 characters after a blank, so
    // CLOSING BIDS becomes CLOSING_B.
    EXPECT_EQ(space_text(sample()),
              "    YYMMDD      HIGH       LOW CLOSING_B       VOL\r\n"
              "    920313         2        -2        .5 1.234568E+07\r\n"
              "    920316    412.25     405.5        -2         0\r\n"
              "   1000105     3.125         3         2      -.25\r\n");
}

TEST(ExportText, SpaceFormNeverCutsANumber) {
    auto file = sample();
    file.n = 1;
    file.f = 3;
    file.v[1][1] = -12345678;
    file.v[2][1] = 1.5e-9F;
    // A text longer than its column keeps all its digits and one blank before it.
    std::string text = space_text(file);
    // -1.234568E+07 has 13 characters and takes 14 with its blank. The next column still gets its
    // full 10, so the rest of the line moves right.
    EXPECT_EQ(text.substr(text.find('\n') + 1), "    920313 -1.234568E+07   1.5E-09\r\n");
}

TEST(ExportText, Dif) {
    // TUPLES counts the row of names as well: 3 records give 4. A number is written as 0 and its
    // value followed by V, a text as 1,0 followed by the quoted string.
    EXPECT_EQ(dif_text(sample()),
              "TABLE\r\n0,1\r\n\"\"\r\n"
              "TUPLES\r\n0,4\r\n\"\"\r\n"
              "VECTORS\r\n0,5\r\n\"\"\r\n"
              "DATA\r\n0,0\r\n\"\"\r\n"
              "-1,0\r\nBOT\r\n"
              "1,0\r\n\"YYMMDD\"\r\n1,0\r\n\"HIGH\"\r\n1,0\r\n\"LOW\"\r\n"
              "1,0\r\n\"CLOSING BIDS\"\r\n1,0\r\n\"VOL\"\r\n"
              "-1,0\r\nBOT\r\n"
              "0,920313\r\nV\r\n0,2\r\nV\r\n0,-2\r\nV\r\n0,.5\r\nV\r\n0,1.234568E+07\r\nV\r\n"
              "-1,0\r\nBOT\r\n"
              "0,920316\r\nV\r\n0,412.25\r\nV\r\n0,405.5\r\nV\r\n0,-2\r\nV\r\n0,0\r\nV\r\n"
              "-1,0\r\nBOT\r\n"
              "0,1000105\r\nV\r\n0,3.125\r\nV\r\n0,3\r\nV\r\n0,2\r\nV\r\n0,-.25\r\nV\r\n"
              "-1,0\r\nEOD\r\n");
}

TEST(ExportText, DifQuoteInsideAFieldName) {
    auto file = sample();
    // Without records the row of names is still written, hence one tuple. The quote in 6" BAR is
    // doubled inside the quoted text.
    file.n = 0;
    file.f = 2;
    file.set_names[1] = "6\" BAR";
    std::string dif = dif_text(file);
    EXPECT_NE(dif.find("1,0\r\n\"6\"\" BAR\"\r\n"), std::string::npos);
    EXPECT_NE(dif.find("TUPLES\r\n0,1\r\n"), std::string::npos);
}

TEST(ExportText, UnderscoresStayInMemory) {
    auto file = sample();
    // The names are changed in the file passed in, and comma_text then prints them as they are; by
    // itself it leaves blanks alone.
    underscore_blanks(file);
    EXPECT_EQ(file.set_names[3], "CLOSING_BIDS");
    EXPECT_EQ(comma_text(file).substr(0, 34), "YYMMDD,HIGH,LOW,CLOSING_BIDS,VOL\r\n");
}

std::string le16(int v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)};
}

std::string number_cell(int col, int row, double v) {
    // The length 13 covers the format byte, column, row and the 8-byte value: 1 + 2 + 2 + 8. With
    // type and length in front a cell takes 17 bytes.
    std::string out = le16(14) + le16(13) + '\xFF' + le16(col) + le16(row);
    char b[8];
    std::memcpy(b, &v, 8);  // the test machine is little-endian, as the format
    return out + std::string(b, 8);
}

TEST(ExportWorksheet, NamesAndRange) {
    const struct {
        const char* name;
        const char* wks;
    } cases[] = {{"S&P", "S_P"}, {"IBM2", "IBM2"}, {"GC(-3)", "GC__3_"}, {"ab-C", "___C"}};
    // Lower-case letters are replaced as well as signs, so ab-C keeps only its C.
    for (const auto& c : cases) EXPECT_EQ(wks_name(c.name), c.wks) << c.name;
    std::string range = range_name_bytes("S_P", sample());
    // The name fills 16 bytes, padded with zeros, and the corners follow as column and row: from
    // 0,0 to column 4, row 3, the last field and record.
    EXPECT_EQ(range,
              std::string("S_P") + std::string(13, '\0') + le16(0) + le16(0) + le16(4) + le16(3));
    EXPECT_EQ(range_name_bytes("ABCDEFGHIJKLMNOPQRS", sample()).substr(0, 16), "ABCDEFGHIJKLMNOP");
}

TEST(ExportWorksheet, CellsFollowTheTemplate) {
    // A filler byte throughout makes a change outside bytes 10-17 and 82-105 show up.
    std::string tmpl(kTemplateSize, '\x5A');
    auto file = sample();
    std::string wks = wks_bytes(file, "S_P", tmpl);

    EXPECT_EQ(wks.substr(0, 10), tmpl.substr(0, 10));
    EXPECT_EQ(wks.substr(10, 8), le16(0) + le16(0) + le16(4) + le16(3));
    EXPECT_EQ(wks.substr(18, 64), tmpl.substr(18, 64));
    EXPECT_EQ(wks.substr(82, 24), range_name_bytes("S_P", file));
    EXPECT_EQ(wks.substr(106, kTemplateSize - 106), tmpl.substr(106));

    std::string cells;
    for (int s = 0; s < 5; ++s) {
        const std::string& name = file.set_names[static_cast<size_t>(s)];
        // The 7 beside the name are the format byte, column, row, the apostrophe and the closing
        // zero: 1 + 2 + 2 + 1 + 1.
        cells += le16(15) + le16(static_cast<int>(name.size()) + 7) + '\xFF' + le16(s) + le16(0) +
                 "'" + name + std::string(1, '\0');
    }
    for (int r = 1; r <= 3; ++r)
        for (int s = 0; s < 5; ++s)
            cells += number_cell(s, r, file.v[static_cast<size_t>(s)][static_cast<size_t>(r)]);
    // The end record, type 1 with no data, closes the worksheet after the last cell.
    cells += le16(1) + le16(0);
    EXPECT_EQ(wks.substr(kTemplateSize), cells);
}

TEST(ExportWorksheet, CellsHoldTheDecimalValueNotTheWidenedSingle) {
    auto file = sample();
    file.f = 1;
    file.n = 4;
    const float values[] = {412.3F, 0.001F, 12345678, -1.1F};
    for (int r = 1; r <= 4; ++r) file.v[0][static_cast<size_t>(r)] = values[r - 1];
    const std::string cells = wks_bytes(file, "X", std::string(kTemplateSize, '\0'))
                                  .substr(kTemplateSize + 4 + 6 + 7);  // after "YYMMDD"
    // 412.3F widened directly would be 412.29998779296875, but the cell must hold the double
    // nearest 412.3. 12345678 keeps all its digits here, unlike in the text forms.
    const double expected[] = {412.3, 0.001, 12345678.0, -1.1};
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(cells.substr(static_cast<size_t>(r - 1) * 17, 17),
                  number_cell(0, r, expected[r - 1]))
            << expected[r - 1];
}

TEST(ExportWorksheet, TemplateOfTheWrongSizeIsRefused) {
    // One byte too few and, below, one too many: the size must match exactly.
    EXPECT_THROW(wks_bytes(sample(), "S_P", std::string(1271, '\0')), zq::Error);
    EXPECT_THROW(wks_bytes(sample(), "S_P", std::string(1273, '\0')), zq::Error);
}

}  // namespace
