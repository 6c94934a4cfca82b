// The home menu through the real executable: a scripted tap on Start reaches the race scene.
#include <gtest/gtest.h>

#include "support/DriverRun.h"

TEST(HomeDriver, TappingStartLoadsTheRace) {
    rb::test::DriverRun run("home_driver");
    rb::test::DriverResult r =
        run.Play("0.2 snapshot menu\n0.5 tap startBt\n0.8 snapshot blinking\n1.5 snapshot race\n1.6 quit\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Snapshot("menu").Member("scene").AsInt(-1), 0);
    EXPECT_EQ(r.Snapshot("blinking").Member("scene").AsInt(-1), 0);  // still blinking 0.3 s after the tap
    EXPECT_EQ(r.Snapshot("race").Member("scene").AsInt(-1), 1);
}
