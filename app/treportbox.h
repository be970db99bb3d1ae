// The box of the standard error report: the stop icon, the message and one OK
// button, captioned with the application title. A long message wraps inside a
// box no wider than half the screen, breaking anywhere when it has no space; a
// message taller than the screen scrolls inside the box, so OK stays on screen.
// The whole message can be selected and copied.
#pragma once

#include <QDialog>
#include <QString>

#include "controls.h"

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTextEdit;

class TReportBox : public QDialog {
    Q_OBJECT
public:
    TReportBox(const QString& title, const QString& message, QWidget* owner);

    QString Text() const { return message_; }
    QPushButton* OkButton() const { return ok_; }
    // The message's view: scrolls when the message is taller than the box.
    QTextEdit* TextView() const { return text_; }

    static constexpr char ObjectName[] = "ErrorReport";

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* MakeIcon();
    void SetUpText();
    QDialogButtonBox* MakeButtons();
    void FitToScreen();

    QString message_;
    QTextEdit* text_;
    QPushButton* ok_;
};

// The standard error report on Qt: one TReportBox at a time, modal, owned by
// the active window; the program ends after it when its window was closed
// meanwhile.
class TQtReport : public TReportView {
public:
    void ShowReport(const std::string& title, const std::string& text) override;
};
