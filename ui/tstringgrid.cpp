#include "tstringgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <algorithm>
#include <limits>

#include "tapplication.h"

TStringGridModel::TStringGridModel(int colCount, int rowCount, QObject* parent)
    : QAbstractTableModel(parent), colCount_(colCount), rowCount_(rowCount) {}

void TStringGridModel::SetCell(int col, int row, const QString& text) {
    if (text.isEmpty())
        cells_.remove(Key(col, row));
    else
        cells_.insert(Key(col, row), text);
    if (row < rowCount_ && col < colCount_) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
    }
}

void TStringGridModel::SetRowCount(int rows) {
    if (rows == rowCount_ || rows < 0) return;
    if (rows > rowCount_) {
        beginInsertRows({}, rowCount_, rows - 1);
        rowCount_ = rows;
        endInsertRows();
    } else {
        beginRemoveRows({}, rows, rowCount_ - 1);
        rowCount_ = rows;
        endRemoveRows();
    }
}

int TStringGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rowCount_; }
int TStringGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : colCount_; }

QVariant TStringGridModel::data(const QModelIndex& index, int role) const {
    if (role == Qt::DisplayRole || role == Qt::EditRole) return Cell(index.column(), index.row());
    return {};
}

bool TStringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    SetCell(index.column(), index.row(), value.toString());
    return true;
}

Qt::ItemFlags TStringGridModel::flags(const QModelIndex& index) const {
    if (SheetFixedCell(index.column(), index.row())) return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return SheetCellEditable(index.column(), index.row(), rowCount_, editable_) ? flags | Qt::ItemIsEditable : flags;
}

TStringGrid::TStringGrid(QWidget* parent)
    : QTableView(parent), model_(new TStringGridModel(SheetColCount, SheetFixedRows + 1, this)), pacer_(viewport(), SheetFrameMs) {
    setModel(model_);
    setItemDelegate(new TGridCellDelegate(this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(true);
    setGridStyle(Qt::SolidLine);
    setWordWrap(false);
    setTabKeyNavigation(false);  // Tab leaves the sheet for the next control
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setCurrentIndex(model_->index(1, 1));
    setMouseTracking(true);  // the sizing cursor over a column border
    LockedLooksOpen();
    // Any other selection ends the whole table's.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!selectingAll_) wholeTable_ = false;
    });
}

// The fixed cells select nothing (they are the program's), so the whole table
// is kept as such; the value cells show it.
void TStringGrid::SelectWholeTable() {
    selectingAll_ = true;
    if (RowCount() > 0)
        selectionModel()->select(QItemSelection(model_->index(0, 0), model_->index(RowCount() - 1, ColCount() - 1)),
                                 QItemSelectionModel::ClearAndSelect);
    selectingAll_ = false;
    wholeTable_ = true;
}

bool TStringGrid::SelectedRange(int& col0, int& row0, int& col1, int& row1) const {
    if (wholeTable_) {
        col0 = 0, row0 = 0, col1 = ColCount() - 1, row1 = RowCount() - 1;
        return RowCount() > 0;
    }
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        const QModelIndex current = currentIndex();
        if (!current.isValid()) return false;
        col0 = col1 = current.column();
        row0 = row1 = current.row();
        return true;
    }
    // A contiguous selection: its bounding rectangle.
    col0 = row0 = std::numeric_limits<int>::max();
    col1 = row1 = -1;
    for (const QModelIndex& i : selected) {
        col0 = std::min(col0, i.column()), col1 = std::max(col1, i.column());
        row0 = std::min(row0, i.row()), row1 = std::max(row1, i.row());
    }
    return true;
}

// The sheet is the program's live output: locked during a run, it keeps the
// colours it has while open for editing (its disabled colours are its normal
// ones), as a locked grid of the original toolkit does.
void TStringGrid::LockedLooksOpen() {
    QPalette pal = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        if (role != QPalette::NoRole)
            pal.setColor(QPalette::Disabled, QPalette::ColorRole(role),
                         pal.color(QPalette::Active, QPalette::ColorRole(role)));
    settingPalette_ = true;
    setPalette(pal);
    settingPalette_ = false;
}

void TStringGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    // The window's colours changed: the locked colours follow them.
    if (event->type() == QEvent::PaletteChange && !settingPalette_) LockedLooksOpen();
}

void TStringGrid::SetRowCount(int rows) {
    model_->SetRowCount(rows);
    for (int r = 0; r < rows; ++r) setRowHeight(r, rowHeight_ + 1);
    if (!currentIndex().isValid() && rows > SheetFixedRows) setCurrentIndex(model_->index(SheetFixedRows, SheetFixedCols));
}

// Qt draws the grid line inside a section, the grid beside it: one more pixel.
void TStringGrid::SetDefaultColWidth(int width) {
    horizontalHeader()->setDefaultSectionSize(width + 1);
    for (int c = 0; c < ColCount(); ++c) setColumnWidth(c, width + 1);
}

void TStringGrid::SetDefaultRowHeight(int height) {
    rowHeight_ = height;
    verticalHeader()->setDefaultSectionSize(height + 1);
    for (int r = 0; r < RowCount(); ++r) setRowHeight(r, height + 1);
}

void TStringGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
    // A cell being edited is kept in step with its text at once; everything
    // else is shown with the next frame.
    if (state() == QAbstractItemView::EditingState && topLeft == bottomRight)
        QTableView::dataChanged(topLeft, bottomRight, roles);
    else
        pacer_.Request();
}

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    // A spreadsheet's keys; Qt's own Ctrl+C would copy the current cell alone.
    if (state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::SelectAll)) {
            Guarded([&] { SelectWholeTable(); });
            return event->accept();
        }
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste)) {
            const auto& pass = event->matches(QKeySequence::Copy) ? OnCopyKey : OnPasteKey;
            if (pass) pass();
            return event->accept();
        }
    }
    // The sheet keeps Enter for its own editing: it opens the editor and never
    // reaches the window's default button.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        if (state() != QAbstractItemView::EditingState && currentIndex().isValid())
            edit(currentIndex(), QAbstractItemView::EditKeyPressed, event);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// Columns are resized as in any spreadsheet: a drag of a column's right border
// in the fixed row, and a double click on it fits the column to its texts.
int TStringGrid::ColumnBorderAt(QPoint pos) const {
    const int top = rowViewportPosition(0);
    if (top < 0 || pos.y() < top || pos.y() >= top + rowHeight(0)) return -1;
    int nearest = -1;
    int distance = SheetBorderGrip + 1;
    for (int c = 0; c < ColCount(); ++c) {
        const int border = columnViewportPosition(c) + columnWidth(c) - 1;  // the grid line
        if (std::abs(pos.x() - border) < distance) {
            distance = std::abs(pos.x() - border);
            nearest = c;
        }
    }
    return nearest;
}

void TStringGrid::FitColumn(int col) {
    const QFontMetrics metrics(font());
    int widest = 0;
    for (int r = 0; r < RowCount(); ++r) widest = std::max(widest, metrics.horizontalAdvance(Cell(col, r)));
    // With the grid line, which the page draws outside the column's width.
    setColumnWidth(col, SheetFittedColWidth(widest) + 1);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    const int col = event->button() == Qt::LeftButton ? ColumnBorderAt(event->position().toPoint()) : -1;
    if (col < 0) return QTableView::mousePressEvent(event);
    sizing_ = col;
    sizingGrab_ = event->position().toPoint().x() - (columnViewportPosition(col) + columnWidth(col) - 1);
    event->accept();
}

void TStringGrid::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (sizing_ >= 0) {
        setColumnWidth(sizing_, std::max(SheetMinColWidth, pos.x() - sizingGrab_ - columnViewportPosition(sizing_) + 1));
        event->accept();
        return;
    }
    if (!(event->buttons() & Qt::LeftButton) && ColumnBorderAt(pos) >= 0)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    QTableView::mouseMoveEvent(event);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (sizing_ >= 0 && event->button() == Qt::LeftButton) {
        sizing_ = -1;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const int col = event->button() == Qt::LeftButton ? ColumnBorderAt(event->position().toPoint()) : -1;
    if (col < 0) return QTableView::mouseDoubleClickEvent(event);
    FitColumn(col);
    event->accept();
}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const bool fixed = !(index.flags() & Qt::ItemIsSelectable);
    const bool selected = option.state & QStyle::State_Selected;
    // The sheet is the program's live output: locked during a run, it is
    // painted as when it is open for editing, never in the pale disabled
    // colours. Fixed cells are not enabled items either, yet show normal text.
    const QPalette& pal = option.palette;
    const QPalette::ColorGroup group =
        option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
    QColor background = pal.color(group, fixed ? QPalette::Button : QPalette::Base);
    QColor foreground = pal.color(group, QPalette::WindowText);
    if (selected && !fixed) {
        background = pal.color(group, QPalette::Highlight);
        foreground = pal.color(group, QPalette::HighlightedText);
    }
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setClipRect(option.rect);
    painter->setPen(foreground);
    painter->setFont(option.font);
    // One line from the baseline, cut off at the cell's border: cheaper than a
    // laid-out text, which matters when every tick repaints the sheet.
    const int baseline = option.rect.top() + 2 + option.fontMetrics.ascent();
    painter->drawText(QPoint(option.rect.left() + SheetTextInset, baseline), index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QWidget* TGridCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const {
    auto* editor = qobject_cast<QLineEdit*>(QStyledItemDelegate::createEditor(parent, option, index));
    if (!editor) editor = new QLineEdit(parent);
    editor->setFrame(false);
    // The cell holds the typed text at once, not only when the editor closes.
    connect(editor, &QLineEdit::textEdited, this,
            [this, editor] { emit const_cast<TGridCellDelegate*>(this)->commitData(editor); });
    return editor;
}

void TGridCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // Committing each keystroke writes the cell, which would reset the editor
    // and its cursor: leave an editor that already shows the cell's text.
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (line && line->text() == text) return;
    if (line)
        line->setText(text);
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void TGridCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex&) const {
    editor->setGeometry(option.rect);
}

bool TGridCellDelegate::eventFilter(QObject* object, QEvent* event) {
    // Qt's editor turns Tab into "edit the next cell". Here Tab and Shift+Tab
    // close the editor, keeping the typed text in the cell, and leave the sheet.
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool backtab =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && key->modifiers() & Qt::ShiftModifier);
        if (key->key() == Qt::Key_Tab || backtab) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            if (auto* grid = qobject_cast<TStringGrid*>(parent())) grid->LeaveByTab(!backtab);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
