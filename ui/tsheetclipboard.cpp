/*
 * Carries the selected cells to the clipboard and clipboard text back into the table. The grid
 * supplies only the range; the contents pass through the form both ways. Keys caught by the window
 * end in the same two functions as the grid's own.
 */
#include "tsheetclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <memory>
#include <string>

#include "clipboard.h"
#include "tapplication.h"
#include "tstringgrid.h"
#include "unit1.h"

void CopySheet(const TStringGrid& sheet, TForm1& form) noexcept {
    Guarded([&] {
        int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        if (!sheet.SelectedRange(col0, row0, col1, row1)) return;
        const TCellBlock block = form.CopyCells(col0, row0, col1, row1);
        // Held by the unique_ptr until release, so that an exception while the texts are built
        // does not leak it.
        auto data = std::make_unique<QMimeData>();
        data->setText(QString::fromStdString(BlockText(block)));
        data->setHtml(QString::fromStdString(BlockHtml(block)));
        QGuiApplication::clipboard()->setMimeData(data.release());  // the clipboard owns it
    });
}

void PasteIntoSheet(const TStringGrid& sheet, TForm1& form) noexcept {
    Guarded([&] {
        int col0 = 0, row0 = 0, col1 = 0, row1 = 0;
        if (!sheet.SelectedRange(col0, row0, col1, row1)) return;
        // Only the selection's top left corner matters here; its size does not limit the paste.
        const TCellPlace at = PasteOrigin(col0, row0);
        const std::string text = QGuiApplication::clipboard()->text().toStdString();
        form.OnPasteCells(at.col, at.row, text);
    });
}

bool SheetKeyFromWindow(TStringGrid& sheet, TForm1& form, const QKeyEvent* event) noexcept {
    if (!form.SheetKeysFromWindow()) return false;
    if (event->matches(QKeySequence::SelectAll))
        Guarded([&] { sheet.SelectWholeTable(); });
    else if (event->matches(QKeySequence::Copy))
        CopySheet(sheet, form);
    else if (event->matches(QKeySequence::Paste))
        PasteIntoSheet(sheet, form);
    else
        return false;
    // Also true when there was nothing to copy or paste: the key still counts as used.
    return true;
}
