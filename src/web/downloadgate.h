#pragma once

#include <QList>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>

class QWidget;

namespace pelmora::web {

class DownloadManager;

// Tells, for one page, a download the user started from one the page started
// by itself. The engine does not say which is which, so the gate watches the
// user: a mouse button or key pressed in the page's view, an address the
// program loads (typed, a favourite), an entry of the view's context menu.
// Such an act vouches for one download: the one it starts directly, or the
// one a navigation begun within a second of it turns into. The page's own
// save command needs no gate.
class DownloadGate : public QObject
{
    Q_OBJECT

public:
    // How long a press in the view counts as the start of what follows.
    static constexpr qint64 UserActMs = 1000;
    // How long a navigation the user started may take to turn into a download.
    static constexpr qint64 NavigationMs = 60000;

    // Made by the page; known to the manager that takes the page's downloads.
    DownloadGate(QWebEnginePage *page, DownloadManager *downloads);

    // The gate of a page of the program, else null.
    static DownloadGate *of(const QWebEnginePage *page);
    // The gate among gates of the page a download of url came from, as far
    // as it can be told without asking the download (whose page() fails once
    // the page has gone): the page that navigated to url lately, else the one
    // the user acted on just now; null when there is none.
    static DownloadGate *forDownload(const QList<DownloadGate *> &gates, const QUrl &url);

    QWebEnginePage *page() const;

    // Watches the view's input from now on, its later children too.
    void watch(QWidget *view);
    // The user acted on the page (also from the program's side).
    void noteUserAct();
    // The program itself asks for a download of url (its own "save link").
    void vouchFor(const QUrl &url);
    // Every navigation the page accepted, as the engine asked about it.
    void navigationRequested(const QUrl &url, QWebEnginePage::NavigationType type);

    // Whether a download of url was started by the user; takes up what vouched for it.
    bool takeUserStart(const QUrl &url);

    // While a question about one of the page's downloads is open.
    bool isAsking() const { return m_asking; }
    void setAsking(bool asking) { m_asking = asking; }
    // After the user refused one: the page's unasked downloads are cancelled
    // without asking, until it shows a new document.
    bool refusesUnasked() const { return m_refusing; }
    void refuseUnasked()
    {
        m_refusing = true;
        m_newDocumentComing = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Vouched
    {
        QUrl url;
        qint64 at;
    };
    static qint64 now();
    bool userActedRecently() const;
    void vouch(const QUrl &url);
    void onDocumentLoaded();

    bool knows(const QUrl &url) const;

    qint64 m_actedAt = -1;
    QList<Vouched> m_vouched;
    // Every navigation of the page lately, vouched for or not.
    QList<Vouched> m_seen;
    // Whether the page's last navigation was vouched for: its redirects are too.
    bool m_lastNavigationVouched = false;
    bool m_asking = false;
    bool m_refusing = false;
    // A main-frame load started since the refusal: its end shows a new document.
    bool m_newDocumentComing = false;
};

} // namespace pelmora::web
