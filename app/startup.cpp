#include "startup.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

#include "tapplication.h"
#include "timage.h"
#include "treportbox.h"
#include "tstyle.h"

void ConfigureApplication() {
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));  // never a display name
    QApplication::setStyle(new TStyle);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(PictureImage(ApplicationIcon))));
    Application.SetTitle(ApplicationTitle);
    static TQtReport report;
    Application.SetReportView(&report);

    // The window is Japanese whatever the user's language: so are the texts
    // Qt draws itself (the input fields' context menu, the report's button).
    // Without the translations installed they stay English.
    static QTranslator qtTexts;
    if (qtTexts.isEmpty() &&
        qtTexts.load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
}
