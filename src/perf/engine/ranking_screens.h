// The screens over a finished run's table: the sorting screen of menu keys A to D, the
// technical ranking criteria (key E, items 1..9), the ranking criteria (key F, items
// 1..52) and the formula screen between them. Each draws through the toolkit, reads its
// keys and returns to the menu; the arithmetic is that of formulas.h.
#pragma once

#include "perf/engine/result_table.h"
#include "shared/ui/ui.h"

namespace zq::perf {

// The sorting screen alone: "[ SORTING DATA ]", "SORTING BY " + the key, "working".
void show_sorting_screen(ui::Ui& ui, SortKey key);
// The sorting screen, then the sort. Key A (rank value), B (name), C (label) keep the
// rank numbers with their rows.
void sort_screen(ui::Ui& ui, ResultTable& table, SortKey key);
// Key D: the other rank order, sorted by rank value and renumbered.
void reverse_rank_order(ui::Ui& ui, ResultTable& table);

// Key E. True when the rows were ranked anew.
bool technical_ranking_criteria(ui::Ui& ui, ResultTable& table);
// Key F; `database_read`: a database was read since the program started (else a beep).
bool ranking_criteria(ui::Ui& ui, ResultTable& table, bool database_read);

}  // namespace zq::perf
