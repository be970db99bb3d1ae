// The particle sheet: fixed header row and label column, texts kept per cell
// whatever the row count, and in-place editing that stores every keystroke.
#include <QApplication>
#include <QTest>

#include "ui_fixture.h"

namespace {

using SheetTest = FormTest;

QPoint CellCentre(TStringGrid* grid, int col, int row) {
    return grid->visualRect(grid->model()->index(row, col)).center();
}

TEST_F(SheetTest, FixedRowAndColumnCanNeitherBeSelectedNorEdited) {
    TStringGrid* grid = form().StringGrid1;
    grid->SetRowCount(3);
    struct Cell {
        int col, row;
        bool fixed;
    };
    // A value cell first and last: the same clicks do select and edit those.
    const Cell cells[] = {{2, 1, false}, {0, 0, true}, {4, 0, true}, {0, 1, true}, {0, 2, true}, {8, 2, false}};
    for (const Cell& c : cells) {
        SCOPED_TRACE(testing::Message() << "cell (" << c.col << ", " << c.row << ")");
        grid->clearSelection();
        const QModelIndex index = grid->model()->index(c.row, c.col);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, c.col, c.row));
        EXPECT_EQ(grid->selectionModel()->isSelected(index), !c.fixed);
        EXPECT_EQ(grid->currentIndex() == index, !c.fixed);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, c.col, c.row));
        EXPECT_EQ(CellEditor() != nullptr, !c.fixed);
        if (QLineEdit* editor = CellEditor()) QTest::keyClick(editor, Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([&] { return CellEditor() == nullptr; }));
    }
    EXPECT_EQ(grid->Cell(0, 0), QString());
    EXPECT_EQ(grid->Cell(4, 0), QString::fromUtf8(texts::HeaderTexts[3]));

    // Fixed cells stand in the button face, value cells in the base colour.
    grid->clearSelection();
    grid->setCurrentIndex(QModelIndex());
    const QImage shot = grid->viewport()->grab().toImage();
    const auto inside = [&](int col, int row) {
        const QRect r = grid->visualRect(grid->model()->index(row, col));
        return shot.pixel(r.right() - 3, r.bottom() - 2) & 0xFFFFFF;
    };
    const QRgb face = grid->palette().color(QPalette::Button).rgb() & 0xFFFFFF;
    const QRgb base = grid->palette().color(QPalette::Base).rgb() & 0xFFFFFF;
    ASSERT_NE(face, base);
    EXPECT_EQ(inside(0, 1), face);
    EXPECT_EQ(inside(0, 2), face);
    EXPECT_EQ(inside(5, 1), base);
    EXPECT_EQ(inside(8, 2), base);
}

TEST_F(SheetTest, TextsAreKeptPerCellWhateverTheRowCount) {
    TStringGrid* grid = form().StringGrid1;
    // Written beyond the row count: stored, not a row yet, shown once the row exists.
    grid->SetCell(3, 5, "beyond");
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_EQ(grid->Cell(3, 5), "beyond");
    grid->SetRowCount(6);
    EXPECT_EQ(grid->model()->index(5, 3).data().toString(), "beyond");

    // Rows removed at the end keep their texts and show them when they return.
    grid->SetCell(2, 4, "kept");
    grid->SetRowCount(2);
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_FALSE(grid->model()->index(4, 2).isValid());
    EXPECT_EQ(grid->Cell(2, 4), "kept");
    grid->SetRowCount(5);
    EXPECT_EQ(grid->model()->index(4, 2).data().toString(), "kept");
    EXPECT_EQ(grid->model()->index(5, 3).isValid(), false);
    EXPECT_EQ(grid->Cell(3, 5), "beyond");
}

TEST_F(SheetTest, EditingStoresTheTextAtEveryKeystroke) {
    TStringGrid* grid = form().StringGrid1;
    grid->setCurrentIndex(grid->model()->index(1, 2));
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    struct Stroke {
        Qt::Key key;
        char ch;
        const char* cell;  // the cell's text right after this key, editor still open
    };
    const Stroke strokes[] = {{Qt::Key_1, '1', "1"},       {Qt::Key_Period, '.', "1."},
                              {Qt::Key_5, '5', "1.5"},     {Qt::Key_Backspace, 0, "1."},
                              {Qt::Key_E, 'e', "1.e"},     {Qt::Key_X, 'x', "1.ex"}};
    for (const Stroke& s : strokes) {
        if (s.ch)
            QTest::keyClick(editor, s.ch);
        else
            QTest::keyClick(editor, s.key);
        ASSERT_EQ(CellEditor(), editor);
        EXPECT_EQ(grid->Cell(2, 1), s.cell);
        EXPECT_EQ(editor->text(), s.cell);
    }
    // The typed text is not tested: it stays after the editor closes.
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return CellEditor() == nullptr; }));
    EXPECT_EQ(grid->Cell(2, 1), "1.ex");
}

TEST_F(SheetTest, TypingInsideATextKeepsTheCursor) {
    TStringGrid* grid = form().StringGrid1;
    grid->SetCell(1, 1, "1.25");
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->text(), "1.25");
    editor->setCursorPosition(1);
    QTest::keyClicks(editor, "99");
    EXPECT_EQ(grid->Cell(1, 1), "199.25");
    EXPECT_EQ(editor->text(), "199.25");
    EXPECT_EQ(editor->cursorPosition(), 3);
}

TEST_F(SheetTest, TypingOnACellOpensTheEditorWithTheKey) {
    TStringGrid* grid = form().StringGrid1;
    grid->setCurrentIndex(grid->model()->index(1, 4));
    QTest::keyClick(grid, '7');
    QLineEdit* editor = CellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(grid->Cell(4, 1), "7");
}

TEST_F(SheetTest, DisabledSheetRefusesEditing) {
    TStringGrid* grid = form().StringGrid1;
    grid->SetCell(1, 1, "100");
    form().BitBtn1->click();  // a run locks the sheet
    ASSERT_FALSE(grid->isEnabled());
    grid->setCurrentIndex(grid->model()->index(1, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(grid, 1, 1));
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(grid, "55");
    EXPECT_EQ(CellEditor(), nullptr);
    EXPECT_EQ(grid->Cell(1, 1), "100");
    form().BitBtn1->click();
    EXPECT_TRUE(grid->isEnabled());
}

// Tab and Shift+Tab leave the sheet for the next and previous control, with or
// without an open editor, on any cell; the typed text stays in the cell.
TEST_F(SheetTest, TabLeavesTheSheetFromTheEditorKeepingTheText) {
    TStringGrid* grid = form().StringGrid1;
    grid->SetRowCount(3);
    struct Case {
        const char* name;
        int col, row;
        bool backtab;
        QWidget* next;
    };
    const Case cases[] = {
        {"Tab, first cell", 1, 1, false, form().BitBtn1},
        {"Tab, last cell", 8, 2, false, form().BitBtn1},
        {"Shift+Tab, middle cell", 4, 2, true, form().Image2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setFocus(Qt::OtherFocusReason);
        grid->setCurrentIndex(grid->model()->index(c.row, c.col));
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit* editor = CellEditor();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, "12e");
        if (c.backtab)
            QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(editor, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        EXPECT_EQ(now, c.next) << "focus went to " << (now ? now->objectName().toStdString() : "nothing");
        EXPECT_TRUE(WaitUntil([&] { return CellEditor() == nullptr; }));
        EXPECT_EQ(grid->Cell(c.col, c.row), "12e");
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(c.row, c.col));
    }
}

// Locked during a run, the sheet is painted exactly as when it is open for
// editing: the numbers are the program's live output.
TEST_F(SheetTest, LockedSheetLooksLikeTheOpenSheet) {
    TStringGrid* grid = form().StringGrid1;
    ASSERT_TRUE(Drop(form().Image2, 100, 50));
    ASSERT_TRUE(Drop(form().Image1, 200, 80));
    grid->selectionModel()->select(grid->model()->index(2, 3), QItemSelectionModel::ClearAndSelect);
    form().BitBtn1->setFocus(Qt::OtherFocusReason);  // the locked sheet cannot keep the focus
    const QImage open = grid->grab().toImage();
    grid->setEnabled(false);
    const QImage locked = grid->grab().toImage();
    grid->setEnabled(true);
    ASSERT_EQ(open.size(), locked.size());
    int differ = 0;
    for (int y = 0; y < open.height(); ++y)
        for (int x = 0; x < open.width(); ++x) differ += open.pixel(x, y) != locked.pixel(x, y);
    EXPECT_EQ(differ, 0) << "pixels that differ between the open and the locked sheet";
}

// A drag of a column's right border in the fixed row resizes the column; a
// double click on the border fits it to its texts; elsewhere a drag selects.
TEST_F(SheetTest, ColumnsAreResizedByTheirBorderInTheFixedRow) {
    TStringGrid* grid = form().StringGrid1;
    ASSERT_TRUE(Drop(form().Image2, 100, 50));
    QWidget* view = grid->viewport();
    const int charge = 7;
    const int width = grid->columnWidth(charge);
    EXPECT_EQ(width, 51);  // 50 px and the grid line
    const auto border = [&](int col) { return grid->columnViewportPosition(col) + grid->columnWidth(col) - 1; };
    const int headerY = grid->rowViewportPosition(0) + 8;

    // In the value rows a border is not a handle.
    EXPECT_EQ(grid->ColumnBorderAt({border(charge), grid->rowViewportPosition(1) + 8}), -1);
    EXPECT_EQ(grid->ColumnBorderAt({border(charge) - 10, headerY}), -1);
    ASSERT_EQ(grid->ColumnBorderAt({border(charge) + 1, headerY}), charge);

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {border(charge) + 1, headerY});
    QTest::mouseMove(view, {border(charge) + 31, headerY});
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {border(charge) + 31, headerY});
    EXPECT_EQ(grid->columnWidth(charge), width + 30);
    EXPECT_EQ(grid->columnWidth(charge - 1), width);

    // Fitted: the widest text of the column ("-1.60217733E-19") shows whole.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, {border(charge), headerY});
    const QFontMetrics metrics(grid->font());
    const int text = metrics.horizontalAdvance(grid->Cell(charge, 1));
    ASSERT_EQ(grid->Cell(charge, 1), "-1.60217733E-19");
    EXPECT_GE(grid->columnWidth(charge), text + 2 + 1);
    EXPECT_LE(grid->columnWidth(charge), text + 2 + 1 + 4);
    EXPECT_GT(text + 2, 50) << "the text fits 50 px: the test shows nothing";

    // A drag in the value rows selects cells and resizes nothing.
    const int before = grid->columnWidth(3);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, {border(3), grid->rowViewportPosition(1) + 8});
    QTest::mouseMove(view, {border(3) + 30, grid->rowViewportPosition(1) + 8});
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, {border(3) + 30, grid->rowViewportPosition(1) + 8});
    EXPECT_EQ(grid->columnWidth(3), before);
}

}  // namespace
