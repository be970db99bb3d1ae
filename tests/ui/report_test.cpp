// The standard error report: its text rule, its box, and that repeated
// failures never stack more than one box.
#include <QTest>

#include "tapplication.h"
#include "ui_fixture.h"

namespace {

TEST(WithFullStop, AppendsAFullStopUnlessTheLastCharacterSortsAtOrBelowIt) {
    struct Case {
        const char* name;
        QString message;
        QString shown;
    };
    const Case cases[] = {
        {"Japanese last", "0 による浮動小数点数除算", "0 による浮動小数点数除算."},
        {"full stop", "done.", "done."},
        {"exclamation", "stop!", "stop!"},
        {"parenthesis", "(x)", "(x)"},
        {"comma", "a,", "a,"},
        {"hyphen", "a-", "a-"},
        {"space", "a ", "a "},
        {"digit", "error 42", "error 42."},
        {"letter", "error", "error."},
        {"slash", "a/", "a/."},
        {"full-width exclamation", "置けません！", "置けません！."},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TApplication::WithFullStop(c.message), c.shown) << c.name;
}

using ReportTest = FormTest;

TEST_F(ReportTest, HandlerErrorIsShownInACriticalBoxTitledWithTheApplication) {
    form().Edit1->setText("k0?");
    ReportWatcher watcher;
    form().Timer1->OnTimer();  // a tick, through the window's own error handling
    ASSERT_EQ(watcher.Reports().size(), 1);
    const ReportWatcher::Report& report = watcher.Reports()[0];
    EXPECT_EQ(report.objectName, "ErrorReport");
    EXPECT_EQ(report.title, "torvik");
    EXPECT_EQ(report.text, "'k0?' は浮動小数点数ではありません.");
    EXPECT_TRUE(report.stopIcon);
    EXPECT_TRUE(report.onlyOk) << report.buttons.join(", ").toStdString();
    EXPECT_FALSE(TApplication::ReportOpen());
}

TEST_F(ReportTest, AnythingThatIsNoErrorIsShownWithoutText) {
    ReportWatcher watcher;
    TApplication::HandleException(std::make_exception_ptr(42));
    ASSERT_EQ(watcher.Reports().size(), 1);
    EXPECT_EQ(watcher.Reports()[0].title, "torvik");
    EXPECT_EQ(watcher.Reports()[0].text, QString());
    EXPECT_TRUE(watcher.Reports()[0].stopIcon);
    EXPECT_TRUE(watcher.Reports()[0].onlyOk);
}

TEST_F(ReportTest, SilentErrorShowsNothing) {
    ReportWatcher watcher;
    TApplication::HandleException(std::make_exception_ptr(EAbort("quiet")));
    QTest::qWait(30);
    EXPECT_TRUE(watcher.Reports().isEmpty());
}

// A step that fails at every 1-ms tick while each report stays open for a
// while: the reports come one after another, never two at once, and the
// window works afterwards.
TEST_F(ReportTest, RepeatedFailuresNeverStackReports) {
    ASSERT_TRUE(Drop(form().Image1, 100, 50));
    form().Edit1->setText("bad");
    form().Edit2->setText("0.002");
    {
        ReportWatcher watcher(150, [&] { form().Timer1->SetEnabled(false); });
        form().BitBtn1->click();
        ASSERT_EQ(form().Timer1->Interval(), 1u);
        ASSERT_TRUE(form().Timer1->Running());
        QElapsedTimer run;
        run.start();
        EXPECT_TRUE(WaitUntil([&] { return run.elapsed() >= 1000 && watcher.Reports().size() >= 2; }, 20000));
        EXPECT_EQ(watcher.MaxOpen(), 1);
        ASSERT_TRUE(form().Timer1->Enabled());
        form().BitBtn1->click();  // stop; no report is open out here
        ASSERT_FALSE(form().Timer1->Enabled());
        for (const ReportWatcher::Report& report : watcher.Reports())
            EXPECT_EQ(report.text, "'bad' は浮動小数点数ではありません.");
    }
    EXPECT_FALSE(TApplication::ReportOpen());

    // After OK the window goes on: a good step runs, a drop is placed.
    form().Edit1->setText("9000000000000000");
    ReportWatcher after;
    form().Timer1->OnTimer();
    EXPECT_TRUE(after.Reports().isEmpty());
    EXPECT_TRUE(form().Image3->HasPicture());
    ASSERT_TRUE(Drop(form().Image2, 200, 50));
    EXPECT_EQ(ParticleCount, 2);
    EXPECT_EQ(form().Caption(), "トルヴィク - 粒子数：2");
}

}  // namespace
