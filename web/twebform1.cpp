/*
 * Builds the window's controls over the page and passes the page's events, given by control name,
 * to TForm1. While the form is being built it calls back into the Make methods here, which store
 * each control through Keep and note the sheet, the button and the drawing surfaces. Later events
 * look names up in those maps, and an unknown name is ignored. The form holds references to these
 * controls, so it has to go before they do.
 */
#include "twebform1.h"

#include <utility>

#include "clipboard.h"
#include "errors.h"
#include "look.h"
#include "pictures.h"
#include "scene.h"
#include "tapplication.h"
#include "texts.h"

TWebForm1::TWebForm1(TWebView& view, std::function<double()> nowMs)
    : View(view), Window(view), Ticks(std::move(nowMs), [&view] { view.TicksChanged(); }), Report(view) {
    Window.SetCaption(Unit1Layout().Caption, Unit1Layout().Caption);  // the name alone: all it says
    // Made in the body rather than the initializer list because the Make methods fill owned_,
    // byName_ and surfaces_, which are declared after Form and would not be constructed yet.
    Form = std::make_unique<TForm1>(Window, Ticks, *this);
    for (TWebField* surface : surfaces_)
        if (Form->AcceptsDrops(surface)) field_ = surface;
    // Thrown before Application is given &Report, so a failed construction leaves no pointer to a
    // destroyed member there.
    if (!field_ || !sheet_ || !button_) throw Exception(texts::UnreadableLayout);
    Application.SetTitle(ApplicationTitle);
    Application.SetReportView(&Report);
    Ticks.OnTick = [this] { Form->Timer1.Tick(); };
}

TWebForm1::~TWebForm1() {
    // Members are destroyed in reverse order of declaration, so without this reset owned_ would
    // free the controls while Form still referred to them.
    Form.reset();  // the timer stops
    Application.SetReportView(nullptr);
}

template <class T, class... Args>
T& TWebForm1::Keep(const std::string& name, Args&&... args) {
    // The list holds pointers, so the returned reference stays valid as it grows. A repeated name
    // replaces the entry in byName_, but the earlier control stays owned.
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

// Four bytes a pixel in the picture's order: pixel 2 starts at byte 8, and 0xFF102030 becomes 10
// 20 30 FF.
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

// The negated comparison also returns for NaN, and a file of exactly SceneMaxBytes gets no report.
void TWebForm1::RefuseScene(double bytes) {
    // The reader's own message (ReadScene refuses a text by its size before
    // reading any of it), with the file's size.
    if (!(bytes > static_cast<double>(SceneMaxBytes))) return;
    Guarded([&] { CheckSceneSize(static_cast<std::uint64_t>(bytes)); });
}
