/*
 * Applies the program's process-wide settings through static calls; QApplication takes ownership
 * of the style object, so nothing here deletes it.
 */
#include "startup.h"

#include <QApplication>
#include <QIcon>

#include "tapplication.h"
#include "tstyle.h"
#include "ttimer.h"

void ConfigureApplication() {
    QApplication::setApplicationName(QStringLiteral("torvik"));  // never a display name
    QApplication::setStyle(new TStyle);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/torvik.xpm")));
    TApplication::SetTitle(QStringLiteral("torvik"));
    TTimer::SetTickFilter(&TApplication::TicksHeld);
}
