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
#include "layout.h"
#include "sheet.h"
#include "ttimer.h"

// The keys that carry a particle from an icon to the field.
enum class TPlacementKey { Enter, Space, Escape, Left, Right, Up, Down };

// The front end's controls, named as in the layout.
struct TForm1Controls {
    TWindowControl& Window;
    TImageControl& Image1;  // positron icon, drag source
    TImageControl& Image2;  // electron icon, drag source
    TImageControl& Image3;  // the field, 631×279
    TSheetControl& StringGrid1;
    TButtonControl& BitBtn1;
    TEditControl& Edit1;  // force constant k0
    TEditControl& Edit2;  // time step dt, s
    TTickScheduler& Ticks;  // behind Timer1
    TMenuItemControl& Start;
    TMenuItemControl& Stop;
    TMenuItemControl& Clear;
    TCheckControl& drawLocus;        // keep trails
    TCheckControl& ArrowREqualZero;  // allow r == 0
};

class TForm1 {
public:
    // Takes the controls, built from the layout, and writes the sheet's header
    // row. The particle records draw on Image3 and write their rows into
    // StringGrid1 from now on; Form1 points here until the window goes.
    explicit TForm1(const TForm1Controls& controls);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    TWindowControl& Window;
    TImageControl& Image1;
    TImageControl& Image2;
    TImageControl& Image3;
    TSheetControl& StringGrid1;
    TButtonControl& BitBtn1;
    TEditControl& Edit1;
    TEditControl& Edit2;
    TTimer Timer1;
    TMenuItemControl& Start;
    TMenuItemControl& Stop;
    TMenuItemControl& Clear;
    TCheckControl& drawLocus;
    TCheckControl& ArrowREqualZero;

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

    // A default text of the layout as the user sees it: the layout writes its
    // numbers with "."; they show with the decimal symbol in use.
    static std::string DefaultText(const TControlLayout& control);

    static const char* const HeaderTexts[SheetColCount - colX];  // row 0, columns colX to colMass
    static const char CountPrefix[];          // the caption before the count
    // What a caption says after the window's name, for assistive technology to
    // read out when it changes: the particle count, an empty one as 0, with the
    // full table's warning ("粒子数：3").
    static std::string CaptionAnnouncement(const std::string& caption);
    static const char FullWarning[];          // after the count of a full table

private:
    void ShowMarker(bool visible);

    const TControl* carried_ = nullptr;  // the icon whose particle the keyboard carries
    TDropMarker marker_;
    bool keyboardDropped_ = false;  // a keyboard drop has been made: the marker starts there
    int lastDropX_ = 0, lastDropY_ = 0;
};

// The one main window's behaviour; null until it is built and after it is destroyed.
extern TForm1* Form1;
