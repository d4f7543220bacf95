#pragma once

#include "web/boxes.h"

#include <QMessageBox>
#include <QStringList>

// What a box showed, or would have shown: the one record both box answerers
// keep (boxanswers.h answers the program's boxes before they show,
// modalanswerer.h answers shown ones).
struct SeenBox
{
    QString name;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::WindowModality modality = Qt::NonModal;
    // The whole request, where the box was asked for and never built.
    pelmora::web::BoxRequest request;
};

// Each box as "name: text", for a failed comparison's message.
inline QStringList textsOf(const QList<SeenBox> &seen)
{
    QStringList out;
    for (const SeenBox &s : seen)
        out << s.name + QLatin1String(": ") + s.text;
    return out;
}
