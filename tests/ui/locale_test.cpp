// The decimal symbol comes from the user's regional settings. The widget tests
// pin "."; these run on their own under a German locale, as on a German
// desktop: the CTest entry ui.comma_locale sets LC_ALL and TORVIK_UI_LOCALE_CHILD
// and gives the C library the German locale made for the model tests. They
// check the comma: read at start, shown in the default numbers and in copied
// cells, and read again when a locale change is announced. Any other run
// leaves them out (main.cpp).
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTest>
#include <clocale>
#include <string>

#include "numbertext.h"
#include "ui_fixture.h"

namespace {

class LocaleChild : public FormTest {
protected:
    // Without the German locale these tests would prove nothing: its absence
    // is a fault of the set-up, reported as such.
    void SetUp() override {
        if (QLocale::system().decimalPoint() != QStringLiteral(","))
            GTEST_FAIL() << "Qt sees the locale " << QLocale::system().name().toStdString()
                         << ", without a decimal comma: the run needs LC_ALL=de_DE.UTF-8";
        if (std::string(std::localeconv()->decimal_point) != ",")
            GTEST_FAIL() << "the C library has no German locale: the test make_comma_locale makes "
                            "de_DE.UTF-8 under LOCPATH with localedef (package locales)";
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

// Cells copied from the sheet carry the locale's symbol, as the sheet shows
// them, so that a spreadsheet set to the same locale reads them as numbers.
TEST_F(LocaleChild, CopiedCellsCarryTheCommaOfTheLocale) {
    ASSERT_TRUE(Drop(form().Image1, 100, 50));
    TStringGrid* grid = form().StringGrid1;
    grid->setCurrentIndex(grid->model()->index(1, 7));
    QTest::keyClick(grid, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "1,60217733E-19\t9,1093897E-31\n");
}

TEST_F(LocaleChild, LocaleChangeReadsTheSymbolAgain) {
    SetDecimalSeparator(".");  // what the window read before the change
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&form(), &change);
    EXPECT_EQ(DecimalSeparator(), ",");
}

}  // namespace
