// The menu's list and print items: [3] the data listing and [4] the statistics.
#pragma once

#include "chart/listing/data_listing.h"
#include "chart/listing/statistics.h"
#include "chart/plot_program.h"

namespace zq::chart::listing {

// `features` with items [3] and [4] filled in.
inline ChartFeatures with_listing(ChartFeatures features) {
    features.data_listing = data_listing;
    features.statistics = data_statistics;
    return features;
}

}  // namespace zq::chart::listing
