/*
 * Checks that a file loaded through the rig is its single catalogue entry, with three records and
 * nothing marked as changed.
 */
#include "dm_fixture.h"

namespace zq::testing {
namespace {

TEST(DmFixture, LoadedFileIsTheOneInTheDatabase) {
    DmRig rig;
    rig.load_file(dhlcv_file("IBM2", 3));
    EXPECT_EQ(rig.dm.catalogue.m(), 1);
    EXPECT_EQ(rig.dm.file.n, 3);
    EXPECT_FLOAT_EQ(rig.dm.file.date(3), 920104.0F);
    EXPECT_EQ(rig.dm.selector.prefix(), "C:");
    EXPECT_FALSE(rig.dm.any_changed());
}

}  // namespace
}  // namespace zq::testing
