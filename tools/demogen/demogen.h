// The demo market database: generated prices (a random walk from a fixed seed, so every
// run writes the same bytes) for every kind of data file, written with the suite's own
// writers. Used by the demo installation and by tests that need a realistic database.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zq::tools {

// Creates `dir` if needed and writes the database into it: the data files first, the
// catalogue last, so an interrupted run leaves no database. Refuses (zq::Error 58, file
// already exists) when `dir` already holds a catalogue. Returns the data file names in
// catalogue order.
std::vector<std::string> write_demo_database(const std::filesystem::path& dir);

// The last date of the daily files (31 Dec 2001, stored as 1011231).
constexpr float kDemoLastDate = 1011231;

}  // namespace zq::tools
