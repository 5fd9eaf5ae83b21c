// The worksheet template TEMPWKS of the installation: the fixed first 1272 bytes of
// every worksheet the exporter writes. It is a 1-2-3 release 1A file header: BOF, the
// active range (data at bytes 10-17), the calculation and window settings, the range
// name (data at bytes 82-105), then the print, sort, query and graph settings with
// every range undefined.
#pragma once

#include <string>

namespace zq::tools {

std::string make_tempwks();

}  // namespace zq::tools
