// The pieces an update is built from: price factors, quote lines, request symbols and
// lines, the kind of data a file holds, the estimate and the date checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "downloader/update/quotes.h"
#include "downloader/update/requests.h"
#include "downloader/update/tables.h"
#include "update_fixture.h"

namespace zq::downloader::update::testing {
namespace {

TEST(UpdateDecode, PriceFieldsByFactor) {
    struct Case {
        const char* field;
        int factor;
        float price;
    };
    const Case cases[] = {
        {"012345", 2, 123.45F},             // decimal places
        {"000125", 0, 125.0F},              //
        {"001204", -5, 12.125F},            // 12 4/32
        {"012345", -3, 1234.625F},          // 1234 5/8
        {"000121", -1, 12.5F},              // halves: one fraction digit
        {"001032", -6, 10.5F},              // 64ths: two fraction digits
        {"012345", -7, 12 + 345 / 128.0F},  // three fraction digits over 128
        {"000000", -5, 0.0F},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " factor " + std::to_string(c.factor));
        EXPECT_FLOAT_EQ(decode_price(c.field, c.factor), c.price);
    }
}

TEST(UpdateDecode, VolumeFieldsCarryTheirPowerOfTen) {
    EXPECT_FLOAT_EQ(decode_count("212345"), 1234500);
    EXPECT_FLOAT_EQ(decode_count("012345"), 12345);
    EXPECT_FLOAT_EQ(decode_count("300007"), 7000);
    EXPECT_FLOAT_EQ(decode_count(""), 0);
}

TEST(UpdateDecode, QuoteLineFieldsAndErrors) {
    const std::string line =
        quote_line("IBM", "870105", {"012000", "012400", "011900", "012250", "212345", "000010"});
    ASSERT_EQ(quote_key(line), "IBM    ");
    const auto q = decode_quote(line, 2);
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(q->date, 870105.0F);
    EXPECT_EQ(q->date_text, "870105");
    const float expected[] = {120.0F, 124.0F, 119.0F, 122.5F, 1234500.0F, 10.0F};
    for (size_t k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(q->v[k], expected[k]) << "field " << k + 1;

    // Mutual funds: every field a price, the sixth (the distribution) over 10.
    const auto fund = decode_quote(line, 2, true);
    ASSERT_TRUE(fund.has_value());
    EXPECT_FLOAT_EQ(fund->v[4], 2123.45F);
    EXPECT_FLOAT_EQ(fund->v[5], 0.01F);

    EXPECT_FALSE(decode_quote("", 2).has_value()) << "an empty slot";
    EXPECT_FALSE(decode_quote(quote_line("IBM", "870105", {"9E+300"}), 2).has_value())
        << "a field beyond any stored number";
    EXPECT_FALSE(decode_quote(quote_line("IBM", "000000", {"012000"}), 2).has_value())
        << "a date of 0";
    // Dates of 2000 on arrive as YYMMDD and are kept the way the files hold them.
    EXPECT_EQ(decode_quote(quote_line("IBM", "050107", {"012000"}), 2)->date, 1050107.0F);
    EXPECT_EQ(slot_text(std::string(70, 'x')).size(), kSlotWidth);
    EXPECT_EQ(slot_text("abc   "), "abc");
}

TEST(UpdateRequests, SymbolsAndFactorsFromFileNames) {
    struct Case {
        const char* name;
        int f;
        const char* symbol;
        int factor;
    };
    const Case cases[] = {
        {"IBM", 5, "IBM     ", -5},
        {"SB8703-2", 7, "SB8703  ", -2},  // commodity contract of 8: factor negated
        {"S87032", 7, "S 8703  ", 2},     // of 6: a blank after the first letter
        {"S8703-2", 7, "S 8703  ", -2},   // of 7 with "-" before the factor
        {"GC15992", 7, "GC1599  ", 2},    // of 7 without
        {"2XYZ", 5, "*XYZ    ", 2},       // the factor in front
        {"-3ABC", 5, "*ABC    ", -3},
        {"*DWIX", 5, "*DWI X  ", 0},  // the index symbols split before their X
        {"*3ABC", 5, "*3ABC   ", 3},
        {"#ABCDE", 5, "#A  BCDE", 2},    // "#" names: factor 2, split around blanks
        {"ABCDEF", 5, "AB  CDEF", -5},   // 6 characters: two blanks
        {"ABCDEFG", 5, "ABC DEFG", -5},  // 7 characters: one blank
        {"ABCDEFGH", 5, "ABCDEFGH", -5},
        {"S87032", 5, "S8  7032", -5},     // no commodity without 7 data sets
        {"9E99", 5, "*E99    ", 1000000},  // a number beyond every factor, clamped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Symbol s = full_quotes_symbol(c.name, c.f, -5);
        EXPECT_EQ(s.symbol, c.symbol);
        EXPECT_EQ(s.factor, c.factor);
        EXPECT_EQ(s.key(), std::string(c.symbol).substr(0, 7));
    }
}

TEST(UpdateRequests, ClosesOnlyFactorFromTheNameEnd) {
    EXPECT_EQ(closes_only_factor("FUNDS2", -5), 2);
    EXPECT_EQ(closes_only_factor("GRP-3", 2), -3);
    EXPECT_EQ(closes_only_factor("GROUP", 2), 2);
    EXPECT_EQ(closes_only_factor("GROUP", -5), -5);
}

TEST(UpdateRequests, RequestLines) {
    ChosenFile ibm;
    ibm.symbol = "IBM     ";
    ibm.start_date = 870105;
    ChosenFile fresh = ibm;
    fresh.start_date = 0;
    EXPECT_EQ(request_lines({ibm}, false, kDaily, false, 870109),
              std::vector<std::string>{"(IBM     D) 01/05/87 01/09/87"});
    EXPECT_EQ(request_lines({ibm, fresh}, false, kWeekly, true, 870109),
              (std::vector<std::string>{"(IBM     W) 01/09/87 01/09/87",
                                        "(IBM     W) 01/09/87 01/09/87"}));
    ChosenFile group;
    group.funds = {"FMAGX", "VFINX"};
    group.start_date = 1050103;
    EXPECT_EQ(request_lines({group}, true, kMonthly, false, 1050131),
              (std::vector<std::string>{"(FMAGX   M) 01/03/05 01/31/05",
                                        "(VFINX   M) 01/03/05 01/31/05"}));
    // Spacings wider than monthly have no letter of their own.
    EXPECT_EQ(kind_letter(4), "M");
    EXPECT_EQ(kind_letter(5), "M");
}

TEST(UpdateRequests, KindFromTheRecordSpacing) {
    struct Case {
        float first, last;
        int n;
        int kind;
    };
    const Case cases[] = {
        {870101, 870131, 10, kDaily},   // 3 days on average
        {870101, 870201, 10, kWeekly},  // 3.1
        {870101, 870401, 8, kMonthly},  // about 11
        {860101, 870101, 6, 4},         // about 61
        {800101, 870101, 10, 5},        // about 256
        {870101, 870101, 1, kDaily},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.last));
        EXPECT_EQ(detect_kind(c.first, c.last, c.n), c.kind);
    }
    EXPECT_EQ(kind_name(kWeekly), "Weekly");
    EXPECT_EQ(kind_name(4), "");
}

TEST(UpdateRequests, EstimateAndItsCapacityCheck) {
    ChosenFile a;
    a.f = 5;
    ChosenFile b;
    b.f = 4;  // three funds in "Closes Only"
    const std::vector<ChosenFile> files = {a, b};
    struct Case {
        bool closes_only;
        int kind;
        bool single_day;
        long quotes;
        bool checked;
    };
    // 870101 to 870115: a span of 14 days.
    const Case cases[] = {
        {false, kDaily, false, 22, true},   // (14 x 5 / 7 + 1) x 2
        {false, kWeekly, false, 6, false},  // (14 / 7 + 1) x 2
        {false, kMonthly, false, 22, false}, {false, kDaily, true, 2, false},
        {true, kDaily, false, 77, true},  // 7 funds
        {true, kWeekly, false, 21, true},    {true, 4, false, 77, false},
        {true, kDaily, true, 7, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.closes_only) + " kind " + std::to_string(c.kind));
        const Estimate e =
            estimate_quotes(files, c.closes_only, c.kind, c.single_day, 870101, 870115);
        EXPECT_EQ(e.quotes, c.quotes);
        EXPECT_EQ(e.checked, c.checked);
    }
}

TEST(UpdateRequests, StartDatesAsTyped) {
    EXPECT_EQ(start_date_of("870115"), 870115.0F);
    EXPECT_EQ(start_date_of("050107"), 1050107.0F);
    for (const char* bad : {"871301", "870132", "870015", "870100", "87011", "8701155", "87O115"}) {
        EXPECT_FALSE(start_date_of(bad).has_value()) << bad;
    }
    EXPECT_EQ(date_text(870105), "870105");
    EXPECT_EQ(date_text(1050107), "050107");
    EXPECT_EQ(request_date(1050107), "01/07/05");
}

TEST(UpdateTables, NamesAndFactorTexts) {
    EXPECT_EQ(file_type_name(1), "Stock");
    EXPECT_EQ(file_type_name(7), "Mixed/Other");
    EXPECT_EQ(factor_text(3), "-6 to 6");
    EXPECT_EQ(factor_text(5), "2");
    EXPECT_EQ(day_name(5), "Friday");
    EXPECT_EQ(month_name(12), "December");
    EXPECT_EQ(day_name(0), "");
}

}  // namespace
}  // namespace zq::downloader::update::testing
