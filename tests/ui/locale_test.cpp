// The decimal symbol comes from the user's regional settings. The widget tests
// pin "."; these run on their own under a German locale (a CTest entry of
// their own sets LC_ALL and TORVIK_UI_LOCALE_CHILD) and check the comma: read
// at start, shown in the default numbers, and read again when a locale change
// is announced. Elsewhere they skip.
#include <QCoreApplication>
#include <QLocale>

#include "numbertext.h"
#include "ui_fixture.h"

namespace {

bool InLocaleChild() { return qEnvironmentVariableIsSet(LocaleChildVariable); }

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
