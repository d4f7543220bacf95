#pragma once

#include "boxes.h"

class QWebEngineDownloadRequest;
class QWebEnginePage;

namespace pelmora::web {

// Asks whether a download that a page started by itself may be saved: its
// name as it would be saved, its size when known and the site. Cancel is
// the answer to Enter, Escape and closing.
class DownloadQuestion
{
public:
    // The box that asks, over parent.
    static BoxRequest request(const QString &name, qint64 totalBytes, const QString &site,
                              QWidget *parent);

    // Asks about download, in a box over page's window (page may be null);
    // true when the user chose to save it.
    static bool ask(QWebEngineDownloadRequest *download, QWebEnginePage *page, const QString &name);
};

} // namespace pelmora::web
