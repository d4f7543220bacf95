#include "downloadquestion.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include "downloadswindow.h"
#include "pagebox.h"

#include <QPointer>
#include <QPushButton>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace pelmora::web {

DownloadQuestion::DownloadQuestion(const QString &name, qint64 totalBytes, const QString &site,
                                   QWidget *parent)
    : QMessageBox(parent)
{
    setObjectName(QStringLiteral("DownloadQuestion"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setIcon(QMessageBox::Question);
    setWindowTitle(QStringLiteral("ダウンロードの確認"));
    setTextFormat(Qt::PlainText); // name and site come from the page
    setText(QStringLiteral("このページがファイルをダウンロードしようとしています。保存しますか?"));
    setInformativeText(
        QStringLiteral("名前: %1\nサイズ: %2\nサイト: %3")
            .arg(name,
                 totalBytes >= 0 ? DownloadItem::sizeText(totalBytes) : QStringLiteral("不明"),
                 site.isEmpty() ? QStringLiteral("不明") : site));
    m_save = addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    m_save->setObjectName(QStringLiteral("saveButton"));
    m_cancel = addButton(QStringLiteral("キャンセル"), QMessageBox::RejectRole);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    // Nothing is saved by a stray Enter.
    setDefaultButton(static_cast<QPushButton *>(m_cancel));
    setEscapeButton(m_cancel);
}

bool DownloadQuestion::ask(QWebEngineDownloadRequest *download, QWebEnginePage *page,
                           const QString &name)
{
    QWebEngineView *view = page ? QWebEngineView::forPage(page) : nullptr;
    const QString site = page ? page->url().toString(QUrl::RemovePath | QUrl::RemoveUserInfo |
                                                     QUrl::StripTrailingSlash)
                              : download->url().toString(QUrl::RemovePath | QUrl::RemoveUserInfo |
                                                         QUrl::StripTrailingSlash);
    QPointer<DownloadQuestion> box(
        new DownloadQuestion(name, download->totalBytes(), site, view ? view->window() : nullptr));
    runPageBox(box);
    const bool save = box && box->clickedButton() == box->saveButton();
    delete box.data();
    return save;
}

} // namespace pelmora::web
