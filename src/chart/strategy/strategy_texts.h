// Texts, places and small steps the strategy screens share.
#pragma once

#include <string_view>

#include "shared/ui/ui.h"

namespace zq::chart::strategy {

inline constexpr std::string_view kMenuTitle = "Analyze Trading Strategies";
inline constexpr std::string_view kContinue = "Press <SPACEBAR> to Continue";
inline constexpr std::string_view kStopText = "Press ANY Key to STOP";
inline constexpr std::string_view kPaused = "Press <SPACEBAR> to Continue  or   <Esc> to END";

inline constexpr int kLabelCol = 12;    // "<A> label" on the parameter and range screens
inline constexpr int kSettingCol = 60;  // "=" and the value
inline constexpr int kEntryLimit = 6;   // characters of a change entry

// The optimisation run's screen: the column titles, then the trials scrolling below.
inline constexpr int kHeaderRow = 2;
inline constexpr int kFirstTrialRow = 5;
inline constexpr int kLastTrialRow = 24;

// A beep, "1600 Trials Maximum - Press <SPACEBAR> to Continue" and a key.
void too_many_trials(ui::Ui& ui);

// Between the trials of a run: nothing when no key is waiting; else the pause, where
// Space goes on ("Press ANY Key to STOP" again) and Esc or Backspace ends the run.
bool stop_requested(ui::Ui& ui);

}  // namespace zq::chart::strategy
