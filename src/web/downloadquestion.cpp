/*
 * Turns a download into a yes or no from the user. ask() gathers the size, the site and the
 * window, request() lays them out as plain data, and Boxes::ask() shows the box or takes an answer
 * set up beforehand. The caller waits until it is answered.
 */
#include "downloadquestion.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include "downloadswindow.h"
#include "texts.h"

#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace pelmora::web {

BoxRequest DownloadQuestion::request(const QString &name, qint64 totalBytes, const QString &site,
                                     QWidget *parent)
{
    BoxRequest box;
    box.name = QStringLiteral("DownloadQuestion");
    box.icon = QMessageBox::Question;
    box.title = texts::downloadQuestionCaption;
    box.textFormat = Qt::PlainText; // name and site come from the page
    box.text = texts::downloadQuestion;
    // A negative size means unknown: -1 shows the unknown text, while 0 is still shown as a size.
    box.informativeText = texts::downloadDetails(
        name, totalBytes >= 0 ? DownloadItem::sizeText(totalBytes) : texts::unknown,
        site.isEmpty() ? texts::unknown : site);
    box.buttons = QMessageBox::Save | QMessageBox::Cancel;
    box.plainButtons = true;
    box.buttonTexts = {{QMessageBox::Save, texts::save}, {QMessageBox::Cancel, texts::cancel}};
    box.buttonNames = {{QMessageBox::Save, QStringLiteral("saveButton")},
                       {QMessageBox::Cancel, QStringLiteral("cancelButton")}};
    // Nothing is saved by a stray Enter.
    box.defaultButton = QMessageBox::Cancel;
    box.escapeButton = QMessageBox::Cancel;
    box.parent = parent;
    box.fromPage = true;
    return box;
}

bool DownloadQuestion::ask(QWebEngineDownloadRequest *download, QWebEnginePage *page,
                           const QString &name)
{
    QWebEngineView *view = page ? QWebEngineView::forPage(page) : nullptr;
    // The site is the asking page's own, even when the file lies on another host; the download's
    // address stands in only when no page is known. User info is dropped so that no password shows
    // in the box.
    const QString site = page ? page->url().toString(QUrl::RemovePath | QUrl::RemoveUserInfo |
                                                     QUrl::StripTrailingSlash)
                              : download->url().toString(QUrl::RemovePath | QUrl::RemoveUserInfo |
                                                         QUrl::StripTrailingSlash);
    // A box that went without an answer gives NoButton, which counts as a refusal just as Cancel
    // does.
    return Boxes::ask(request(name, download->totalBytes(), site,
                              view ? view->window() : nullptr)) == QMessageBox::Save;
}

} // namespace pelmora::web
