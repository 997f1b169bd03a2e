// The bridge tests' main: the binary is also the host process of the stop
// tests when they start it as one.
#include <gtest/gtest.h>

#include "support/StopChild.h"

int main(int argc, char** argv)
{
    const int child = jnitest::runStopChildIfAsked();
    if (child >= 0) return child;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
