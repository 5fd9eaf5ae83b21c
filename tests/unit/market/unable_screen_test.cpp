/*
 * Checks the full-screen notice for too many records: it clears the old text, beeps once, shows
 * the centred message in swapped colours and returns after a key.
 */
#include "shared/market/unable_screen.h"

#include "ui_fixture.h"

namespace {

class UnableScreenTest : public zq::testing::UiTest {};

TEST_F(UnableScreenTest, ClearsBeepsShowsTheLimitInInverseAndWaitsForAKey) {
    ui.set_user_colors(7, 1);
    ui.write("OLD MENU TEXT", 5, 10);
    keys.text("x");
    ASSERT_TRUE(run([&] { zq::market::show_too_many_records(ui); }));
    EXPECT_EQ(console.beeps(), 1);
    EXPECT_TRUE(keys.empty());
    const std::string message = "UNABLE-- 1600 --RECORDS MAXIMUM";
    const int col = 25;  // ROUND((81 - 31) / 2)
    EXPECT_EQ(row(10), std::string(col - 1, ' ') + message) << screen();
    // The user's colours are 7 and 1, so inverse is 1 and 7; the message's 31 characters end at
    // col + 30.
    EXPECT_EQ(attr(10, col), zq::ui::Ui::attr_of(1, 7));
    EXPECT_EQ(attr(10, col + 30), zq::ui::Ui::attr_of(1, 7));
    EXPECT_EQ(row(5), "");
    EXPECT_NE(row(25).find("Press <SPACEBAR> to Continue"), std::string::npos);
}

TEST_F(UnableScreenTest, StaysUntilAKeyArrives) {
    EXPECT_FALSE(run([&] { zq::market::show_too_many_records(ui); }));
    EXPECT_NE(row(10).find("UNABLE--"), std::string::npos);
}

}  // namespace
