#pragma once

#include "ui/controlnames.h"

#include <QMenu>
#include <QObject>
#include <QWidget>
#include <QtGlobal>

// The controls' objectNames, as the windows set them.
namespace names = pelmora::ui::names;

// A window's control found by its objectName, as window automation finds it:
// the tests drive the windows through their controls, not their members. The
// windows own each other and share some names, so a control in another
// window (a menu aside, which is a window of its own) is passed over. Ends
// the test run when there is none, naming it.
template <typename Control> Control *control(const QObject &window, const char *objectName)
{
    const auto found = window.findChildren<Control *>(QLatin1String(objectName));
    for (Control *candidate : found) {
        const auto *widget = qobject_cast<const QWidget *>(candidate);
        if (!widget || qobject_cast<const QMenu *>(widget) || widget->window() == &window)
            return candidate;
    }
    qFatal("%s has no control %s", qPrintable(window.objectName()), objectName);
    return nullptr;
}
