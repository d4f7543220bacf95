#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWebEngineDownloadRequest;

namespace pelmora::web {

// One download in the list: its name, progress and state, with the buttons
// that fit the state (cancel while running; open file or folder when done).
class DownloadItem : public QWidget
{
    Q_OBJECT

public:
    DownloadItem(QWebEngineDownloadRequest *download, const QString &problem,
                 QWidget *parent = nullptr);

    QWebEngineDownloadRequest *download() const { return m_download; }
    // What the state line says, for the user and for tests.
    QString stateText() const;

    // The text for a byte count, as the list shows it.
    static QString sizeText(qint64 bytes);

private:
    void refresh();

    QPointer<QWebEngineDownloadRequest> m_download;
    QString m_problem;
    QString m_filePath;
    QLabel *m_name;
    QProgressBar *m_progress;
    QLabel *m_state;
    QPushButton *m_cancel;
    QPushButton *m_resume;
    QPushButton *m_open;
    QPushButton *m_openFolder;
};

// The non-modal list of this run's downloads.
class DownloadsWindow : public QWidget
{
    Q_OBJECT

public:
    DownloadsWindow();

    void addDownload(QWebEngineDownloadRequest *download, const QString &problem = QString());
    // Newest first.
    QList<DownloadItem *> items() const;
    DownloadItem *itemFor(const QWebEngineDownloadRequest *download) const;

private:
    QVBoxLayout *m_list;
};

} // namespace pelmora::web
