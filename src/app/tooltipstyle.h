/*
 * Wraps the application's style to answer one hint itself, the tooltip delay in milliseconds, and
 * passes every other query on to the base style.
 */
#pragma once

#include <QProxyStyle>

namespace pelmora::app {

// Hints appear after half a second.
class ToolTipStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return 500;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace pelmora::app
