/*
 * Shows downloads as rows in a scrolling window, each row following one web engine request. The
 * window builds a row for a request and puts it at the top of its layout, and that layout is also
 * the only record of the rows, which lookups walk. A row connects the request's progress, state
 * and destruction signals to one refresh step, which recomputes the text, bar and visible buttons
 * from the request's current values. The buttons act on the request or on the file path worked out
 * when the row was made. A row can outlive its request, so it checks its guarded pointer before
 * use.
 */
#include "downloadswindow.h"

#include "showntext.h"
#include "texts.h"

// The program speaks Japanese only: its texts are literals, never tr() (see ui/texts.h).

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>

namespace pelmora::web {

// The request must not be null here, since its folder and name are read at once. The path is fixed
// at this moment and made absolute, so the open buttons still work after the request object has
// gone.
DownloadItem::DownloadItem(QWebEngineDownloadRequest *download, const QString &problem,
                           QWidget *parent)
    : QWidget(parent), m_download(download), m_problem(problem),
      m_filePath(
          QFileInfo(download->downloadDirectory() + QLatin1Char('/') + download->downloadFileName())
              .absoluteFilePath()),
      m_name(new QLabel(this)), m_progress(new QProgressBar(this)), m_state(new QLabel(this)),
      m_cancel(new QPushButton(texts::cancel, this)),
      m_resume(new QPushButton(texts::resume, this)), m_open(new QPushButton(texts::open, this)),
      m_openFolder(new QPushButton(texts::openFolder, this))
{
    setObjectName(QStringLiteral("DownloadItem"));
    m_name->setObjectName(QStringLiteral("nameLabel"));
    m_progress->setObjectName(QStringLiteral("progressBar"));
    m_state->setObjectName(QStringLiteral("stateLabel"));
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    m_resume->setObjectName(QStringLiteral("resumeButton"));
    m_open->setObjectName(QStringLiteral("openButton"));
    m_openFolder->setObjectName(QStringLiteral("openFolderButton"));
    // With a problem given, the name the site suggested is shown instead of the file name set for
    // the download.
    m_name->setText(problem.isEmpty() ? download->downloadFileName()
                                      : download->suggestedFileName());
    m_name->setToolTip(plainHoverText({download->url().toString()}));
    m_state->setWordWrap(true);
    // Names and reasons come from the site and the engine: never markup.
    m_name->setTextFormat(Qt::PlainText);
    m_state->setTextFormat(Qt::PlainText);

    auto *buttons = new QHBoxLayout;
    // The stretch factor of 1 gives the state text the spare width, which pushes the visible
    // buttons to the right edge.
    buttons->addWidget(m_state, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_resume);
    buttons->addWidget(m_open);
    buttons->addWidget(m_openFolder);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    // The request may be gone by the time of a click, hence the test here and in the resume
    // handler.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_download)
            m_download->cancel();
    });
    connect(m_resume, &QPushButton::clicked, this, [this] {
        if (m_download)
            m_download->resume();
    });
    connect(m_open, &QPushButton::clicked, this,
            [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(m_filePath)); });
    // Opens the containing folder: for /home/u/a.pdf that is /home/u.
    connect(m_openFolder, &QPushButton::clicked, this, [this] {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(m_filePath).absolutePath()));
    });
    connect(download, &QWebEngineDownloadRequest::receivedBytesChanged, this,
            &DownloadItem::refresh);
    connect(download, &QWebEngineDownloadRequest::totalBytesChanged, this, &DownloadItem::refresh);
    connect(download, &QWebEngineDownloadRequest::stateChanged, this, &DownloadItem::refresh);
    // Qt clears guarded pointers before it emits destroyed, so this refresh already sees a null
    // m_download and takes the fallback values.
    connect(download, &QObject::destroyed, this, &DownloadItem::refresh);
    // Signals report only later changes; this call fills in the row for the state the request has
    // now.
    refresh();
}

// Counts in steps of 1024 with one decimal, in the system locale's number style: 1536 bytes gives
// 1.5 kB where the decimal sign is a point.
QString DownloadItem::sizeText(qint64 bytes)
{
    return QLocale::system().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

QString DownloadItem::stateText() const
{
    return m_state->text();
}

// Derives the whole row from the request each time and keeps no earlier state, so it can be called
// at any moment and in any order of signals.
void DownloadItem::refresh()
{
    using R = QWebEngineDownloadRequest;
    // Without a request the row counts as interrupted, with nothing received and the size unknown
    // (-1).
    const R::DownloadState state = m_download ? m_download->state() : R::DownloadInterrupted;
    const qint64 received = m_download ? m_download->receivedBytes() : 0;
    const qint64 total = m_download ? m_download->totalBytes() : -1;
    QString text;
    switch (state) {
    case R::DownloadRequested:
    case R::DownloadInProgress:
        // A total of zero or less means no usable size, so only the received amount is shown.
        text = total > 0 ? QStringLiteral("%1 / %2").arg(sizeText(received), sizeText(total))
                         : sizeText(received);
        break;
    case R::DownloadCompleted:
        text = texts::downloadCompleted(sizeText(received));
        break;
    case R::DownloadCancelled:
        // A cancelled download that came with a problem reads as failed for that reason; without
        // one it reads as plainly cancelled.
        text = m_problem.isEmpty() ? texts::downloadCancelled : texts::downloadFailed(m_problem);
        break;
    case R::DownloadInterrupted:
        text = texts::downloadFailed(m_download ? m_download->interruptReasonString()
                                                : texts::downloadInterrupted);
        break;
    }
    m_state->setText(text);
    const bool running = state == R::DownloadRequested || state == R::DownloadInProgress;
    if (state == R::DownloadCompleted) {
        m_progress->setRange(0, 100);
        m_progress->setValue(100);
    } else if (running && total > 0) {
        m_progress->setRange(0, 100);
        // The product is computed in 64 bits before the division, so large files do not overflow
        // an int: 512 of 2048 bytes gives 25. The branch condition keeps total above zero.
        m_progress->setValue(int(received * 100 / total));
    } else if (running) {
        m_progress->setRange(0, 0); // size unknown: a busy bar
    } else {
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
    }
    m_progress->setVisible(running || state == R::DownloadCompleted);
    m_cancel->setVisible(running);
    // Resuming needs both an interrupted state and a live request; the interrupted state assumed
    // for a missing request offers no button.
    m_resume->setVisible(m_download && state == R::DownloadInterrupted);
    m_open->setVisible(state == R::DownloadCompleted);
    m_openFolder->setVisible(state == R::DownloadCompleted);
}

DownloadsWindow::DownloadsWindow()
{
    setObjectName(QStringLiteral("DownloadsWindow"));
    setWindowTitle(texts::downloadsCaption);
    // The list is a companion of the browser windows, never a reason to keep running.
    setAttribute(Qt::WA_QuitOnClose, false);
    // A new download shows the list without taking the keyboard from the page.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *content = new QWidget;
    m_list = new QVBoxLayout(content);
    // This stretch stays the last layout item, because rows are inserted at index 0.
    m_list->addStretch();
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of content, and being resizable it fits the rows to its own
    // width.
    scroll->setWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
    resize(460, 320);
}

// The layout gives the new row to the scrolled widget as its parent, so the row is freed with the
// window.
void DownloadsWindow::addDownload(QWebEngineDownloadRequest *download, const QString &problem)
{
    // Newest first, above the stretch that keeps the rows at the top.
    m_list->insertWidget(0, new DownloadItem(download, problem));
}

// The stretch has no widget, so its cast yields null and it is skipped.
QList<DownloadItem *> DownloadsWindow::items() const
{
    QList<DownloadItem *> list;
    for (int i = 0; i < m_list->count(); ++i)
        if (auto *item = qobject_cast<DownloadItem *>(m_list->itemAt(i)->widget()))
            list << item;
    return list;
}

// Compares addresses only and returns the newest matching row, or null when there is none.
DownloadItem *DownloadsWindow::itemFor(const QWebEngineDownloadRequest *download) const
{
    for (DownloadItem *item : items())
        if (item->download() == download)
            return item;
    return nullptr;
}

} // namespace pelmora::web
