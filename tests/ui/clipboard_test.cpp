// The sheet to and from a spreadsheet on the desktop: Ctrl+A, Ctrl+C and
// Ctrl+V on the real sheet with Qt's clipboard, stopped and while a run locks
// the sheet.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "clipboard.h"
#include "ui_fixture.h"

namespace {

// The sheet with a positron dropped at (100, 50) and an electron at (200, 80).
QString HeaderRow() {
    QString row;
    for (const char* header : texts::HeaderTexts) row += "\t" + QString::fromUtf8(header);
    return row + "\n";
}
const QString Header = HeaderRow();
const QString Row1 = SheetRowLabel(1) + "\t100\t50\t0\t0\t0\t0\t1.60217733E-19\t9.1093897E-31\n";
const QString Row2 = SheetRowLabel(2) + "\t200\t80\t0\t0\t0\t0\t-1.60217733E-19\t9.1093897E-31\n";

// The report of a paste refused at a cell, by its row and column as the sheet shows them.
QString Refused(const char* row, const char* col) {
    return QString::fromStdString(texts::Fill(texts::PasteRefused, {row, col})) + ".";
}

// The clipboard's text and HTML, as UTF-8 (what a failure prints readably).
std::string ClipboardText() { return QGuiApplication::clipboard()->text().toStdString(); }
std::string ClipboardHtml() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data ? data->html().toStdString() : std::string();
}
std::string HtmlOf(const QString& text) { return BlockHtml(ReadBlockText(text.toStdString())); }

// What a spreadsheet puts on the clipboard when a block of it is copied.
void Spreadsheet(const QString& text) {
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

QPoint CellCentre(TStringGrid* grid, int col, int row) {
    return grid->visualRect(grid->model()->index(row, col)).center();
}

class SheetClipboardTest : public FormTest {
protected:
    void SetUp() override {
        FormTest::SetUp();
        ASSERT_TRUE(Drop(form().Image1, 100, 50));
        ASSERT_TRUE(Drop(form().Image2, 200, 80));
        QGuiApplication::clipboard()->clear();
    }

    TStringGrid* Sheet() { return form().StringGrid1; }
    void MakeCurrent(int col, int row) {
        Sheet()->setCurrentIndex(Sheet()->model()->index(row, col));
    }
    // A key with Ctrl, pressed on the widget that has the focus.
    static void Ctrl(QWidget* focused, Qt::Key key) { QTest::keyClick(focused, key, Qt::ControlModifier); }

    // Every text of the sheet, one line per row.
    QString AllTexts() {
        QString all;
        for (int r = 0; r < Sheet()->RowCount(); ++r) all += RowTexts(*Sheet(), r).join('\t') + '\n';
        return all;
    }
};

TEST_F(SheetClipboardTest, CtrlCCopiesTheSelectionAsTextAndAsATable) {
    struct Case {
        const char* name;
        std::function<void()> select;
        QString text;
    };
    TStringGrid* sheet = Sheet();
    const Case cases[] = {
        {"the current cell", [&] { MakeCurrent(3, 1); }, "0\n"},
        {"Shift+arrows",
         [&] {
             QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(sheet, 1, 1));
             QTest::keyClick(sheet, Qt::Key_Right, Qt::ShiftModifier);
             QTest::keyClick(sheet, Qt::Key_Down, Qt::ShiftModifier);
         },
         "100\t50\n200\t80\n"},
        {"a click and a Shift+click",
         [&] {
             QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(sheet, 7, 1));
             QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(sheet, 8, 2));
         },
         "1.60217733E-19\t9.1093897E-31\n-1.60217733E-19\t9.1093897E-31\n"},
        {"Ctrl+A: the whole table, header row and labels too", [&] { Ctrl(sheet, Qt::Key_A); }, Header + Row1 + Row2},
        {"an arrow after Ctrl+A selects one cell again",
         [&] {
             QTest::mouseClick(sheet->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(sheet, 2, 1));
             Ctrl(sheet, Qt::Key_A);
             QTest::keyClick(sheet, Qt::Key_Down);
         },
         "80\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet->clearSelection();
        QGuiApplication::clipboard()->clear();
        c.select();
        Ctrl(sheet, Qt::Key_C);
        EXPECT_EQ(ClipboardText(), c.text.toStdString());
        EXPECT_EQ(ClipboardHtml(), HtmlOf(c.text));
    }
    // The table beside the text, as a spreadsheet takes it.
    MakeCurrent(1, 2);
    Ctrl(sheet, Qt::Key_C);
    EXPECT_EQ(ClipboardHtml(), "<meta charset=\"utf-8\"><table><tr><td>200</td></tr></table>");
}

// In a cell's editor the keys are the editor's: they select and copy its text.
TEST_F(SheetClipboardTest, WhileACellIsEditedTheKeysAreTheEditors) {
    MakeCurrent(1, 1);
    QTest::keyClick(Sheet(), Qt::Key_F2);
    QLineEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, "5");
    ASSERT_EQ(editor->selectedText(), "");
    Ctrl(editor, Qt::Key_A);
    Ctrl(editor, Qt::Key_C);
    EXPECT_EQ(editor->selectedText(), "1005");
    EXPECT_EQ(ClipboardText(), "1005");
    QTest::keyClick(editor, Qt::Key_Return);
}

// A block from a spreadsheet lands in the cells from the current one on, each
// taking its text as if typed: the run's steps read it as they read typing.
TEST_F(SheetClipboardTest, CtrlVPastesABlockThatTheNextStepReads) {
    form().Edit2->setText("0.5");  // exact in binary: the positions stay short
    MakeCurrent(3, 1);
    Spreadsheet("8\t-4\t0\t0\t0\r\n");  // Vx, Vy, Ax, Ay and no charge: nothing pushes the positron
    Ctrl(Sheet(), Qt::Key_V);
    EXPECT_EQ(RowTexts(*Sheet(), 1).join('|'), SheetRowLabel(1) + "|100|50|8|-4|0|0|0|9.1093897E-31");
    EXPECT_EQ(AllTexts().toStdString(), (Header + SheetRowLabel(1) + "\t100\t50\t8\t-4\t0\t0\t0\t9.1093897E-31\n" + Row2).toStdString());

    CountTicks();
    form().BitBtn1->click();
    ASSERT_TRUE(WaitUntil([&] { return ticks_ >= 1; }));
    form().BitBtn1->click();
    const int n = ticks_;
    EXPECT_EQ(Sheet()->Cell(1, 1), QString::number(100 + 4 * n)) << n << " ticks";
    EXPECT_EQ(Sheet()->Cell(2, 1), QString::number(50 - 2 * n)) << n << " ticks";
    EXPECT_EQ(Sheet()->Cell(3, 1), "8");

    // A text that is no number is pasted as typed, and the step says so.
    MakeCurrent(4, 2);
    Spreadsheet("abc\n");
    Ctrl(Sheet(), Qt::Key_V);
    EXPECT_EQ(Sheet()->Cell(4, 2), "abc");
    ReportWatcher watcher;
    form().BitBtn1->click();
    EXPECT_TRUE(watcher.WaitForReports(1));
    form().BitBtn1->click();
    ASSERT_EQ(watcher.Seen(), 1);
    EXPECT_EQ(watcher.Last()->text, NotANumberReport("abc"));
}

// A paste into a selection starts at its top-left cell, wherever the current
// cell ended up, and after Ctrl+A at the first value cell.
TEST_F(SheetClipboardTest, CtrlVPastesFromTheSelectionsFirstValueCell) {
    MakeCurrent(3, 1);
    QTest::keyClick(Sheet(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(Sheet(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(Sheet()->currentIndex(), Sheet()->model()->index(2, 4));
    Spreadsheet("1\t2\n3\t4\n");
    Ctrl(Sheet(), Qt::Key_V);
    EXPECT_EQ(RowTexts(*Sheet(), 1).mid(3, 2).join('|'), "1|2");
    EXPECT_EQ(RowTexts(*Sheet(), 2).mid(3, 2).join('|'), "3|4");

    MakeCurrent(5, 2);
    Ctrl(Sheet(), Qt::Key_A);
    Spreadsheet("7\t8\n");
    Ctrl(Sheet(), Qt::Key_V);
    EXPECT_EQ(RowTexts(*Sheet(), 1).mid(1, 2).join('|'), "7|8");
}

TEST_F(SheetClipboardTest, ABlockThatDoesNotFitIsRefusedWholeWithAReport) {
    struct Case {
        const char* name;
        int col, row;
        QString text;
        QString report;
    };
    const Case cases[] = {
        {"beyond the last column", 7, 1, "1\t2\t3\n", Refused("2", "10")},
        {"below the particles", 1, 2, "1\n2\n", Refused("4", "2")},
    };
    const QString before = AllTexts();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeCurrent(c.col, c.row);
        Spreadsheet(c.text);
        ReportWatcher watcher;
        Ctrl(Sheet(), Qt::Key_V);
        ASSERT_TRUE(watcher.WaitForReports(1));
        EXPECT_EQ(watcher.Seen(), 1);
        EXPECT_EQ(watcher.Last()->text, c.report);
        EXPECT_EQ(AllTexts(), before) << "nothing changes";
        EXPECT_EQ(form().Caption(), QString::fromStdString(TForm1::CountPrefix()) + "2");
    }
}

// A run locks the sheet, which cannot keep the focus: Ctrl+A and Ctrl+C from
// the rest of the window copy what it shows at that moment; Ctrl+V changes
// nothing.
TEST_F(SheetClipboardTest, WhileRunningTheKeysCopyWhatTheSheetShows) {
    CountTicks();
    form().BitBtn1->click();
    ASSERT_TRUE(WaitUntil([&] { return ticks_ >= 2; }));
    ASSERT_FALSE(Sheet()->isEnabled());
    Ctrl(form().BitBtn1, Qt::Key_A);
    Ctrl(form().BitBtn1, Qt::Key_C);
    const QString shown = AllTexts();  // no event has been handled since the copy
    EXPECT_EQ(ClipboardText(), shown.toStdString());
    EXPECT_NE(ClipboardText(), (Header + Row1 + Row2).toStdString()) << "the particles have moved";
    EXPECT_EQ(ClipboardHtml(), HtmlOf(shown));

    // One cell, from the check box with the focus.
    MakeCurrent(1, 2);
    Ctrl(form().drawLocus, Qt::Key_C);
    EXPECT_EQ(ClipboardText(), (Sheet()->Cell(1, 2) + '\n').toStdString());

    Spreadsheet("5\n");
    MakeCurrent(7, 1);
    ReportWatcher watcher;
    Ctrl(form().BitBtn1, Qt::Key_V);
    QTest::qWait(100);  // a few ticks, which read the charge
    EXPECT_EQ(Sheet()->Cell(7, 1), "1.60217733E-19");
    form().BitBtn1->click();
    EXPECT_EQ(watcher.Seen(), 0);
}

}  // namespace
