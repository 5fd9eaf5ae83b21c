// The records tests: a data manager with a file loaded as the edit menu holds it.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "dm_fixture.h"

namespace zq::testing {

class RecordsTest : public ::testing::Test, public DmRig {
  protected:
    float value(int set, int record) const {
        return dm.file.v[static_cast<size_t>(set - 1)][static_cast<size_t>(record)];
    }
    // Data set k of records 1..N.
    std::vector<float> column(int set) const {
        std::vector<float> out;
        for (int r = 1; r <= dm.file.n; ++r) out.push_back(value(set, r));
        return out;
    }
    std::vector<float> dates() const { return column(1); }
    // Enter after the text.
    void type(const std::string& text) { keys.text(text + "\r"); }
};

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
