#pragma once

// What a window shows of a text from outside, read from its widgets, and
// whether showing it read a file: a FIFO that notes every opening, and the
// process's resident memory.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO, and how often something opened it to read. A thread keeps a
// writer waiting for it, so that a reader's open() returns at once and reads
// an empty file: a window that opens it goes on, and the test tells.
class FifoProbe
{
public:
    FifoProbe()
    {
        m_path = m_folder.filePath(QStringLiteral("page.html"));
        if (::mkfifo(QFile::encodeName(m_path).constData(), 0600) != 0)
            qFatal("cannot make a FIFO at %s", qPrintable(m_path));
        m_writer = std::thread([this] {
            const QByteArray name = QFile::encodeName(m_path);
            for (;;) {
                const int fd = ::open(name.constData(), O_WRONLY);
                if (m_ending) {
                    if (fd >= 0)
                        ::close(fd);
                    return;
                }
                if (fd >= 0) {
                    ++m_opened;
                    ::close(fd);
                }
            }
        });
    }
    ~FifoProbe()
    {
        m_ending = true;
        // A reader of our own lets the waiting writer's open() return.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
    }
    FifoProbe(const FifoProbe &) = delete;
    FifoProbe &operator=(const FifoProbe &) = delete;

    QString path() const { return m_path; }
    int opened() const { return m_opened; }

private:
    QTemporaryDir m_folder;
    QString m_path;
    std::atomic<int> m_opened = 0;
    std::atomic<bool> m_ending = false;
    std::thread m_writer;
};

// The process's resident memory, in bytes.
inline qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

// The text a label shows, as the user reads it: its text, or what its rich
// text reads as (line breaks as '\n').
inline QString shownBy(const QLabel *label)
{
    const QString text = label->text();
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return text;
    QTextDocument document; // reads no resource until it is laid out
    document.setHtml(text);
    return document.toPlainText().replace(QChar::LineSeparator, QLatin1Char('\n'));
}

// The hover text shown now, as the user reads it; empty when none is.
inline QString shownHoverText()
{
    if (!QToolTip::isVisible())
        return {};
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("qtooltip_label") && widget->isVisible())
            if (auto *label = qobject_cast<QLabel *>(widget))
                return shownBy(label);
    return {};
}

// A shown text between U+2068 and U+2069 (isolated: read in its own
// direction, its direction controls ending with it) without them; any other
// text with "<not isolated>" before it.
inline QString insideIsolate(const QString &shown)
{
    if (shown.size() >= 2 && shown.front() == QChar(0x2068) && shown.back() == QChar(0x2069))
        return shown.mid(1, shown.size() - 2);
    return QStringLiteral("<not isolated>") + shown;
}
