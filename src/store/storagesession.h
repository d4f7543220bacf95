#pragma once

#include "datafolder.h"
#include "entrylist.h"
#include "listid.h"
#include "savequeue.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <future>
#include <memory>

namespace pelmora::store {

class AutoSave;
class ListEditor;
class SavedRows;

// The lists the program keeps while it runs, and their stored files: loads
// them, locks those that must not be written, changes them only through its
// list editor, saves each soon after it changes and all of them at the
// close, and words what went wrong.
class StorageSession : public QObject
{
    Q_OBJECT

public:
    explicit StorageSession(DataFolder folder, QObject *parent = nullptr);
    ~StorageSession() override;

    const DataFolder &folder() const { return m_folder; }
    EntryList *list(ListId list) const;
    // Every change of the lists, and its undo.
    ListEditor *editor() const { return m_editor; }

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

    // Saves every list that may be saved and changed, each on its own, the
    // lists that took rows from another first. Returns the messages of those
    // that failed, in order. The saves soon after a change are held: the
    // caller lets them go again (resumeSaves) if the program goes on.
    QStringList saveAll();

    // The saves soon after a change: held (the saves under way have ended
    // when pauseSaves returns) and let go again.
    void pauseSaves();
    void resumeSaves();
    AutoSave *autoSave() const { return m_autoSave; }

signals:
    // A save soon after a change failed; said once until it succeeds again.
    void saveFailed(pelmora::store::ListId list, const QString &message);

private:
    static int slot(ListId list) { return static_cast<int>(list); }
    static ListId listAt(int slot) { return static_cast<ListId>(slot); }
    // A list's files as read, or why they could not be.
    struct Read
    {
        QList<Favourite> rows;
        QList<UndecodedFile> undecoded;
        QList<SurplusLines> surplus;
        QString failure;
    };
    static Read read(const DataFolder &folder, ListId list);
    void take(ListId list, Read read);
    bool mayBeSaved(ListId list) const;
    // Takes the list's rows now and gives the save that writes them.
    SaveQueue::Save saveOf(ListId list) const;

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
    // What the favourites files hold: shared with the saves under way.
    std::shared_ptr<SavedRows> m_saved;
    AutoSave *m_autoSave;
    ListEditor *m_editor;
};

} // namespace pelmora::store
