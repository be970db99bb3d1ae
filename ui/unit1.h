// The main window: the field, the two particle icons, the sheet, the start/stop
// button, the two input fields, the two options, the step timer and the pop-up
// menu, with the handlers that make up the program.
#pragma once

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>

#include "extended.h"
#include "tcontrols.h"
#include "timage.h"
#include "tstringgrid.h"
#include "ttimer.h"

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the window from its layout and writes the sheet's header row.
    // Throws Exception when the layout cannot be read.
    explicit TForm1(QWidget* owner = nullptr);
    ~TForm1() override;

    TImage* Image1;  // positron icon, drag source
    TImage* Image2;  // electron icon, drag source
    TImage* Image3;  // the field, 631×279
    TStringGrid* StringGrid1;
    TBitBtn* BitBtn1;
    QLabel* Label1;
    QLabel* Label2;
    QLineEdit* Edit1;  // force constant k0
    QLineEdit* Edit2;  // time step dt, s
    TTimer* Timer1;
    QMenu* PopupControll;
    QAction* Start;
    QAction* Stop;
    QAction* Clear;
    QAction* border;
    TCheckBox* drawLocus;        // keep trails
    TCheckBox* ArrowREqualZero;  // allow r == 0

    void BitBtn1Click(QObject* Sender);
    void Image3DragDrop(QObject* Sender, QObject* Source, int X, int Y);
    void Image3DragOver(QObject* Sender, QObject* Source, int X, int Y, TDragState State, bool& Accept);
    void Timer1Timer(QObject* Sender);
    void ClearClick(QObject* Sender);
    void CalcForce(const Extended& k0, const Extended& qi, const Extended& qj, const Extended& dx,
                   const Extended& dy, Extended& Fx, Extended& Fy);

    // The window's caption: the title bar's text.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ReadLayout();
    void FitOuterSize();

    static constexpr int FramePollMs = 20;
    static constexpr int FrameWaitMs = 3000;
    QSize layoutSize_;               // outer size of the window in the layout
    QElapsedTimer outerSizeWatch_;   // since the first show
};

// The one main window; null until it is built and after it is destroyed.
extern TForm1* Form1;

// The decimal separator of the user's regional settings.
void ReadDecimalSeparator();
