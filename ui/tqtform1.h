// The main window on Qt: the field, the two particle icons, the sheet, the
// start/stop button, the two input fields, the two options, the step timer's
// ticks and the pop-up menu, built from the layout. What the window does is the
// behaviour's (TForm1, in Form); this class only shows it and passes the events
// on: painting, input, focus and the window manager are its part.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QString>
#include <QWidget>
#include <memory>
#include <string>

#include "tcontrols.h"
#include "timage.h"
#include "tqtticker.h"
#include "tstringgrid.h"
#include "unit1.h"

class TQtForm1 : public QWidget,
                 public TWindowControl,
                 public TControlFactory,
                 public QAbstractNativeEventFilter {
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

    // Scene files. Ctrl+S saves the window's state in a file the user picks,
    // Ctrl+O opens one, and so does a scene file dropped on the window. What
    // goes wrong (a file that cannot be written or read, a text that is not a
    // scene) goes to the standard error report and changes nothing.
    void SaveSceneAs() noexcept;
    void OpenSceneFromDialog() noexcept;
    void OpenSceneFile(const QString& path) noexcept;
    // The file a save or an open last used: where the next dialog starts.
    const QString& LastSceneFile() const { return lastSceneFile_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpWindow();
    void Place(QWidget* widget, const TControlLayout& layout);
    void ConnectAfterBuilding();
    bool PressDefaultButton(bool inSheet);
    void FitOuterSize();
    void QueueFit();
    void LookForFrame(int afterMs);
    QRect FrameGeometry() const;
    static constexpr int FrameLooks = 10;   // after an event of the window manager
    static constexpr int FrameLookMs = 30;
    int fitLooks_ = 0;
    void StayOnScreen();
    bool TakeSceneDrop(QEvent* event);
    QString lastSceneFile_;
    // The sheet to and from a spreadsheet: the selected cells onto the
    // clipboard as tab-separated text and an HTML table; the clipboard's text
    // into the cells from the current one on, as the behaviour takes it.
    void CopySheet() noexcept;
    void PasteIntoSheet() noexcept;
    bool SheetKey(QKeyEvent* event) noexcept;
    TStringGrid* sheet_ = nullptr;

    TBitBtn* defaultButton_ = nullptr;  // the layout's default button, if any
    bool outerSizeFitted_ = false;  // the frame has been taken off once
    bool fitQueued_ = false;  // a look at the frame is on its way
};

// A scene file's text, read whole: throws Exception, naming the file and the
// reason, when it cannot be read or is larger than a scene may be (which is
// known before it is read).
std::string ReadSceneFile(const QString& path);
// Writes a scene's text to a file, all or nothing (the old file stays as it
// was when writing fails); throws Exception naming the file and the reason.
void WriteSceneFile(const QString& path, const std::string& text);
// The scene file a drag carries: one local file named *.torvik, else empty.
QString DraggedSceneFile(const QMimeData* data);

// The decimal symbol of the user's regional settings, for number text.
void ReadDecimalSeparator();
