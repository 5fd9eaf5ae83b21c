/*
 * Runs zq_gfx_demo in a terminal harness and checks both the screen it shows and the raw bytes it
 * sends. demo prepares the environment; the tests then send keys and wait for the text or escape
 * sequence that should follow. Waiting keeps a check from running before the program has drawn.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "harness.h"

namespace zq::platform::gfx {
namespace {

e2e::RunOptions demo(std::map<std::string, std::string> env) {
    e2e::RunOptions o;
    o.argv = {std::string(ZQ_BIN_DIR) + "/zq_gfx_demo"};
    o.cwd = std::filesystem::temp_directory_path();
    // Variables the test does not set are removed, or the terminal in which the tests run could
    // influence the choice of presenter.
    for (const char* name : {"ZQ_GRAPHICS", "TERM_PROGRAM"}) {
        if (!env.count(name)) o.unset_env.emplace_back(name);
    }
    // The loop above still looks names up in env, so it may be moved only now.
    o.env = std::move(env);
    return o;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool shows(const e2e::Harness& h, std::string_view text) {
    for (int r = 1; r <= 25; ++r) {
        if (h.row_text(r).find(text) != std::string::npos) return true;
    }
    return false;
}

TEST(GfxEndToEnd, HalfBlocksTakeTheScreenAndGiveTheTextScreenBack) {
    e2e::Harness h(demo({}));
    ASSERT_TRUE(h.wait_for_text("TEXT SCREEN"));
    // The first screen may still be arriving: its last row is what comes back at the end.
    ASSERT_TRUE(h.wait_for_text("x exit"));
    const std::string row25 = h.row_text(25);
    // A key typed right behind g arrives while the terminal's replies are awaited.
    h.send("gz");
    ASSERT_TRUE(h.wait_for_text("CHART"));
    EXPECT_FALSE(shows(h, "TEXT SCREEN"));
    EXPECT_FALSE(shows(h, "graphics"));
    EXPECT_NE(h.output().find("\xE2\x96\x80"), std::string::npos);  // half blocks
    h.send("d");
    ASSERT_TRUE(h.wait_for_text("MORE"));  // redrawn at the next key wait
    // A new window size gets the picture drawn again for it.
    const size_t before_resize = h.output().size();
    // The search below starts at before_resize, so that a screen clear sent earlier cannot pass
    // for the redraw.
    h.resize(30, 100);
    EXPECT_TRUE(h.wait_until([&](const e2e::VtScreen&) {
        return h.output().find("\x1b[2J", before_resize) != std::string::npos && shows(h, "CHART");
    }));
    h.send("l");
    ASSERT_TRUE(h.wait_for_text("TEXT SCREEN"));
    EXPECT_FALSE(shows(h, "CHART"));
    EXPECT_FALSE(shows(h, "MORE"));
    h.send("k");
    // The z typed right behind g must be in the list, in its place, which shows that waiting for
    // the terminal's replies did not swallow it.
    ASSERT_TRUE(h.wait_for_text("KEYS:gzdlk"));
    EXPECT_NE(h.row_text(2).find("PRESENTER blocks"), std::string::npos);
    EXPECT_EQ(trimmed(h.row_text(25)), trimmed(row25));
    h.send("x");
    ASSERT_TRUE(h.wait_exit());
    EXPECT_TRUE(h.restored());
}

TEST(GfxEndToEnd, KittyImageIsSentAndDeleted) {
    e2e::Harness h(demo({{"ZQ_GRAPHICS", "kitty"}}));
    ASSERT_TRUE(h.wait_for_text("TEXT SCREEN"));
    h.send("g");
    ASSERT_TRUE(h.wait_until([&](const e2e::VtScreen&) {
        return h.output().find("\x1b_Ga=T,f=100") != std::string::npos;
    }));
    EXPECT_FALSE(shows(h, "TEXT SCREEN"));
    h.send("l");
    ASSERT_TRUE(h.wait_for_text("TEXT SCREEN"));
    // The delete command is searched for from here on, so it must come after the image.
    const size_t sent = h.output().find("\x1b_Ga=T,f=100");
    EXPECT_NE(h.output().find("\x1b_Ga=d,d=I", sent), std::string::npos);
    EXPECT_NE(h.row_text(2).find("PRESENTER kitty"), std::string::npos);
    h.send("x");
    ASSERT_TRUE(h.wait_exit());
}

}  // namespace
}  // namespace zq::platform::gfx
