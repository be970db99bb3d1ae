// The module's face to the page: what the page and the window must agree on
// (control kinds, drag states, placement keys, the field's drawing
// operations, the sheet's fixed cells, column widths and repaint rate, the
// window's colours and title bar) is named here and read by the page from the
// module, never written out a second time; and the functions the page calls:
// what it builds the window from (layout_export.h) and the window it drives
// (page_window.h).
#include <emscripten/bind.h>

#include "layout_export.h"
#include "look.h"
#include "page_window.h"
#include "scene.h"
#include "sheet.h"

EMSCRIPTEN_BINDINGS(torvik) {
    // Shared with the page by name; embind's enums reach it as objects whose
    // `value` is the number.
    emscripten::enum_<TControlKind>("TControlKind")
        .value("Image", TControlKind::Image)
        .value("Label", TControlKind::Label)
        .value("StringGrid", TControlKind::StringGrid)
        .value("BitBtn", TControlKind::BitBtn)
        .value("Edit", TControlKind::Edit)
        .value("CheckBox", TControlKind::CheckBox);
    emscripten::enum_<TDragState>("TDragState")
        .value("dsDragEnter", TDragState::dsDragEnter)
        .value("dsDragLeave", TDragState::dsDragLeave)
        .value("dsDragMove", TDragState::dsDragMove);
    emscripten::enum_<TPlacementKey>("TPlacementKey")
        .value("Enter", TPlacementKey::Enter)
        .value("Space", TPlacementKey::Space)
        .value("Escape", TPlacementKey::Escape)
        .value("Left", TPlacementKey::Left)
        .value("Right", TPlacementKey::Right)
        .value("Up", TPlacementKey::Up)
        .value("Down", TPlacementKey::Down);
    // frame().fieldDrawing: FieldOpLength numbers an operation, the first a TWebField::TOp.
    emscripten::enum_<TWebField::TOp>("FieldOp")
        .value("DiscardPicture", TWebField::DiscardPicture)
        .value("NewPicture", TWebField::NewPicture)
        .value("CopyIcon", TWebField::CopyIcon);
    emscripten::constant("FieldOpLength", TWebField::OpLength);
    emscripten::constant("SheetFixedCols", SheetFixedCols);
    emscripten::constant("SheetFixedRows", SheetFixedRows);
    emscripten::constant("SheetBorderGrip", SheetBorderGrip);
    emscripten::constant("SheetMinColWidth", SheetMinColWidth);
    emscripten::constant("SheetTextInset", SheetTextInset);
    emscripten::constant("TitleBarHeight", TitleBarHeight);
    emscripten::constant("WindowColor", CssColor(WindowColor));
    emscripten::constant("FieldColor", CssColor(FieldColor));
    emscripten::constant("PageColor", CssColor(PageColor));
    emscripten::constant("DropMarkerOpacity", DropMarkerOpacity);
    emscripten::constant("DropMarkerColor", CssColor(DropMarkerColor));
    emscripten::constant("DropMarkerLine", std::string(CssLineStyle(DropMarkerLine)));
    emscripten::constant("SheetFrameMs", SheetFrameMs);
    emscripten::constant("NoTick", TWebTicker::NoTick);
    emscripten::constant("ApplicationIcon", std::string(ApplicationIcon));
    emscripten::constant("SceneMaxBytes", static_cast<double>(SceneMaxBytes));

    emscripten::function("layout", &page::Layout);
    emscripten::function("texts", &page::Texts);
    emscripten::function("picture", &page::Picture);
    emscripten::function("homeScreenIcon", &page::HomeScreenIcon);
    emscripten::function("glyph", &page::Glyph);
    emscripten::function("fieldIcon", &page::FieldIcon);
    emscripten::function("glyphIndex", &page::GlyphIndex);
    emscripten::function("open", &page::Open);
    emscripten::function("setDecimalSeparator", &page::SetSeparator);
    emscripten::function("click", &page::Click);
    emscripten::function("dragOver", &page::DragOver);
    emscripten::function("dragDrop", &page::DragDrop);
    emscripten::function("iconKey", &page::IconKey);
    emscripten::function("iconFocusLost", &page::IconFocusLost);
    emscripten::function("running", &page::Running);
    emscripten::function("fieldDescription", &page::FieldDescription);
    emscripten::function("pump", &page::Pump);
    emscripten::function("nextTickDue", &page::NextTickDue);
    emscripten::function("nextTickWake", &page::NextTickWake);
    emscripten::function("tickCount", &page::TickCount);
    emscripten::function("enterPressesButton", &page::EnterPressesButton);
    emscripten::function("userPressed", &page::UserPressed);
    emscripten::function("userReleased", &page::UserReleased);
    emscripten::function("reportClosed", &page::ReportClosed);
    emscripten::function("reportOpen", &page::ReportOpen);
    emscripten::function("caption", &page::Caption);
    emscripten::function("hintFor", &page::HintFor);
    emscripten::function("reportCopyText", &page::ReportCopyText);
    emscripten::function("fittedLetterSpacing", &FittedLetterSpacing);
    emscripten::function("sheetFixedCell", &SheetFixedCell);
    emscripten::function("sheetFittedColWidth", &SheetFittedColWidth);
    emscripten::function("cellEditable", &page::CellEditable);
    emscripten::function("editCell", &page::EditCell);
    emscripten::function("cell", &page::Cell);
    emscripten::function("frame", &page::Frame);
    emscripten::function("fieldPixels", &page::FieldPixels);
    emscripten::function("sheetTexts", &page::SheetTexts);
    emscripten::function("sceneText", &page::SceneText);
    emscripten::function("addressScene", &page::AddressScene);
    emscripten::function("openScene", &page::OpenScene);
    emscripten::function("refuseScene", &page::RefuseScene);
    emscripten::function("copyCells", &page::CopyCells);
    emscripten::function("pasteCells", &page::PasteCells);
}
