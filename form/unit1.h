// The main window's behaviour, free of any toolkit: its controls as the
// handlers see them, and the handlers that make up the program — placing
// particles by drag and drop, starting and stopping the run, the step at every
// tick, clearing — with the caption counter, the sheet's header row and the
// rules for Enter. A front end builds the window's widgets from the layout,
// hands them over as the controls below and calls the On… entry points from its
// events; it keeps no rule of its own.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "extended.h"
#include "clipboard.h"
#include "layout.h"
#include "scene.h"
#include "sheet.h"
#include "ttimer.h"

// The keys that carry a particle from an icon to the field.
enum class TPlacementKey { Enter, Space, Escape, Left, Right, Up, Down };

// The window's controls that the behaviour works with, named as in the layout
// (the window and the step timer's ticks are the front end's own), each with
// the interface the behaviour sees and its role. A front end makes controls by
// their kind in the layout (TControlFactory); TForm1 takes those named here.
// Adding a control: the layout (resources/unit1.json), a line here and the
// handler that uses it.
#define TFORM1_CONTROLS(X)                                               \
    X(TImageControl, Image1)          /* positron icon, drag source */    \
    X(TImageControl, Image2)          /* electron icon, drag source */    \
    X(TImageControl, Image3)          /* the field, 631×279 */            \
    X(TSheetControl, StringGrid1)     /* the particle sheet */            \
    X(TButtonControl, BitBtn1)        /* start/stop */                    \
    X(TEditControl, Edit1)            /* force constant k0 */             \
    X(TEditControl, Edit2)            /* time step dt, s */               \
    X(TMenuItemControl, Start)        /* the menu's start */              \
    X(TMenuItemControl, Stop)         /* the menu's stop */               \
    X(TMenuItemControl, Clear)        /* the menu's clear */              \
    X(TCheckControl, drawLocus)       /* keep trails */                   \
    X(TCheckControl, ArrowREqualZero) /* allow r == 0 */

// What a front end makes for each kind of control the layout has, placed and
// set up as the layout says. Controls the behaviour does not use (labels, the
// menu's separator) are made all the same; a kind without an interface
// returns nothing.
class TControlFactory {
public:
    virtual TImageControl& MakeImage(const TControlLayout& layout) = 0;
    virtual void MakeLabel(const TControlLayout& layout) = 0;
    virtual TSheetControl& MakeStringGrid(const TControlLayout& layout) = 0;
    virtual TButtonControl& MakeBitBtn(const TControlLayout& layout) = 0;
    virtual TEditControl& MakeEdit(const TControlLayout& layout) = 0;
    virtual TCheckControl& MakeCheckBox(const TControlLayout& layout) = 0;
    virtual TMenuItemControl& MakeMenuItem(const TMenuItemLayout& layout) = 0;  // separators too

protected:
    ~TControlFactory() = default;
};

// The controls of the table, as a front end made them.
struct TForm1Controls {
#define TORVIK_CONTROL_POINTER(Type, Name) Type* Name = nullptr;
    TFORM1_CONTROLS(TORVIK_CONTROL_POINTER)
#undef TORVIK_CONTROL_POINTER
};

// Makes every control of the layout, in its order, then the menu's items,
// through the factory, and keeps those of the table. One the layout does not
// have, or has as another kind, stays null: TForm1 then throws Exception.
TForm1Controls MakeControls(TControlFactory& factory);

class TForm1 {
public:
    // Has the front end make the window's controls from the layout, takes
    // those of the table, and writes the sheet's header row. Form1 points here
    // until the window goes.
    TForm1(TWindowControl& window, TTickScheduler& ticks, TControlFactory& factory);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    TWindowControl& Window;
#define TORVIK_CONTROL_MEMBER(Type, Name) Type& Name;
    TFORM1_CONTROLS(TORVIK_CONTROL_MEMBER)
#undef TORVIK_CONTROL_MEMBER
    TTimer Timer1;

    // The handlers, as the program defines them; they throw what they raise.
    void BitBtn1Click(const TControl* Sender);
    void Image3DragDrop(const TControl* Sender, const TControl* Source, int X, int Y);
    void Image3DragOver(const TControl* Sender, const TControl* Source, int X, int Y, TDragState State,
                        bool& Accept);
    void Timer1Timer(const TControl* Sender);
    void ClearClick(const TControl* Sender);
    // The force law as the window's operation. The step (model/, which knows
    // no window) calls the same law, ::CalcForce, directly.
    void CalcForce(const Extended& k0, const Extended& qi, const Extended& qj, const Extended& dx,
                   const Extended& dy, Extended& Fx, Extended& Fy);

    // Where the front ends' events come in: each runs its handler and hands
    // anything it throws to the standard error report. A tick is dropped while
    // the report holds the ticks back.
    void OnBitBtn1Click(const TControl* sender) noexcept;
    void OnClearClick(const TControl* sender) noexcept;
    bool OnImage3DragOver(const TControl* source, int x, int y, TDragState state) noexcept;  // accepted?
    void OnImage3DragDrop(const TControl* source, int x, int y) noexcept;
    void OnTimer1Tick() noexcept;

    // The same for any control, as a front end that knows its controls only
    // by kind passes the events on: the control's handler runs, if it has one.
    void OnClick(const TControl* sender) noexcept;  // a button or a menu item
    bool AcceptsDrops(const TControl* target) const noexcept;  // it has a drag handler
    bool OnDragOver(const TControl* target, const TControl* source, int x, int y,
                    TDragState state) noexcept;  // accepted?
    void OnDragDrop(const TControl* target, const TControl* source, int x, int y) noexcept;

    // Whether Enter without Shift, Ctrl or Alt presses BitBtn1: from every
    // control but the sheet, which keeps Enter for its own editing; right after
    // an error report, while the run goes on, from the sheet too (a person who
    // has just closed a report that comes at every tick stops the run with the
    // key that closed it). The front end then presses its button.
    bool EnterPressesButton(bool inSheet) const noexcept;

    // Placing a particle from the keyboard. On an icon with the focus, Enter
    // or Space picks its particle up and shows the drop marker on the field:
    // at the field's centre the first time, then where the last keyboard drop
    // went. The arrows move it by 1 px, by 10 with Shift, within the places a
    // drop can reach; Enter drops it there as a drop of the icon does
    // (Image3DragOver, then Image3DragDrop); Escape puts it back, as does the
    // focus leaving the icon. True when the key was used.
    bool OnIconKey(const TControl* icon, TPlacementKey key, bool shift) noexcept;
    void OnIconFocusLost(const TControl* icon) noexcept;
    const TDropMarker& DropMarker() const { return marker_; }
    static constexpr int MarkerStep = 1;       // px
    static constexpr int MarkerShiftStep = 10;  // px

    // The order in which Tab visits the controls: the layout's, then the two
    // icons, which take the focus for placing from the keyboard.
    static std::vector<std::string> TabOrder();

    // The field in words, for assistive technology: each placed particle with
    // its kind and the pixel its icon is drawn at ("粒子1 陽電子 x=100 y=50").
    std::string FieldDescription() const;

    // Scenes: the window's state as a scene, and a scene opened in its place.
    // Opening stops a run first, as the button would, then shows the scene as
    // if it had been placed by hand: the particles on the field, their rows,
    // the count in the caption, k0, dt and the check boxes. A scene that
    // breaks a limit changes nothing.
    TScene CurrentScene() const;
    void OpenScene(const TScene& scene);
    // The same for a front end: the scene's text, or a text read as one; what
    // they throw (a scene that cannot be written or read) goes to the report.
    bool OnSaveScene(std::string& text) noexcept;  // false after a report
    void OnOpenScene(std::string_view text) noexcept;

    // The sheet to and from a spreadsheet. The texts of the cells of the
    // range between two corners (in either order, held within the sheet), as
    // the sheet shows them.
    TCellBlock CopyCells(int col0, int row0, int col1, int row1) const;
    // Pastes tab-separated text, as a spreadsheet puts it on the clipboard,
    // into the cells from (col, row) on, each cell taking its text as if it
    // had been typed, while the sheet takes typing. A block that would reach a
    // cell that cannot be edited, or a row below the particles', is refused
    // whole with a report that names the first such cell.
    void PasteCells(int col, int row, std::string_view text);
    void OnPasteCells(int col, int row, std::string_view text) noexcept;
    // Whether Ctrl+A, Ctrl+C and Ctrl+V are the sheet's though the focus is
    // elsewhere in the window, on a control that has no use for them (the
    // button, a check box, an icon): while a run locks the sheet, which then
    // cannot hold the focus, so that what it shows can still be selected and
    // copied. Otherwise they are the sheet's with the focus on it and no cell
    // being edited.
    bool SheetKeysFromWindow() const noexcept;

    // A default text of the layout as the user sees it: the layout writes its
    // numbers with "."; they show with the decimal symbol in use.
    static std::string DefaultText(const TControlLayout& control);

    // The caption with particles placed, before their count: the window's
    // name (the layout's caption), " - " and "粒子数：".
    static std::string CountPrefix();

    // What the caption with `count` particles placed says after the window's
    // name, for assistive technology to read out when it changes: the count,
    // with the full table's warning ("粒子数：3"). The caption shows no count
    // for none (after Clear), which is read out as 0.
    static std::string CaptionAnnouncement(int count);

private:
    explicit TForm1(TWindowControl& window, TTickScheduler& ticks, const TForm1Controls& controls);

    void ShowMarker(bool visible);
    // The caption with `count` (> 0) particles placed.
    void ShowCount(int count);

    const TControl* carried_ = nullptr;  // the icon whose particle the keyboard carries
    TDropMarker marker_;
    bool keyboardDropped_ = false;  // a keyboard drop has been made: the marker starts there
    int lastDropX_ = 0, lastDropY_ = 0;
};

// The one main window's behaviour; null until it is built and after it is destroyed.
extern TForm1* Form1;
