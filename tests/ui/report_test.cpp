// The standard error report: its box, and that repeated failures never stack
// more than one box. Its text rule (TApplication::WithFullStop) is the
// behaviour's, tested in tests/form.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>

#include "tapplication.h"
#include "ui_fixture.h"

namespace {

using ReportTest = FormTest;

TEST_F(ReportTest, HandlerErrorIsShownInACriticalBoxTitledWithTheApplication) {
    form().Edit1->setText("k0?");
    ReportWatcher watcher;
    form().Timer1->OnTimer();  // a tick, through the window's own error handling
    ASSERT_EQ(watcher.Reports().size(), 1);
    const ReportWatcher::Report& report = watcher.Reports()[0];
    EXPECT_EQ(report.objectName, "ErrorReport");
    EXPECT_EQ(report.title, texts::ApplicationTitle);
    EXPECT_EQ(report.text, NotANumberReport("k0?"));
    EXPECT_TRUE(report.stopIcon);
    EXPECT_TRUE(report.onlyOk) << report.buttons.join(", ").toStdString();
    EXPECT_FALSE(Application.ReportOpen());
}

TEST_F(ReportTest, AnythingThatIsNoErrorIsShownWithoutText) {
    ReportWatcher watcher;
    Application.HandleException(std::make_exception_ptr(42));
    ASSERT_EQ(watcher.Reports().size(), 1);
    EXPECT_EQ(watcher.Reports()[0].title, texts::ApplicationTitle);
    EXPECT_EQ(watcher.Reports()[0].text, QString());
    EXPECT_TRUE(watcher.Reports()[0].stopIcon);
    EXPECT_TRUE(watcher.Reports()[0].onlyOk);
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
        // Each report answered, then a key as the user's next action, which
        // lets the ticks come again at once.
        watcher.AfterClose = [&] { QTimer::singleShot(0, &form(), [&] { ActLikeAUser(&form()); }); };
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
            EXPECT_EQ(report.text, NotANumberReport("bad"));
    }
    EXPECT_FALSE(Application.ReportOpen());

    // After OK the window goes on: a good step runs, a drop is placed.
    form().Edit1->setText("9000000000000000");
    ReportWatcher after;
    form().Timer1->OnTimer();
    EXPECT_TRUE(after.Reports().isEmpty());
    EXPECT_TRUE(form().Image3->HasPicture());
    ASSERT_TRUE(Drop(form().Image2, 200, 50));
    EXPECT_EQ(ParticleCount, 2);
    EXPECT_EQ(form().Caption(), CountCaption(2));
}

// What a report box looks like on the screen for a message: its frame, the
// screen's free area, and its text view.
struct BoxShape {
    QRect box;
    QRect screen;
    QRect ok;  // the OK button, in screen coordinates
    int lines = 0;
    bool scrolls = false;
    QString copied;  // the clipboard after Ctrl+C in the box
    QString selectedAll;  // the text view's whole text, selected and copied
};

BoxShape ShowAndMeasure(const QString& message) {
    BoxShape shape;
    ReportWatcher watcher;
    watcher.OnOpen = [&](TReportBox* box) {
        shape.box = box->frameGeometry();
        shape.screen = box->screen()->availableGeometry();
        shape.ok = QRect(box->OkButton()->mapToGlobal(QPoint(0, 0)), box->OkButton()->size());
        QTextEdit* view = box->TextView();
        shape.lines = view->document()->documentLayout()->documentSize().height() / view->fontMetrics().lineSpacing();
        shape.scrolls = view->verticalScrollBar()->isVisible() && view->verticalScrollBar()->maximum() > 0;
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        shape.copied = QGuiApplication::clipboard()->text();
        view->selectAll();
        view->copy();
        shape.selectedAll = QGuiApplication::clipboard()->text();
    };
    Application.ShowException(Exception(message.toStdString()));
    EXPECT_EQ(watcher.Seen(), 1);
    return shape;
}

// A long message wraps inside a box no wider than about half the screen, even
// without a space to break at; one taller than the screen scrolls inside a box
// that stays on the screen with its OK button. The whole text can be copied.
TEST(ReportBox, LongMessagesWrapAndScrollInsideTheScreen) {
    struct Case {
        const char* name;
        QString message;
        bool tall;
    };
    const Case cases[] = {
        {"300 letters without a space", QString(300, QLatin1Char('x')) + "'", false},
        {"2048 Japanese characters", "'" + QString(2048, QChar(0x96FB)) + "' は浮動小数点数ではありません", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxShape shape = ShowAndMeasure(c.message);
        const QString shown = QString::fromStdString(TApplication::WithFullStop(c.message.toStdString()));
        EXPECT_LE(shape.box.width(), shape.screen.width() / 2 + 20);
        EXPECT_TRUE(shape.screen.contains(shape.box)) << "box " << shape.box.width() << "x" << shape.box.height();
        EXPECT_TRUE(shape.screen.contains(shape.ok));
        EXPECT_GT(shape.lines, 1) << "the text did not wrap";
        EXPECT_EQ(shape.scrolls, c.tall);
        EXPECT_TRUE(shape.copied == shown) << "Ctrl+C copied " << shape.copied.size() << " characters";
        EXPECT_TRUE(shape.selectedAll == shown);
    }
    // A short message stays on one line, without a scroll bar.
    const BoxShape shape = ShowAndMeasure("0 による浮動小数点数除算");
    EXPECT_EQ(shape.lines, 1);
    EXPECT_FALSE(shape.scrolls);
    EXPECT_EQ(shape.copied, "0 による浮動小数点数除算.");
}

// A run that fails at every 50-ms tick, at a person's pace: after OK the ticks
// wait until the user acts, so a click on the button a while later stops the
// run before another report comes; without any action they resume after a
// while; and Enter right after a report stops the run, even from the sheet.
class CalmReportTest : public FormTest {
protected:
    void StartFailingRun() {
        ASSERT_TRUE(Drop(form().Image1, 100, 50));
        form().Edit1->setText("k0?");
        form().BitBtn1->click();
        ASSERT_EQ(form().Timer1->Interval(), 50u);
    }
};

TEST_F(CalmReportTest, AClickOnTheButtonAfterOkStopsTheRun) {
    StartFailingRun();
    ReportWatcher watcher;
    ASSERT_TRUE(watcher.WaitForReports(1));
    ASSERT_TRUE(WaitUntil([] { return !Application.ReportOpen(); }));
    QTest::qWait(700);  // the mouse on its way to the button
    EXPECT_EQ(watcher.Seen(), 1) << "a tick reported again before the user acted";
    QTest::mouseClick(form().BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(form().Timer1->Enabled());
    QTest::qWait(300);
    EXPECT_EQ(watcher.Seen(), 1);
    EXPECT_EQ(watcher.MaxOpen(), 1);
}

TEST_F(CalmReportTest, WithoutAnActionTheTicksComeBack) {
    StartFailingRun();
    ReportWatcher watcher;
    ASSERT_TRUE(watcher.WaitForReports(2, 20000));
    form().BitBtn1->click();
    EXPECT_EQ(watcher.MaxOpen(), 1);
}

TEST_F(CalmReportTest, EnterRightAfterAReportStopsTheRunFromTheSheet) {
    StartFailingRun();
    ReportWatcher watcher;
    ASSERT_TRUE(watcher.WaitForReports(1));
    ASSERT_TRUE(WaitUntil([] { return !Application.ReportOpen(); }));
    form().StringGrid1->setFocus(Qt::OtherFocusReason);  // where the focus goes back to
    QTest::keyClick(form().StringGrid1, Qt::Key_Return);
    EXPECT_FALSE(form().Timer1->Enabled());
    EXPECT_EQ(CellEditor(), nullptr);
    // Stopped, the sheet keeps Enter for its editor again.
    QTest::keyClick(form().StringGrid1, Qt::Key_Return);
    EXPECT_FALSE(form().Timer1->Enabled());
    EXPECT_NE(CellEditor(), nullptr);
    EXPECT_EQ(watcher.Seen(), 1);
}

}  // namespace
