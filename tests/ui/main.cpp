// Runs the widget tests inside one QApplication on the offscreen platform, set
// up as the program's own entry sets it up: application name, report title,
// style and the tick filter that holds ticks back around an open report.
#include <gtest/gtest.h>

#include <QApplication>
#include <string>

#include "ui_fixture.h"

int main(int argc, char** argv) {
    // Number texts follow the user's decimal symbol. Every test expects ".",
    // except the child run that checks the symbol of a foreign locale.
    PrepareEnvironment(!qEnvironmentVariableIsSet(LocaleChildVariable));
    QApplication app(argc, argv);
    SetUpLikeTheProgram();

    ::testing::InitGoogleTest(&argc, argv);
    // The LocaleChild tests belong to the child run alone (the CTest entry
    // ui.comma_locale): any other run leaves them out, so that neither it nor
    // the list CTest discovers the tests from shows them as skipped.
    if (!qEnvironmentVariableIsSet(LocaleChildVariable)) {
        std::string filter = GTEST_FLAG_GET(filter);
        filter += filter.find('-') == std::string::npos ? "-LocaleChild.*" : ":LocaleChild.*";
        GTEST_FLAG_SET(filter, filter);
    }
    return RUN_ALL_TESTS();
}
