#include "datamgr/datamgr.h"

namespace zq::datamgr {

void view_ticker_file(DataManager& dm) { dm.ui.beep(); }

void edit_portfolio(DataManager& dm) { dm.ui.beep(); }

}  // namespace zq::datamgr
