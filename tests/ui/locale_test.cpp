// The decimal symbol comes from the user's regional settings. This process
// pins ".", so a child run of this same program under a German locale checks
// the comma: read at start and read again when a locale change is announced.
#include <QCoreApplication>
#include <QLocale>
#include <QProcess>

#include "numbertext.h"
#include "ui_fixture.h"

namespace {

bool InLocaleChild() { return qEnvironmentVariableIsSet(LocaleChildVariable); }

TEST(DecimalSeparator, FollowsTheUsersLocale) {
    if (InLocaleChild()) GTEST_SKIP() << "runs the child, is not the child";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(LocaleChildVariable, "1");
    env.insert("LC_ALL", "de_DE.UTF-8");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=LocaleChild*"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    if (output.contains("no comma locale"))
        GTEST_SKIP() << "Qt gives no comma for de_DE here:\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 3 tests")) << output.toStdString();
}

class LocaleChild : public FormTest {
protected:
    void SetUp() override {
        if (!InLocaleChild()) GTEST_SKIP() << "only in the child run under a German locale";
        if (QLocale::system().decimalPoint() != QStringLiteral(","))
            GTEST_SKIP() << "no comma locale: " << QLocale::system().name().toStdString();
        FormTest::SetUp();
    }
};

TEST_F(LocaleChild, WindowWritesAndReadsTheCommaOfTheLocale) {
    EXPECT_EQ(DecimalSeparator(), ",");
    ASSERT_TRUE(Drop(form().Image1, 100, 50));
    EXPECT_EQ(form().StringGrid1->Cell(7, 1), "1,60217733E-19");
    EXPECT_EQ(form().StringGrid1->Cell(8, 1), "9,1093897E-31");
    form().Edit2->setText("0,1");
    form().BitBtn1->click();
    EXPECT_EQ(form().Timer1->Interval(), 100u);
    form().BitBtn1->click();
}

// The layout's default numbers are shown with the locale's symbol, so that the
// window works out of the box: the first press starts a 50-ms run.
TEST_F(LocaleChild, DefaultNumbersShowTheSymbolOfTheLocale) {
    EXPECT_EQ(form().Edit1->text(), "9000000000000000");
    EXPECT_EQ(form().Edit2->text(), "0,05");
    ReportWatcher watcher;
    form().BitBtn1->click();
    EXPECT_TRUE(form().Timer1->Running());
    EXPECT_EQ(form().Timer1->Interval(), 50u);
    EXPECT_FALSE(form().Edit2->isEnabled());
    form().BitBtn1->click();
    EXPECT_EQ(watcher.Seen(), 0) << watcher.Last()->text.toStdString();
}

TEST_F(LocaleChild, LocaleChangeReadsTheSymbolAgain) {
    SetDecimalSeparator(".");  // what the window read before the change
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&form(), &change);
    EXPECT_EQ(DecimalSeparator(), ",");
}

}  // namespace
