// The adjust, sort and search tests: a data manager holding a file as the edit menu
// does, with a few builders of small files whose values show where records went.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "dm_fixture.h"
#include "shared/number.h"

namespace zq::testing {

class EditTaskTest : public ::testing::Test, public DmRig {
  protected:
    // The value as the screens show it, so a test reads " .99" rather than a float.
    std::string shown(int set, int record) const { return num::str(value(set, record)); }
    bool on_screen(const std::string& text) const {
        return screen().find(text) != std::string::npos;
    }
};

// A file of the given data sets after the date; record r holds sets[k][r - 1], dated
// from 920102 on unless dates are given.
inline market::DataFile file_of(const std::vector<std::string>& names,
                                const std::vector<std::vector<float>>& sets,
                                std::vector<float> dates = {}) {
    market::DataFile f;
    f.name = "TEST2";
    f.set_names = {"YYMMDD"};
    f.set_names.insert(f.set_names.end(), names.begin(), names.end());
    f.f = static_cast<int>(f.set_names.size());
    for (const auto& s : f.set_names) f.set_labels.push_back(f.name + " - " + s);
    for (auto& item : f.items) item = "0";
    f.n = static_cast<int>(sets.empty() ? dates.size() : sets[0].size());
    for (int r = 1; r <= f.n; ++r) {
        const auto ri = static_cast<size_t>(r);
        f.v[0][ri] = dates.empty() ? static_cast<float>(920101 + r) : dates[ri - 1];
        for (size_t k = 0; k < sets.size(); ++k) f.v[k + 1][ri] = sets[k][ri - 1];
    }
    f.compute_weekdays();
    return f;
}

// Names a parameterised case after its `what`, letters and digits only.
struct CaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& param_info) const {
        std::string name;
        for (char ch : std::string(param_info.param.what))
            if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
        return name;
    }
};

}  // namespace zq::testing
