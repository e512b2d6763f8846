/*
 * Runs all tests between StartQt and StopQt, on the offscreen platform unless the environment
 * names another.
 */
#include "toolkit/qt/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::testing::InitGoogleTest(&argc, argv);
    StartQt(argc, argv);
    int result = RUN_ALL_TESTS();
    StopQt();
    return result;
}
