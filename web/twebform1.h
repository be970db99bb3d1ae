// The main window in a browser page: the same behaviour as on the desktop
// (TForm1, with its step timer and the application's report rules), its
// controls implemented over the page (TWebView, twebcontrols.h). The page
// draws what these hold and passes the user's input on; every decision is
// TForm1's.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "controls.h"
#include "layout.h"
#include "pictures.h"
#include "twebcontrols.h"
#include "twebticker.h"
#include "twebview.h"
#include "unit1.h"

class TWebForm1 final : public TControlFactory {
public:
    // Builds the window's controls from the layout over `view` and the
    // behaviour on them; the application's title and report go to the page.
    // `nowMs` is the page's clock.
    TWebForm1(TWebView& view, std::function<double()> nowMs);
    ~TWebForm1();
    TWebForm1(const TWebForm1&) = delete;
    TWebForm1& operator=(const TWebForm1&) = delete;

    // The page's events, by control name as the layout gives them.
    void Click(const std::string& control);  // a button or a menu item
    // A drag of `source` over the field, and its drop there.
    bool DragOver(const std::string& source, int x, int y, TDragState state);
    void DragDrop(const std::string& source, int x, int y);
    double Pump() { return Ticks.Pump(); }
    // A key on a focused icon (placing from the keyboard): true when it was used.
    bool IconKey(const std::string& icon, TPlacementKey key, bool shift);
    void IconFocusLost(const std::string& icon);
    bool EnterPressesButton(bool inSheet) const { return Form->EnterPressesButton(inSheet); }

    // Scenes (form/scene.h). The window's state as a scene's text to save,
    // or "" after the report (a text beyond the limits).
    std::string SaveScene();
    // The same text for the page's address, never with a report: "" when the
    // state cannot be written as a scene (the address then holds none).
    std::string SceneForAddress() const;
    // A scene's text (a link's, a file's bytes) opened in the window's place;
    // a bad one gets the report and changes nothing.
    void OpenScene(std::string_view text) { Form->OnOpenScene(text); }
    // A file of `bytes` bytes, too large to be a scene: the report, as the
    // reader gives it, without reading the file.
    void RefuseScene(double bytes);

    // The sheet to and from a spreadsheet (form/clipboard.h). The cells of
    // the range between two corners (in either order, held within the sheet)
    // as the clipboard takes them, with the texts the sheet holds: a
    // spreadsheet's tab-separated text and an HTML table.
    struct TCopiedCells {
        std::string Text, Html;
    };
    TCopiedCells CopyCells(int col0, int row0, int col1, int row1) const;
    // Tab-separated text pasted into a selection starting at (col0, row0),
    // from where PasteOrigin says, as typed; refused whole with the report
    // where the window refuses it.
    void PasteCells(int col0, int row0, std::string_view text) {
        const TCellPlace at = PasteOrigin(col0, row0);
        Form->OnPasteCells(at.col, at.row, text);
    }

    // A picture as RGBA bytes, as a canvas takes them.
    static std::vector<std::uint8_t> Rgba(const TPicture& picture);

    // The controls the page draws from, by their kind: the field the
    // particles are dropped on and drawn in, the sheet, the button.
    TWebField& Field() const { return *field_; }
    TWebSheet& Sheet() const { return *sheet_; }
    TWebButton& Button() const { return *button_; }
    // A control by its name in the layout, or null.
    const TControl* Control(const std::string& name) const;

    TWebView& View;
    TWebWindow Window;
    TWebTicker Ticks;
    TWebReport Report;
    std::unique_ptr<TForm1> Form;

    // TControlFactory: each control over the page, by the layout's name.
    TImageControl& MakeImage(const TControlLayout& layout) override;
    void MakeLabel(const TControlLayout&) override {}  // the page shows labels by itself
    TSheetControl& MakeStringGrid(const TControlLayout& layout) override;
    TButtonControl& MakeBitBtn(const TControlLayout& layout) override;
    TEditControl& MakeEdit(const TControlLayout& layout) override;
    TCheckControl& MakeCheckBox(const TControlLayout& layout) override;
    TMenuItemControl& MakeMenuItem(const TMenuItemLayout& layout) override;

private:
    template <class T, class... Args>
    T& Keep(const std::string& name, Args&&... args);
    // The control a drag came from: one of the window's drag sources, or null
    // for anything dragged in from elsewhere.
    const TControl* Source(const std::string& name) const;

    std::vector<std::shared_ptr<TControl>> owned_;
    std::map<std::string, TControl*> byName_;
    std::map<std::string, TControl*> dragSources_;
    std::vector<TWebField*> surfaces_;  // the images without a picture
    TWebField* field_ = nullptr;
    TWebSheet* sheet_ = nullptr;
    TWebButton* button_ = nullptr;
};
