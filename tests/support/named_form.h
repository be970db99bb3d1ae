// The main window with its widgets reachable by the layout's names, for the
// tests and the benchmarks: the window itself knows its controls only by kind.
#pragma once

#include <QLabel>
#include <QMenu>

#include "tcontrols.h"
#include "timage.h"
#include "tqtform1.h"
#include "tstringgrid.h"
#include "unit1.h"

// The widget the window makes for a control of the behaviour's table, by the
// interface the behaviour sees it through.
template <class Interface>
struct QtControlFor;
template <> struct QtControlFor<TImageControl> { using Type = TImage; };
template <> struct QtControlFor<TSheetControl> { using Type = TStringGrid; };
template <> struct QtControlFor<TButtonControl> { using Type = TBitBtn; };
template <> struct QtControlFor<TEditControl> { using Type = TEdit; };
template <> struct QtControlFor<TCheckControl> { using Type = TCheckBox; };
template <> struct QtControlFor<TMenuItemControl> { using Type = TMenuItem; };
template <class Interface>
using QtControlOf = typename QtControlFor<Interface>::Type;

class TNamedForm1 : public TQtForm1 {
public:
    using TQtForm1::TQtForm1;

    template <class T>
    T* Named(const char* name) const {
        return findChild<T*>(QString::fromUtf8(name));
    }

    // Every control of the behaviour's table (TFORM1_CONTROLS), under its name
    // in the layout, as the widget the window made for it.
#define TORVIK_NAMED_CONTROL(Interface, Name) QtControlOf<Interface>* Name = Named<QtControlOf<Interface>>(#Name);
    TFORM1_CONTROLS(TORVIK_NAMED_CONTROL)
#undef TORVIK_NAMED_CONTROL
    // The layout's controls that the behaviour has no use for.
    QLabel* Label1 = Named<QLabel>("Label1");
    QLabel* Label2 = Named<QLabel>("Label2");
    TMenuItem* border = Named<TMenuItem>("border");  // the menu's separator
    QMenu* PopupControll = PopupMenu;
    TTimer* Timer1 = &Form->Timer1;
};
