/*
 * Passes the page's calls on to the one window, and to the application object for reports and
 * presses. Open has to run first, since the functions that use the window follow its pointer
 * without a check. A change in the window reaches the page as a request to repaint. Frame then
 * gives the versions and the drawing operations, while FieldPixels and SheetTexts give the full
 * contents.
 */
#include "page_window.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "numbertext.h"
#include "tapplication.h"
#include "tjsview.h"

using emscripten::val;

namespace {

// Declared before Window so that it is destroyed after it: the window is built on a reference to
// this view.
std::unique_ptr<TJsView> View;
std::unique_ptr<TWebForm1> Window;

}  // namespace

namespace page {

void Open(val view, const std::string& decimalSeparator) {
    SetDecimalSeparator(decimalSeparator);
    // The old window goes before its view does, because the assignment to View destroys the view
    // that window was built on. On the first call there is nothing to reset.
    Window.reset();
    View = std::make_unique<TJsView>(std::move(view));
    Window = std::make_unique<TWebForm1>(*View, [] { return emscripten_get_now(); });
}

void SetSeparator(const std::string& decimalSeparator) { SetDecimalSeparator(decimalSeparator); }

void Click(const std::string& control) { Window->Click(control); }
bool DragOver(const std::string& source, int x, int y, TDragState state) {
    return Window->DragOver(source, x, y, state);
}
void DragDrop(const std::string& source, int x, int y) { Window->DragDrop(source, x, y); }
bool IconKey(const std::string& icon, TPlacementKey key, bool shift) { return Window->IconKey(icon, key, shift); }
void IconFocusLost(const std::string& icon) { Window->IconFocusLost(icon); }
bool EnterPressesButton(bool inSheet) { return Window->EnterPressesButton(inSheet); }
void UserPressed() { Application.UserPressed(); }
void UserReleased() { Application.UserReleased(); }
void ReportClosed() { Application.ReportClosed(); }

double Pump() { return Window->Pump(); }
double NextTickDue() { return Window->Ticks.NextDue(); }
double NextTickWake() { return Window->Ticks.NextWake(); }
// A double holds whole numbers exactly up to 2^53, and the page gets it as an ordinary JavaScript
// number.
double TickCount() { return static_cast<double>(Window->Ticks.TickCount()); }

bool Running() { return Window->Button().Running(); }
std::string FieldDescription() { return Window->Form->FieldDescription(); }
bool ReportOpen() { return Application.ReportOpen(); }
std::string Caption() { return Window->Window.Caption(); }
std::string HintFor(const std::string& control) { return Unit1Layout().HintFor(control); }
std::string ReportCopyText(const std::string& message, const std::string& selection) {
    return TApplication::ReportCopyText(message, selection);
}

bool CellEditable(int col, int row) { return Window->Sheet().Editable(col, row); }
bool EditCell(int col, int row, const std::string& text) { return Window->Sheet().Edit(col, row, text); }
std::string Cell(int col, int row) { return Window->Sheet().Cells(col, row); }

std::string SceneText() { return Window->SaveScene(); }
std::string AddressScene() { return Window->SceneForAddress(); }
void OpenScene(const std::string& text) { Window->OpenScene(text); }
void RefuseScene(double bytes) { Window->RefuseScene(bytes); }

val CopyCells(int col0, int row0, int col1, int row1) {
    const TWebForm1::TCopiedCells copied = Window->CopyCells(col0, row0, col1, row1);
    val out = val::object();
    out.set("text", copied.Text);
    out.set("html", copied.Html);
    return out;
}
void PasteCells(int col, int row, const std::string& text) { Window->PasteCells(col, row, text); }

val Frame() {
    // Lets the view ask for a frame again. Without this, Invalidate would return early after its
    // first request and later changes would not reach the page.
    View->Painted();
    const TWebField& field = Window->Field();
    const TWebSheet& sheet = Window->Sheet();
    val frame = val::object();
    frame.set("fieldVersion", field.Version());
    frame.set("hasPicture", field.HasPicture());
    // When true, the drawing list below was dropped as too long, and only the pixels tell what the
    // field shows. Read before Painted resets it.
    frame.set("fieldRepaint", field.Repaint());
    const std::vector<std::int32_t>& drawing = field.Drawing();
    // The slice copies the numbers out of the vector, which the next statement empties; a bare
    // view would be left on cleared storage.
    frame.set("fieldDrawing", val(emscripten::typed_memory_view(drawing.size(), drawing.data())).call<val>("slice"));
    Window->Field().Painted();
    const TDropMarker& marker = field.DropMarker();
    val shown = val::object();
    shown.set("visible", marker.Visible);
    shown.set("x", marker.X);
    shown.set("y", marker.Y);
    shown.set("icon", static_cast<int>(marker.Icon));
    frame.set("marker", shown);
    frame.set("sheetVersion", sheet.Version());
    frame.set("rowCount", sheet.RowCount());
    return frame;
}

val FieldPixels() {
    // Not copied, unlike the drawing list: a field of 631×279 would take 704196 bytes.
    const std::vector<std::uint8_t>& rgba = Window->Field().Rgba();
    return val(emscripten::typed_memory_view(rgba.size(), rgba.data()));
}

val SheetTexts() {
    const TWebSheet& sheet = Window->Sheet();
    val rows = val::array();
    for (int r = 0; r < sheet.RowCount(); ++r) {
        val row = val::array();
        // The result is indexed by row and then column, while Cells takes the column first. A cell
        // without text arrives as an empty string.
        for (int c = 0; c < sheet.ColCount(); ++c) row.call<void>("push", sheet.Cells(c, r));
        rows.call<void>("push", row);
    }
    return rows;
}

}  // namespace page
