// The main window with its widgets reachable by the layout's names, for the
// tests and the benchmarks: the window itself knows its controls only by kind.
#pragma once

#include <QLabel>
#include <QMenu>

#include "tcontrols.h"
#include "timage.h"
#include "tqtform1.h"
#include "tstringgrid.h"

class TNamedForm1 : public TQtForm1 {
public:
    using TQtForm1::TQtForm1;

    template <class T>
    T* Named(const char* name) const {
        return findChild<T*>(QString::fromUtf8(name));
    }

    TImage* Image1 = Named<TImage>("Image1");  // positron icon
    TImage* Image2 = Named<TImage>("Image2");  // electron icon
    TImage* Image3 = Named<TImage>("Image3");  // the field
    TStringGrid* StringGrid1 = Named<TStringGrid>("StringGrid1");
    TBitBtn* BitBtn1 = Named<TBitBtn>("BitBtn1");
    QLabel* Label1 = Named<QLabel>("Label1");
    QLabel* Label2 = Named<QLabel>("Label2");
    TEdit* Edit1 = Named<TEdit>("Edit1");  // k0
    TEdit* Edit2 = Named<TEdit>("Edit2");  // dt
    QMenu* PopupControll = PopupMenu;
    TMenuItem* Start = Named<TMenuItem>("Start");
    TMenuItem* Stop = Named<TMenuItem>("Stop");
    TMenuItem* Clear = Named<TMenuItem>("Clear");
    TMenuItem* border = Named<TMenuItem>("border");
    TCheckBox* drawLocus = Named<TCheckBox>("drawLocus");
    TCheckBox* ArrowREqualZero = Named<TCheckBox>("ArrowREqualZero");
    TTimer* Timer1 = &Form->Timer1;
};
