/*
 * Overrides two tooltip delays and leaves all other styling to Fusion.
 */
#include "tstyle.h"

#include <QStyleFactory>

TStyle::TStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

int TStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                      QStyleHintReturn* returnData) const {
    if (hint == SH_ToolTip_WakeUpDelay) return 500;
    // No grace period: the next control's hint waits the full 500 ms again.
    if (hint == SH_ToolTip_FallAsleepDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
