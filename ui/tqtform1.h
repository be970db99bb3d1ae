// The main window on Qt: the field, the two particle icons, the sheet, the
// start/stop button, the two input fields, the two options, the step timer's
// ticks and the pop-up menu, built from the layout. What the window does is the
// behaviour's (TForm1, in Form); this class only shows it and passes the events
// on: painting, input, focus and the window manager are its part.
#pragma once

#include <QLabel>
#include <QMenu>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "tcontrols.h"
#include "tframefit.h"
#include "timage.h"
#include "tqtticker.h"
#include "tscenefiles.h"
#include "tstringgrid.h"
#include "unit1.h"

class TQtForm1 : public QWidget, public TWindowControl, public TControlFactory {
    Q_OBJECT
public:
    // Builds the window from its layout and its behaviour, which has each
    // control made here by its kind and writes the sheet's header row. Throws
    // Exception when the layout cannot be read.
    explicit TQtForm1(QWidget* owner = nullptr);
    ~TQtForm1() override;

    // The window's behaviour, and its step timer's ticks.
    TQtTicker* Ticks;
    QMenu* PopupMenu;  // the layout's pop-up menu
    std::unique_ptr<TForm1> Form;

    // The window's caption: the title bar's text.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const std::string& caption, const std::string& announcement) override;

    // TControlFactory: a widget of each kind, named, placed and set up as the
    // layout says.
    TImageControl& MakeImage(const TControlLayout& layout) override;
    void MakeLabel(const TControlLayout& layout) override;
    TSheetControl& MakeStringGrid(const TControlLayout& layout) override;
    TButtonControl& MakeBitBtn(const TControlLayout& layout) override;
    TEditControl& MakeEdit(const TControlLayout& layout) override;
    TCheckControl& MakeCheckBox(const TControlLayout& layout) override;
    TMenuItemControl& MakeMenuItem(const TMenuItemLayout& layout) override;

    // Scene files (TSceneFiles). Ctrl+S saves the window's state in a file
    // the user picks, Ctrl+O opens one, and so does a scene file dropped on
    // the window. What goes wrong (a file that cannot be written or read, a
    // text that is not a scene) goes to the standard error report and changes
    // nothing.
    void SaveSceneAs() noexcept { sceneFiles_.SaveAs(*Form); }
    void OpenSceneFromDialog() noexcept { sceneFiles_.OpenFromDialog(*Form); }
    void OpenSceneFile(const QString& path) noexcept { sceneFiles_.Open(*Form, path); }
    // The file a save or an open last used: where the next dialog starts.
    const QString& LastSceneFile() const { return sceneFiles_.Last(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpWindow();
    void Place(QWidget* widget, const TControlLayout& layout);
    void ConnectAfterBuilding();
    void NameLabelledControls();
    void OrderTabs();
    void TakeDropsOnTheField();
    void ConnectSceneKeys();
    bool PressDefaultButton(bool inSheet);
    bool TakeSceneDrop(QEvent* event);

    TFrameFit frameFit_{*this};
    TSceneFiles sceneFiles_{*this};
    TStringGrid* sheet_ = nullptr;      // for its keys that reach the window (tsheetclipboard.h)
    TBitBtn* defaultButton_ = nullptr;  // the layout's default button, if any
};

// The decimal symbol of the user's regional settings, for number text.
void ReadDecimalSeparator();
