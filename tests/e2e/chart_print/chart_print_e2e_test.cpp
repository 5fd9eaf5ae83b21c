// The real zqplot under a pseudo-terminal with the half-block picture: the chart printed
// to the installation's printer file with the kit dump and the LaserJet dump, the cursor
// switched on and off, and back to the menu.
#include <gtest/gtest.h>

#include <string>

#include "chart_fixture.h"
#include "test_support.h"

namespace zq::e2e {
namespace {

class ChartPrintE2e : public ChartE2eTest {
  protected:
    ChartPrintE2e() : ChartE2eTest("zqplot-print-e2e") {}
    void SetUp() override {
        install(hlcv_ticker("IBM", 100, [](int r) {
            return Hlc{static_cast<float>(102 + r % 9), static_cast<float>(96 + r % 5),
                       static_cast<float>(99 + r % 7)};
        }));
        testing::put_file(dir_ / "PRINTER", "LPT1: printed.bin\n");
    }

    std::string printed() const { return testing::slurp(dir_ / "printed.bin"); }

    // The printer file once it has grown past `size` and stopped growing (the program
    // closes it after each dump).
    bool printed_grows_past(size_t size) {
        size_t last = 0;
        for (int i = 0; i < 100; ++i) {
            h_->wait_until([](const VtScreen&) { return false; }, 50);
            const size_t now = printed().size();
            if (now > size && now == last) return true;
            last = now;
        }
        return false;
    }
};

TEST_F(ChartPrintE2e, ChartPrintedTwiceAndTheCursorOnAndOff) {
    Harness& h = launch(true);
    ASSERT_TRUE(load_ticker("IBM"));
    h.type("1");
    ASSERT_TRUE(h.wait_for_text("Type Letter for Change")) << h.output();
    h.type("\r");
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage")) << h.output();

    // Ctrl-P: the kit dump, a bit image in strips between its line-spacing codes.
    h.type("\x10");
    ASSERT_TRUE(printed_grows_past(0)) << h.output();
    const std::string kit = printed();
    EXPECT_EQ(kit.substr(0, 3),
              "\x1b"
              "A\x08");
    EXPECT_NE(kit.find("\x0c"), std::string::npos);  // the page ends with a form feed
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage"));

    // Ctrl-L at 150 dots an inch: a LaserJet raster after what was printed before.
    h.type("\x0c");
    h.type("2");
    ASSERT_TRUE(printed_grows_past(kit.size())) << h.output();
    const std::string laser = printed().substr(kit.size());
    EXPECT_EQ(laser.substr(0, 8), "\x1b*t150R\x1b");
    EXPECT_NE(laser.find("\x1b*rB"), std::string::npos);
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage"));

    // The cursor on, then off again: the chart's command line comes back.
    h.type("C");
    ASSERT_TRUE(h.wait_for_text("Cursor <R>ead <L>ines <O>ff Cursor")) << h.output();
    h.type("O");
    ASSERT_TRUE(h.wait_for_text("M>enu A>verage")) << h.output();

    h.type("M");
    ASSERT_TRUE(h.wait_for_text("Current Ticker: IBM")) << h.output();
}

}  // namespace
}  // namespace zq::e2e
