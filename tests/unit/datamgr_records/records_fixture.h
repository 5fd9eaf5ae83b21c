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
    std::vector<float> dates() const { return column(1); }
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
