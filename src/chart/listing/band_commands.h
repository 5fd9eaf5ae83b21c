// The chart's band keys: % draws percentage "Trading Bands" and Ctrl-B (code 2)
// "Bollinger Bands" around the last overlay, in its colour and shift, point by point in
// exclusive-or so that drawing them again takes them off.
#pragma once

#include "chart/engine/engine.h"
#include "chart/engine/session.h"
#include "chart/listing/bands.h"

namespace zq::chart::listing {

inline constexpr int kBollingerKey = 2;  // Ctrl-B

// One band command on the chart of `session` (the key loop calls it).
void band_command(engine::ChartSession& session, BandType type);

// % and Ctrl-B into a command table, and the same as an extension of the engine.
void add_band_commands(engine::CommandTable& commands);
engine::EngineExtension band_extension();

}  // namespace zq::chart::listing
