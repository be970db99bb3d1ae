// The program's style: Qt's Fusion, with hints that appear after 500 ms.
#pragma once

#include <QProxyStyle>

class TStyle : public QProxyStyle {
public:
    TStyle();
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
