// The particle sheet's grid: texts stored per cell independently of the row
// count, one fixed row and one fixed column in the button-face colour, grid
// lines, range selection with a spreadsheet's Ctrl+A, Ctrl+C and Ctrl+V, and
// in-place editing that stores the typed text at every keystroke.
#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

#include "controls.h"
#include "sheet.h"
#include "tframepacer.h"

class TStringGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TStringGridModel(int colCount, int rowCount, QObject* parent);

    QString Cell(int col, int row) const { return cells_.value(Key(col, row)); }
    void SetCell(int col, int row, const QString& text);
    int RowCount() const { return rowCount_; }
    void SetRowCount(int rows);
    // Whether value cells take typed text (SheetCellEditable): not while locked.
    void SetEditable(bool editable) { editable_ = editable; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static quint64 Key(int col, int row) { return (quint64(quint32(row)) << 32) | quint32(col); }

    QHash<quint64, QString> cells_;
    int colCount_;
    int rowCount_;
    bool editable_ = true;
};

class TStringGrid : public QTableView, public TSheetControl {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent);

    QString Cell(int col, int row) const { return model_->Cell(col, row); }
    void SetCell(int col, int row, const QString& text) { model_->SetCell(col, row, text); }
    int RowCount() const override { return model_->RowCount(); }
    void SetRowCount(int rows) override;
    void SetEnabled(bool enabled) override {
        model_->SetEditable(enabled);
        setEnabled(enabled);
    }
    bool Enabled() const override { return isEnabled(); }
    int ColCount() const { return model_->columnCount(); }
    void SetDefaultColWidth(int width);    // px, without the grid line
    void SetDefaultRowHeight(int height);  // px, without the grid line

    // Gives the focus to the next (or previous) control of the window, as Tab
    // (Shift+Tab) does: the sheet does not keep Tab, not even in its editor.
    void LeaveByTab(bool next) { focusNextPrevChild(next); }

    // TSheet: what the records read and write.
    const std::string& Cells(int col, int row) const override {
        text_ = Cell(col, row).toStdString();
        return text_;
    }
    void SetCells(int col, int row, const std::string& text) override {
        SetCell(col, row, QString::fromStdString(text));
    }

    // The keys of a spreadsheet, with the sheet focused and no cell being
    // edited: Ctrl+A selects the whole table (SelectWholeTable), Ctrl+C and
    // Ctrl+V are passed on to these.
    std::function<void()> OnCopyKey;
    std::function<void()> OnPasteKey;
    // Selects every cell of the table, its header row and labels too.
    void SelectWholeTable();
    // The cells a copy takes, from (col0, row0) to (col1, row1): the whole
    // table after SelectWholeTable (as many rows as it has at the copy), else
    // those selected, else the current one. False when there is none.
    bool SelectedRange(int& col0, int& row0, int& col1, int& row1) const;

    // The column whose right border lies under a point of the viewport in the
    // fixed row (within SheetBorderGrip px), or -1: where a drag resizes a column.
    int ColumnBorderAt(QPoint viewportPos) const;
    // Fits a column to the widest of its texts in the rows shown.
    void FitColumn(int col);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

private:
    TStringGridModel* model_;
    int rowHeight_ = 17;
    mutable std::string text_;  // the last cell read through Cells
    void LockedLooksOpen();
    bool settingPalette_ = false;
    int sizing_ = -1;           // the column being resized by a drag of its border
    int sizingGrab_ = 0;        // where the drag took hold, px right of the border
    TFramePacer pacer_;
    bool wholeTable_ = false;   // Ctrl+A selected the whole table, fixed cells too
    bool selectingAll_ = false;  // SelectWholeTable is changing the selection
};

// Paints a cell as the grid does (text 2 px in from the left and top, cut off
// at the border, fixed cells in the button face) and edits in place.
class TGridCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
};
