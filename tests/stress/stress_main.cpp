// Runs the stress tests of the window inside one QApplication on the
// offscreen platform, set up as the program's own entry sets it up.
#include <gtest/gtest.h>

#include <QApplication>

#include "stress_support.h"

int main(int argc, char** argv) {
    PrepareEnvironment();
    QApplication app(argc, argv);
    SetUpLikeTheProgram();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
