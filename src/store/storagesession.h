#pragma once

#include "datafolder.h"
#include "entrylist.h"
#include "listid.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <future>

namespace pelmora::store {

class AutoSave;

// The lists the program keeps while it runs, and their stored files: loads
// them, locks those that must not be written, saves each soon after it
// changes and all of them at the close, and words what went wrong.
class StorageSession : public QObject
{
    Q_OBJECT

public:
    explicit StorageSession(DataFolder folder, QObject *parent = nullptr);
    ~StorageSession() override;

    const DataFolder &folder() const { return m_folder; }
    EntryList *list(ListId list) const;

    // Starts reading every list's files on a thread of its own, while the
    // program builds its windows: load() then takes what it read.
    void startReading();
    // Reads every list that was not read yet, each on its own: one that
    // cannot be read costs that list alone and stays locked. Returns what
    // went wrong, a message for each file, in order. Lists read whole are
    // saved soon after each change from now on.
    QStringList load();
    // Locks the lists whose folder cannot be written. Returns whether any is.
    bool lockUnwritable();
    bool isLocked(ListId list) const { return !lockReason(list).isEmpty(); }
    // Why a list is locked (storagetexts.h), empty when it is not.
    QString lockReason(ListId list) const;

    // Saves every list that may be saved and changed, throwing
    // pelmora::Failure at the first that fails. The saves soon after a
    // change are held while it runs.
    void saveAll();
    // As saveAll, but each list on its own; the messages of those that failed.
    QStringList saveEach();

    // The saves soon after a change: held (the saves under way have ended
    // when pauseSaves returns) and let go again.
    void pauseSaves();
    void resumeSaves();
    AutoSave *autoSave() const { return m_autoSave; }

signals:
    // A save soon after a change failed; said once until it succeeds again.
    void saveFailed(pelmora::store::ListId list, const QString &message);

private:
    static constexpr int ListCount = FavouriteListCount + 1;
    static int slot(ListId list) { return static_cast<int>(list); }
    static ListId listAt(int slot) { return static_cast<ListId>(slot); }
    // A list's files as read, or why they could not be.
    struct Read
    {
        QList<Favourite> rows;
        QList<UndecodedFile> undecoded;
        QString failure;
    };
    static Read read(const DataFolder &folder, ListId list);
    void take(ListId list, Read read);
    void save(ListId list);
    bool mayBeSaved(ListId list) const;
    void saveSoon(ListId list);

    DataFolder m_folder;
    // Lists A..E, then the memo list.
    std::array<EntryList *, ListCount> m_lists{};
    // Why each list is locked for the run, empty when it is not: only lists
    // read whole at start, in a folder that can be written, are ever saved,
    // so a list that failed to load keeps its files.
    std::array<QString, ListCount> m_lockReasons;
    // Each list as loaded: a list locked for its read-only folder is saved
    // only when it differs.
    std::array<QList<Favourite>, ListCount> m_loaded;
    // What startReading reads, until load takes it.
    std::future<std::array<Read, ListCount>> m_reading;
    AutoSave *m_autoSave;
};

} // namespace pelmora::store
