// The main window through its real show sequence: it reads its placement
// (data.ini, or the defaults on a first start) in its show event and must be
// mapped once, at those outer bounds, and neither moved nor resized after.
// Offscreen (a thin frame, known from the start) Qt's own view is checked; ctest
// runs this again under Xvfb with openbox at scale 1 and 2, where every change
// of the window manager's frame window is also taken from the X server's own
// notices, from the frame's creation on.
#include "../common/fakewebview.h"
#include "../common/wiredwindows.h"
#include "store/placement.h"

#include <QFile>
#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QTest>
#include <QWindow>

#ifdef PELMORA_TEST_XCB
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>
#endif

namespace {

bool underWindowManager()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// As the engine's view on X11, it holds a hidden OpenGL child from the start,
// so the window is made OpenGL-ready when it is first created.
class OpenGLReadyView : public FakeWebView
{
public:
    explicit OpenGLReadyView(QWidget *parent) : FakeWebView(parent)
    {
        if (underWindowManager())
            (new QOpenGLWidget(this))->hide();
    }
};

#ifdef PELMORA_TEST_XCB

// What the X server tells about the top-level windows, on a connection of its
// own: frames being created, configured and mapped, and clients reparented
// into them. Opened before the window is shown, so nothing is missed.
class FrameHistory
{
public:
    FrameHistory() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, screen->root, XCB_CW_EVENT_MASK, &mask);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection),
                                            nullptr)); // the selection holds from here on
    }
    ~FrameHistory() { xcb_disconnect(m_connection); }

    bool connected() const { return !xcb_connection_has_error(m_connection); }

    // Takes in what has arrived.
    void collect()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            take(event);
            std::free(event);
        }
    }

    // The outer bounds of the client's frame at its map and at every change
    // after it, in the window system's pixels; empty until the frame is mapped.
    QList<QRect> boundsFromMap(uint32_t client) const
    {
        const qsizetype reparent = indexOf(Notice::Reparented, client);
        if (reparent < 0)
            return {};
        const uint32_t frame = m_notices[reparent].other;
        QList<QRect> bounds;
        QRect current;
        bool mapped = false;
        for (const Notice &n : m_notices) {
            if (n.window != frame)
                continue;
            if (n.kind == Notice::Created || n.kind == Notice::Configured) {
                current = n.bounds;
                if (mapped && bounds.last() != current)
                    bounds.append(current);
            } else if (n.kind == Notice::Mapped && !mapped) {
                mapped = true;
                bounds.append(current);
            }
        }
        return bounds;
    }

private:
    struct Notice
    {
        enum Kind { Created, Configured, Mapped, Reparented } kind;
        uint32_t window;
        uint32_t other = 0; // the new parent of a reparented window
        QRect bounds = {};
    };

    static QRect outer(int x, int y, int width, int height, int border)
    {
        return QRect(x, y, width + 2 * border, height + 2 * border);
    }

    void take(const xcb_generic_event_t *event)
    {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_create_notify_event_t *>(event);
            m_notices.append({Notice::Created, e->window, 0,
                              outer(e->x, e->y, e->width, e->height, e->border_width)});
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_configure_notify_event_t *>(event);
            m_notices.append({Notice::Configured, e->window, 0,
                              outer(e->x, e->y, e->width, e->height, e->border_width)});
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_map_notify_event_t *>(event);
            m_notices.append({Notice::Mapped, e->window});
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto *e = reinterpret_cast<const xcb_reparent_notify_event_t *>(event);
            m_notices.append({Notice::Reparented, e->window, e->parent});
            break;
        }
        default:
            break;
        }
    }

    qsizetype indexOf(Notice::Kind kind, uint32_t window) const
    {
        for (qsizetype i = m_notices.size() - 1; i >= 0; --i) {
            if (m_notices[i].kind == kind && m_notices[i].window == window)
                return i;
        }
        return -1;
    }

    xcb_connection_t *m_connection;
    QList<Notice> m_notices;
};

#endif

// Within `slack` pixels on every edge.
bool near(const QRect &actual, const QRect &wanted, int slack)
{
    return qAbs(actual.left() - wanted.left()) <= slack &&
           qAbs(actual.top() - wanted.top()) <= slack &&
           qAbs(actual.right() - wanted.right()) <= slack &&
           qAbs(actual.bottom() - wanted.bottom()) <= slack;
}

QString describe(const QList<QRect> &rects)
{
    QStringList parts;
    for (const QRect &r : rects)
        parts << QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return parts.join(QStringLiteral(" -> "));
}

// The client area's bounds (Qt's own view) at every change once mapped.
class ClientBoundsLog : public QObject
{
public:
    explicit ClientBoundsLog(QWidget *w) : m_widget(w) { w->installEventFilter(this); }
    QList<QRect> fromMap;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const bool change = event->type() == QEvent::Move || event->type() == QEvent::Resize;
        if (m_widget->testAttribute(Qt::WA_Mapped) && (change || event->type() == QEvent::Paint) &&
            (fromMap.isEmpty() || fromMap.last() != m_widget->geometry()))
            fromMap.append(m_widget->geometry());
        return false;
    }

private:
    QWidget *m_widget;
};

} // namespace

class TestMainWindowMapped : public QObject
{
    Q_OBJECT

private slots:
    void mappedOnceAtTheStoredBounds_data()
    {
        QTest::addColumn<QByteArray>("dataIni"); // null: the first start, no file
        QTest::addColumn<QRect>("outer");        // in device pixels, never scaled
        const QRect defaults(10, 10, 1200, 800);
        QTest::newRow("first start") << QByteArray() << defaults;
        QTest::newRow("stored defaults")
            << QByteArray("[form]\r\nleft=10\r\ntop=10\r\nwidth=1200\r\nheight=800\r\n")
            << defaults;
        QTest::newRow("stored elsewhere")
            << QByteArray("[form]\r\nleft=200\r\ntop=150\r\nwidth=900\r\nheight=640\r\n")
            << QRect(200, 150, 900, 640);
        QTest::newRow("stored at the origin, other keys defaulted")
            << QByteArray("[form]\r\nleft=0\r\ntop=0\r\n") << QRect(0, 0, 1200, 800);
        QTest::newRow("stored odd values")
            << QByteArray("[form]\r\nleft=201\r\ntop=121\r\nwidth=1401\r\nheight=861\r\n")
            << QRect(201, 121, 1401, 861);
    }

    void mappedOnceAtTheStoredBounds()
    {
        QFETCH(QByteArray, dataIni);
        QFETCH(QRect, outer);
        WiredWindows<OpenGLReadyView> windows;
        if (!dataIni.isNull()) {
            QFile file(windows.folder.filePath(QStringLiteral("data.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(dataIni), dataIni.size());
        }
#ifdef PELMORA_TEST_XCB
        std::unique_ptr<FrameHistory> history;
        if (underWindowManager()) {
            history = std::make_unique<FrameHistory>();
            QVERIFY(history->connected());
        }
#endif
        pelmora::ui::MainWindow &form = windows.mainWindow;
        ClientBoundsLog clientBounds(&form);

        form.show(); // the show event reads data.ini and places the window
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTest::qWait(500); // a late correction, as after the first paint, would come now

        // Qt's view: one client area from the map on, framed as asked, in
        // Qt's pixels (device pixels over the scale; the screen is at 0,0).
        const qreal scale = form.windowHandle()->devicePixelRatio();
        const auto unscaled = [scale](int v) { return qRound(v / scale); };
        QVERIFY2(clientBounds.fromMap.size() == 1, qPrintable(describe(clientBounds.fromMap)));
        const QRect logical(unscaled(outer.x()), unscaled(outer.y()), unscaled(outer.width()),
                            unscaled(outer.height()));
        QVERIFY2(near(form.windowHandle()->frameGeometry(), logical, scale == 1 ? 0 : 1),
                 qPrintable(describe({form.windowHandle()->frameGeometry(), logical})));
#ifdef PELMORA_TEST_XCB
        if (underWindowManager()) {
            // The X server's view: the frame mapped at the bounds, never changed after.
            const auto client = uint32_t(form.winId());
            QList<QRect> frames;
            QVERIFY(QTest::qWaitFor(
                [&] {
                    history->collect();
                    frames = history->boundsFromMap(client);
                    return !frames.isEmpty();
                },
                5000));
            QVERIFY2(frames.size() == 1, qPrintable(describe(frames)));
            // The stored values are the X server's pixels. Scaled, a value
            // that the scale does not divide, or a frame border of an odd
            // number of pixels, is rounded: a pixel or two of slack.
            QVERIFY2(near(frames.first(), outer, scale > 1 ? 2 : 0),
                     qPrintable(describe({frames.first(), outer})));
        }
#endif
        // Left where it was placed, the window stores the same device pixels again.
        QVERIFY(form.close());
        const pelmora::store::Placement stored =
            pelmora::store::readPlacement(windows.folder.filePath(QStringLiteral("data.ini")));
        QCOMPARE(QRect(stored.left, stored.top, stored.width, stored.height), outer);
    }
};

QTEST_MAIN(TestMainWindowMapped)
#include "tst_mainwindow_mapped.moc"
