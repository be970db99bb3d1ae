/*
 * Keeps the field's pixels and the sheet's cells in memory and tells the view when they change.
 * Each change raises a version, and the field also records it as a short list of operations, until
 * Painted empties that list.
 */
#include "twebcontrols.h"

#include <iterator>

#include "look.h"
#include "pictures.h"
#include "sheet.h"

// Writes the bytes in the order red, green, blue, alpha: 0xFF102030 becomes 10 20 30 FF.
void PutRgba(std::uint8_t* p, std::uint32_t argb) {
    p[0] = static_cast<std::uint8_t>(argb >> 16);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
}

TWebField::TWebField(int width, int height, TWebView& view)
    : width_(width), height_(height), view_(view), rgba_(static_cast<std::size_t>(width * height) * 4) {}

void TWebField::Record(TOp op, int x, int y, int icon) {
    ++version_;
    if (!repaint_) {
        if (op == DiscardPicture) drawing_.clear();  // nothing drawn before it shows
        // The size counts numbers, OpLength to an operation. Once the limit is reached the list is
        // dropped and nothing more is recorded until Painted, though the version still rises.
        if (drawing_.size() < MaxDrawing) {
            const std::int32_t entry[OpLength] = {op, x, y, icon};
            drawing_.insert(drawing_.end(), std::begin(entry), std::end(entry));
        } else {
            drawing_.clear();
            repaint_ = true;
        }
    }
    view_.Invalidate();
}

void TWebField::Painted() {
    drawing_.clear();
    repaint_ = false;
}

void TWebField::Clear() {
    if (!hasPicture_) return;
    // The pixels stay as they were; the next DrawIcon fills them with the field's colour before it
    // draws.
    hasPicture_ = false;
    Record(DiscardPicture, 0, 0, 0);
}

// The icon is copied opaque, its top-left corner at (x, y), clipped to the field.
void TWebField::DrawIcon(int x, int y, TIcon icon) {
    if (!hasPicture_) {
        for (std::size_t i = 0; i < rgba_.size(); i += 4) PutRgba(&rgba_[i], FieldColor);
        hasPicture_ = true;
        Record(NewPicture, 0, 0, 0);
    }
    const TPicture& picture = IconPicture(icon);
    for (int py = 0; py < picture.Height; ++py) {
        const int fy = y + py;
        if (fy < 0 || fy >= height_) continue;
        for (int px = 0; px < picture.Width; ++px) {
            const int fx = x + px;
            if (fx < 0 || fx >= width_) continue;
            // Opaque: an icon has no transparent pixels to show the picture through.
            PutRgba(&rgba_[(static_cast<std::size_t>(fy) * width_ + fx) * 4], picture.Pixel(px, py) | 0xFF000000u);
        }
    }
    // The corner is recorded unclipped, even for an icon that lies wholly outside the field.
    Record(CopyIcon, x, y, static_cast<int>(icon));
}

const std::string& TWebSheet::Cells(int col, int row) const {
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? empty_ : it->second;
}

void TWebSheet::SetCells(int col, int row, const std::string& text) {
    // An empty text is kept as no entry at all, which Cells reads back as empty.
    if (text.empty())
        cells_.erase({row, col});
    else
        cells_[{row, col}] = text;
    Changed();
}

void TWebSheet::SetRowCount(int rows) {
    if (rows < 0 || rows == rowCount_) return;
    // Cells below a smaller count stay stored, and show again if the count grows.
    rowCount_ = rows;
    Changed();
}

void TWebSheet::SetEnabled(bool enabled) {
    enabled_ = enabled;
    view_.SetEnabled(name_, enabled);
}

bool TWebSheet::Editable(int col, int row) const {
    // The column limit is checked here because SheetCellEditable is given only the row count.
    return col < colCount_ && SheetCellEditable(col, row, rowCount_, enabled_);
}

bool TWebSheet::Edit(int col, int row, const std::string& text) {
    if (!Editable(col, row)) return false;
    SetCells(col, row, text);
    return true;
}

void TWebSheet::Changed() {
    ++version_;
    view_.Invalidate();
}
