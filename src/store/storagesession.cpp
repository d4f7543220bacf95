#include "storagesession.h"

#include "autosave.h"
#include "failure.h"
#include "listeditor.h"
#include "memos.h"
#include "savedrows.h"
#include "storagetexts.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <functional>

namespace pelmora::store {

namespace {

// Runs step; its failure's message, or empty.
QString attempt(const std::function<void()> &step)
{
    try {
        step();
        return {};
    } catch (...) {
        return messageOf(std::current_exception());
    }
}

} // namespace

StorageSession::StorageSession(DataFolder folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_saved(std::make_shared<SavedRows>()),
      m_autoSave(new AutoSave(this))
{
    setObjectName(QStringLiteral("storageSession"));
    for (int i = 0; i < FavouriteListCount; ++i)
        m_lists[i] = new EntryList(EntryList::Kind::Favourites, this);
    m_lists[FavouriteListCount] = new EntryList(EntryList::Kind::Memos, this);
    m_editor = new ListEditor(m_lists, this);
    // Nothing is saved before the lists have been read.
    m_lockReasons.fill(texts::notRead);
    connect(m_autoSave, &AutoSave::failed, this, [this](int target, const QString &message) {
        emit saveFailed(listAt(target), message);
    });
    connect(m_editor, &ListEditor::changed, this,
            [this](const QList<ListId> &saveOrder, const QList<ListId> &gaining) {
                const auto targets = [](const QList<ListId> &lists) {
                    QList<int> out;
                    for (const ListId list : lists)
                        out << slot(list);
                    return out;
                };
                m_autoSave->markChanged(targets(saveOrder), targets(gaining));
            });
}

StorageSession::~StorageSession()
{
    // The saves under way end while the lists they read still exist.
    m_autoSave->pause();
}

EntryList *StorageSession::list(ListId list) const
{
    return m_lists.at(slot(list));
}

QString StorageSession::lockReason(ListId list) const
{
    return m_lockReasons.at(slot(list));
}

StorageSession::Read StorageSession::read(const DataFolder &folder, ListId list)
{
    Read read;
    read.failure = attempt([&] {
        if (list == ListId::Memos)
            read.rows = EntryList::rowsOf(loadMemos(folder.memoFile(), &read.undecoded));
        else
            read.rows = loadFavourites(folder.favouriteFiles(indexOf(list)), &read.undecoded,
                                       &read.surplus);
    });
    return read;
}

void StorageSession::startReading()
{
    if (m_reading.valid())
        return;
    m_reading = std::async(std::launch::async, [folder = m_folder] {
        std::array<Read, ListCount> reads;
        for (int i = 0; i < ListCount; ++i)
            reads[i] = read(folder, listAt(i));
        return reads;
    });
}

QStringList StorageSession::load()
{
    std::array<Read, ListCount> early;
    const bool readEarly = m_reading.valid();
    if (readEarly)
        early = m_reading.get();
    QStringList problems;
    QStringList kept; // lists shown, but never written over their files
    for (int i = 0; i < ListCount; ++i) {
        if (m_lockReasons[i] != texts::notRead)
            continue; // read already
        Read read = readEarly ? std::move(early[i]) : StorageSession::read(m_folder, listAt(i));
        if (!read.failure.isEmpty())
            problems << read.failure;
        for (const UndecodedFile &file : std::as_const(read.undecoded))
            kept << texts::undecodedFile(QDir::toNativeSeparators(file.path), file.line + 1);
        for (const SurplusLines &file : std::as_const(read.surplus))
            kept << texts::surplusLinesFile(QDir::toNativeSeparators(file.path), file.lines,
                                            QFileInfo(file.titlePath).fileName(), file.titleLines);
        take(listAt(i), std::move(read));
    }
    return problems + kept;
}

void StorageSession::take(ListId list, Read read)
{
    if (!read.failure.isEmpty())
        return; // stays locked, its files as they are
    const int i = slot(list);
    EntryList *entries = m_lists[i];
    entries->append(std::move(read.rows));
    m_loaded[i] = entries->rows();
    if (list != ListId::Memos)
        m_saved->setRead(list, m_loaded[i]);
    // Shown as read, but never written back over the bytes that did not
    // decode, nor over lines that the list does not show.
    if (!read.undecoded.isEmpty())
        m_lockReasons[i] = texts::undecoded;
    else if (!read.surplus.isEmpty())
        m_lockReasons[i] = texts::surplusLines;
    else
        m_lockReasons[i].clear();
    if (m_lockReasons[i].isEmpty())
        m_autoSave->track(i, [this, list] { return saveOf(list); });
}

bool StorageSession::lockUnwritable()
{
    bool readOnly = false;
    for (int i = 0; i < ListCount; ++i) {
        QString &reason = m_lockReasons[i];
        if (reason.isEmpty() && !m_folder.canWriteIn(listAt(i)))
            reason = texts::readOnly;
        readOnly |= reason == texts::readOnly;
    }
    for (int i = 0; i < ListCount; ++i)
        m_lists[i]->setLocked(!m_lockReasons[i].isEmpty());
    return readOnly;
}

bool StorageSession::mayBeSaved(ListId list) const
{
    const int i = slot(list);
    const QString &reason = m_lockReasons[i];
    if (reason.isEmpty())
        return true;
    // A list locked only because its folder could not be written at start
    // holds what it was loaded with, unless changed by other means than the
    // user's (who is refused): then the save is tried, and fails or not.
    return reason == texts::readOnly && m_lists[i]->rows() != m_loaded[i];
}

SaveQueue::Save StorageSession::saveOf(ListId list) const
{
    if (!mayBeSaved(list))
        return [] { return false; }; // never read whole, or nothing changed that could be kept
    if (list == ListId::Memos)
        return [file = m_folder.memoFile(), rows = m_lists[slot(list)]->rows()] {
            saveMemosIfChanged(file, EntryList::textsOf(rows));
            return false;
        };
    // The rows of every favourites list as they stand: what this save may
    // not take from the disk depends on them (SavedRows).
    FavouriteRows memory;
    for (int i = 0; i < FavouriteListCount; ++i)
        memory[i] = m_lists[i]->rows();
    return [files = m_folder.favouriteFiles(indexOf(list)), list, memory, saved = m_saved] {
        const QList<Favourite> rows = saved->rowsToWrite(list, memory);
        try {
            saveFavouritesIfChanged(files, rows);
        } catch (...) {
            saved->failed(list, rows);
            throw;
        }
        saved->written(list, rows);
        return rows.size() != memory[indexOf(list)].size();
    };
}

QStringList StorageSession::saveAll()
{
    pauseSaves();
    QStringList failures;
    for (const int target : m_autoSave->saveOrder())
        if (const QString failure = attempt([&] { saveOf(listAt(target))(); }); !failure.isEmpty())
            failures << failure;
    return failures;
}

void StorageSession::pauseSaves()
{
    m_autoSave->pause();
}

void StorageSession::resumeSaves()
{
    m_autoSave->resume();
}

} // namespace pelmora::store
