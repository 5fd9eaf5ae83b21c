#include <gtest/gtest.h>

#include <map>
#include <string>

#include "export/formats.h"
#include "platform/dos/files.h"
#include "tempwks.h"

namespace {

int u16(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

TEST(WorksheetTemplate, ShippedFileIsTheGeneratorsOutput) {
    std::string shipped = zq::platform::read_file(std::string(ZQ_SOURCE_DIR) + "/install/TEMPWKS");
    EXPECT_EQ(shipped, zq::tools::make_tempwks());
}

TEST(WorksheetTemplate, RecordsChainToTheExactSizeWithDataWhereTheExporterPutsIt) {
    const std::string t = zq::tools::make_tempwks();
    ASSERT_EQ(t.size(), zq::exporter::kTemplateSize);
    std::map<int, size_t> body_at;  // record type -> offset of its data
    size_t at = 0;
    while (at + 4 <= t.size()) {
        int type = u16(t, at);
        size_t length = static_cast<size_t>(u16(t, at + 2));
        EXPECT_FALSE(body_at.count(type)) << "record type " << type << " twice";
        body_at[type] = at + 4;
        at += 4 + length;
    }
    EXPECT_EQ(at, t.size()) << "the last record runs past the template";

    EXPECT_EQ(body_at.at(0x00), 4U);  // BOF first, a 1-2-3 file
    EXPECT_EQ(u16(t, 4), 0x0404);
    EXPECT_EQ(body_at.at(0x06), 10U);  // RANGE data at 10-17
    EXPECT_EQ(body_at.at(0x0B), 82U);  // NAME data at 82-105
    EXPECT_EQ(u16(t, 80), 24);
    EXPECT_FALSE(body_at.count(0x01)) << "no end record inside the template";

    // A graph whose ranges are set makes some readers add a chart: all 13 undefined.
    size_t graph = body_at.at(0x2D);
    EXPECT_EQ(u16(t, graph - 2), 437);
    for (size_t r = 0; r < 13; ++r) EXPECT_EQ(u16(t, graph + 8 * r), 0xFFFF) << "range " << r;
}

}  // namespace
