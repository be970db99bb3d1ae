#include "twebform1.h"

#include <algorithm>
#include <iterator>

#include "clipboard.h"
#include "errors.h"
#include "look.h"
#include "pictures.h"
#include "scene.h"
#include "tapplication.h"
#include "texts.h"

namespace {

// A pixel (0xAARRGGBB) as a canvas takes it: R, G, B, A.
void PutRgba(std::uint8_t* p, std::uint32_t argb) {
    p[0] = static_cast<std::uint8_t>(argb >> 16);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb);
    p[3] = static_cast<std::uint8_t>(argb >> 24);
}

}  // namespace

TWebField::TWebField(int width, int height, TWebView& view)
    : width_(width), height_(height), view_(view), rgba_(static_cast<std::size_t>(width * height) * 4) {}

void TWebField::Record(TOp op, int x, int y, int icon) {
    ++version_;
    if (!repaint_) {
        if (op == DiscardPicture) drawing_.clear();  // nothing drawn before it shows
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
    Record(CopyIcon, x, y, static_cast<int>(icon));
}

const std::string& TWebSheet::Cells(int col, int row) const {
    const auto it = cells_.find({row, col});
    return it == cells_.end() ? empty_ : it->second;
}

void TWebSheet::SetCells(int col, int row, const std::string& text) {
    if (text.empty())
        cells_.erase({row, col});
    else
        cells_[{row, col}] = text;
    Changed();
}

void TWebSheet::SetRowCount(int rows) {
    if (rows < 0 || rows == rowCount_) return;
    rowCount_ = rows;
    Changed();
}

void TWebSheet::SetEnabled(bool enabled) {
    enabled_ = enabled;
    view_.SetEnabled(name_, enabled);
}

bool TWebSheet::Editable(int col, int row) const {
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

TWebForm1::TWebForm1(TWebView& view, std::function<double()> nowMs)
    : View(view), Window(view), Ticks(std::move(nowMs), [&view] { view.TicksChanged(); }), Report(view) {
    Window.SetCaption(Unit1Layout().Caption, Unit1Layout().Caption);  // the name alone: all it says
    Form = std::make_unique<TForm1>(Window, Ticks, *this);
    for (TWebField* surface : surfaces_)
        if (Form->AcceptsDrops(surface)) field_ = surface;
    if (!field_ || !sheet_ || !button_) throw Exception(texts::UnreadableLayout);
    Application.SetTitle(ApplicationTitle);
    Application.SetReportView(&Report);
    Ticks.OnTick = [this] { Form->Timer1.Tick(); };
}

TWebForm1::~TWebForm1() {
    Form.reset();  // the timer stops
    Application.SetReportView(nullptr);
}

template <class T, class... Args>
T& TWebForm1::Keep(const std::string& name, Args&&... args) {
    auto control = std::make_shared<T>(std::forward<Args>(args)...);
    owned_.push_back(control);
    byName_[name] = control.get();
    return *control;
}

TImageControl& TWebForm1::MakeImage(const TControlLayout& c) {
    // An image without a picture of its own is a surface to draw on.
    if (!c.Picture.empty()) {
        TWebIcon& icon = Keep<TWebIcon>(c.Name);
        if (c.DragAutomatic) dragSources_[c.Name] = &icon;
        return icon;
    }
    TWebField& surface = Keep<TWebField>(c.Name, c.Bounds.Width, c.Bounds.Height, View);
    surfaces_.push_back(&surface);
    return surface;
}

TSheetControl& TWebForm1::MakeStringGrid(const TControlLayout& c) {
    return *(sheet_ = &Keep<TWebSheet>(c.Name, c.Name, c.ColCount, c.RowCount, View));
}

TButtonControl& TWebForm1::MakeBitBtn(const TControlLayout& c) { return *(button_ = &Keep<TWebButton>(c.Name, View)); }

TEditControl& TWebForm1::MakeEdit(const TControlLayout& c) { return Keep<TWebEdit>(c.Name, c.Name, View); }

TCheckControl& TWebForm1::MakeCheckBox(const TControlLayout& c) { return Keep<TWebCheck>(c.Name, c.Name, View); }

TMenuItemControl& TWebForm1::MakeMenuItem(const TMenuItemLayout& item) {
    return Keep<TWebMenuItem>(item.Name, item.Name, View);
}

const TControl* TWebForm1::Control(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TControl* TWebForm1::Source(const std::string& name) const {
    const auto it = dragSources_.find(name);
    return it == dragSources_.end() ? nullptr : it->second;
}

void TWebForm1::Click(const std::string& control) {
    if (const TControl* sender = Control(control)) Form->OnClick(sender);
}

bool TWebForm1::DragOver(const std::string& source, int x, int y, TDragState state) {
    const TControl* control = Source(source);
    // Only a drag of the window's own icons reaches the handler.
    return control && Form->OnDragOver(field_, control, x, y, state);
}

void TWebForm1::DragDrop(const std::string& source, int x, int y) {
    if (const TControl* control = Source(source)) Form->OnDragDrop(field_, control, x, y);
}

bool TWebForm1::IconKey(const std::string& icon, TPlacementKey key, bool shift) {
    const TControl* control = Source(icon);
    return control && Form->OnIconKey(control, key, shift);
}

void TWebForm1::IconFocusLost(const std::string& icon) {
    if (const TControl* control = Source(icon)) Form->OnIconFocusLost(control);
}

std::vector<std::uint8_t> TWebForm1::Rgba(const TPicture& picture) {
    std::vector<std::uint8_t> rgba(picture.Pixels.size() * 4);
    for (std::size_t i = 0; i < picture.Pixels.size(); ++i) PutRgba(&rgba[i * 4], picture.Pixels[i]);
    return rgba;
}

std::string TWebForm1::SaveScene() {
    std::string text;
    return Form->OnSaveScene(text) ? text : std::string();
}

std::string TWebForm1::SceneForAddress() const {
    try {
        return WriteScene(Form->CurrentScene());
    } catch (...) {
        return {};  // a text beyond the limits: Ctrl+S says what
    }
}

TWebForm1::TCopiedCells TWebForm1::CopyCells(int col0, int row0, int col1, int row1) const {
    const TCellBlock block = Form->CopyCells(col0, row0, col1, row1);
    return {BlockText(block), BlockHtml(block)};
}

void TWebForm1::RefuseScene(double bytes) {
    // The reader's own message (ReadScene refuses a text by its size before
    // reading any of it), with the file's size.
    if (!(bytes > static_cast<double>(SceneMaxBytes))) return;
    Guarded([&] { CheckSceneSize(static_cast<std::uint64_t>(bytes)); });
}
