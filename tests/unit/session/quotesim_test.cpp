#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "downloader/session/session.h"
#include "quote_source.h"
#include "quotesim.h"

namespace zq::quotesim {
namespace {

TEST(QuoteSim, PriceAndVolumeFieldsAsTheDownloaderDecodesThem) {
    struct Case {
        float price;
        int factor;
        const char* field;
    };
    const Case cases[] = {
        {1234.625F, -3, "012345"},  // 1234 5/8
        {123.45F, 2, "012345"},
        {12.125F, -5, "001204"},      // 12 4/32
        {12.0078125F, -7, "012001"},  // three fraction digits of 1/128
        {99.99F, -5, "010000"},       // the nearest 32nd is the next whole
        {7, 0, "000007"},
        {-3, 2, "000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(encode_price(c.price, c.factor), c.field) << c.price;
    EXPECT_EQ(encode_volume(1234500), "212345");
    EXPECT_EQ(encode_volume(99999), "099999");
    EXPECT_EQ(encode_volume(0), "000000");
}

TEST(QuoteSim, QuoteLinesCarrySymbolDateAndCheckedFields) {
    Quote q{.symbol = "IBM",
            .date = 870105,
            .open = 120,
            .high = 121.5F,
            .low = 119.25F,
            .close = 121,
            .volume = 1234500,
            .open_interest = 0,
            .factor = -5};
    const std::string line = quote_line(q, 'D');
    EXPECT_EQ(line, "??? IBM     D870105012000012116011908012100212345000000%");
    EXPECT_EQ(line.substr(4, 7), "IBM    ");  // characters 5-11: the match key
    EXPECT_EQ(line.substr(13, 6), "870105");  // characters 14-19: the date
    // The service's check and the downloader's sum agree.
    const float sum = downloader::session::quote_line_sum(line);
    EXPECT_EQ(block_check({line, line}), static_cast<long>((sum + sum) / 100));
}

TEST(QuoteSim, CsvQuotes) {
    const auto q = read_csv(
        "# symbol,date,...\nibm,870105,120,121.5,119.25,121,1234500,0\n\n"
        "GC8702,870106,0,0,0,405.5,10,20,1\n",
        -5);
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].symbol, "IBM");
    EXPECT_EQ(q[0].factor, -5);
    EXPECT_FLOAT_EQ(q[0].high, 121.5F);
    EXPECT_EQ(q[1].date, 870106);
    EXPECT_EQ(q[1].factor, 1);
    for (const char* bad : {"IBM,87010,1,2,3,4", "IBM,870105,x,2,3,4", "IBM,870105",
                            "TOOLONGSYM,870105,1,2,3,4", "IBM,870105,1,2,3,4,5,6,12"}) {
        EXPECT_THROW(read_csv(bad, -5), std::runtime_error) << bad;
    }
}

}  // namespace
}  // namespace zq::quotesim

namespace zq::quotesim {
namespace {

TEST(QuoteSim, DatabaseQuotesAnswerUnderFileNamesAndFundSymbols) {
    const auto q = read_database(std::string(ZQ_SOURCE_DIR) + "/tests/fixtures/market/db", 2);
    ASSERT_FALSE(q.empty());
    std::map<std::string, int> per_symbol;
    for (const auto& x : q) {
        ++per_symbol[x.symbol];
        EXPECT_EQ(x.factor, 2);
        EXPECT_GT(x.date, 0) << x.symbol;
    }
    // Every file under its name; the funds of the closes-only file under theirs.
    for (const char* sym : {"IBM2", "MKT2", "GC15992", "DJIA", "SPX", "NYSE"}) {
        EXPECT_EQ(per_symbol[sym], 3) << sym;
    }
    std::vector<float> mkt, nyse;
    for (const auto& x : q) {
        if (x.symbol == "MKT2") mkt.push_back(x.close);
        if (x.symbol == "NYSE") nyse.push_back(x.close);
    }
    // Four data sets read as date, high, low, close: the third fund is the close.
    EXPECT_EQ(mkt, nyse);
}

}  // namespace
}  // namespace zq::quotesim
