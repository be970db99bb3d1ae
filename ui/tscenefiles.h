// Scene files on the desktop: Ctrl+S saves the window's state in a file the
// user picks, Ctrl+O opens one, and so does a scene file dropped on the
// window. What goes wrong (a file that cannot be written or read, a text that
// is not a scene) goes to the standard error report and changes nothing. The
// scene's text itself is the behaviour's (TForm1, form/scene.h); this unit
// only moves it between the window and files.
#pragma once

#include <QString>
#include <string>

class QEvent;
class QMimeData;
class QWidget;
class TForm1;

// A scene file's text, read whole: throws Exception, naming the file and the
// reason, when it cannot be read or is larger than a scene may be (which is
// known before it is read).
std::string ReadSceneFile(const QString& path);
// Writes a scene's text to a file, all or nothing (the old file stays as it
// was when writing fails); throws Exception naming the file and the reason.
void WriteSceneFile(const QString& path, const std::string& text);
// The scene file a drag carries: one local file named *.torvik, else empty.
QString DraggedSceneFile(const QMimeData* data);

// A drag of one scene file (a QDragEnterEvent, QDragMoveEvent or QDropEvent)
// is accepted as a copy and the result is true; at the drop, `dropped` is the
// file, for the window to open once the drop is over, so that a report does
// not stand in the drag. Any other drag is left as it is: false.
bool TakeSceneDrag(QEvent* event, QString& dropped);

// The window's scene files through Qt's file dialogs, owned by `window`,
// each starting where the last save or open was (the home folder at first).
// Nothing here throws: every step runs guarded.
class TSceneFiles {
public:
    explicit TSceneFiles(QWidget& window) : window_(window) {}

    // The scene as it is at the press, saved where the user says.
    void SaveAs(TForm1& form) noexcept;
    // The scene file the user picks, opened in the window's place.
    void OpenFromDialog(TForm1& form) noexcept;
    void Open(TForm1& form, const QString& path) noexcept;
    // The file a save or an open last used: where the next dialog starts.
    const QString& Last() const { return last_; }

private:
    QWidget& window_;
    QString last_;
};
