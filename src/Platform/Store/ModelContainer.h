#pragma once

#include "Platform/Store/ModelConfiguration.h"
#include "Platform/Store/Schema.h"

#include <QObject>
#include <QStringList>

#include <QDateTime>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Corvane {

class ModelContext;
class SqliteDatabase;

// The store: one SQLite file (write-ahead log, one transaction per save) or
// a private in-memory database, at the version of `schema`.
//
// Opening an existing file never changes it unless it is a store of ours
// that opens: anything else (not a database, another program's database
// even if it holds only a view, damaged, a column of this version's tables
// missing, written by a newer version, not in the migration plan) throws
// StoreError and leaves every byte as it was, including a write-ahead log
// left beside it. A folder or file we may not write is a cannotOpen error,
// never "damaged". An older store is brought up to `schema` in one
// transaction: new record classes get empty tables, new properties empty
// columns. A new store file is created readable by its owner only.
//
// While open, the container remembers which file it opened (device and
// inode): a save after the file was deleted, moved, replaced or truncated
// fails with saveFailed instead of writing into a file nobody will read.
// Once the file is found deleted, moved or replaced (by that save, or when
// the container closes), the write-ahead log this container left at the path
// is merged into the file it belongs to and taken away, so that it is never
// read as the log of whatever now has the name. A database with no objects
// at all is another program's too: only a missing or empty file becomes a
// new store.
//
// A container that closes its file cleanly (the last connection, its log
// merged and removed) leaves a StoreCloseRecord beside it; opening the file
// removes it until the next clean close.
class ModelContainer : public QObject
{
    Q_OBJECT

public:
    ModelContainer(const Schema &schema, const SchemaMigrationPlan &migrationPlan, ModelConfiguration configuration,
                   QObject *parent = nullptr);
    ~ModelContainer() override;

    // Whether the file at `path` is sound enough to open, through a
    // connection of its own that writes nothing and merges no log. SQLite's
    // full check (quick_check) reads the whole file, over a large library
    // most of a second, so it runs only when it can find something: when
    // the file is not exactly as the last clean close of a container left
    // it (see StoreCloseRecord), or when its last full check is older than
    // `fullCheckPeriod` (or later than `now`, a clock set back). Otherwise
    // the file's header is checked against its size. The application runs
    // this on a worker first and opens the file with
    // ModelConfiguration::checkedFile(). Not passed tells nothing (no file,
    // not a database, locked, damaged): opening checks the file as usual and
    // says what is wrong with it. Any thread.
    struct Integrity
    {
        bool passed = false;
        bool fullCheckRan = false;
        // When the file last passed the full check (`now` when it ran).
        QDateTime lastFullCheck;
    };
    static constexpr std::chrono::hours kFullCheckPeriod{24 * 7};
    static Integrity checkIntegrity(const QString &path, const QDateTime &now = QDateTime::currentDateTimeUtc(),
                                    std::chrono::hours fullCheckPeriod = kFullCheckPeriod);

    const Schema &schema() const { return m_schema; }
    const SchemaMigrationPlan &migrationPlan() const { return m_plan; }
    const ModelConfiguration &configuration() const { return m_configuration; }
    QString storeIdentifier() const { return m_storeIdentifier; }
    // The file path, or "in-memory store", for messages.
    QString storeDescription() const;

    // The context that screens and stores use on the main thread.
    ModelContext &mainContext();
    // A further context over the same store (its own working set).
    std::unique_ptr<ModelContext> makeContext();
    // A context for reading on another thread (a worker): it has a connection
    // of its own and reads one state of the store, what was saved when it
    // first read (never this container's unsaved work), for as long as it
    // lives; keep it for one read, as it holds the write-ahead log from being
    // merged past that state. It takes no new records and does not save.
    // Make it on the container's thread and use it, and destroy it, on one
    // other thread: the container waits for every read context to be
    // destroyed before it closes (one kept longer lets go on closing()).
    // Throws StoreError (cannotOpen) for an in-memory store, which no second
    // connection reaches, or when the file cannot be opened.
    std::unique_ptr<ModelContext> makeReadContext();
    // A context for the upkeep of derived tables (a search index catching up)
    // on another thread: a read context, except that it starts no
    // transaction of its own. On its thread, beginUpkeep() takes the store's
    // write lock, so that what it reads next is the newest saved state and no
    // save lands until commitUpkeep() (or its destruction, which discards
    // what it wrote); statements run through its readConnection() may then
    // write derived tables. Saves on other connections wait for the lock
    // (up to their busy time-out): hold it for one short batch. Throws as
    // makeReadContext().
    std::unique_ptr<ModelContext> makeUpkeepContext();

    // For the application's own maintenance statements (not for queries
    // built from input).
    SqliteDatabase &database() { return *m_database; }

    // Work that must commit or fail together with every save: it runs inside
    // the save's transaction after the rows are written (derived tables such
    // as a search index). A participant that throws fails the save, and
    // nothing of it is written. Statements it runs use bound values only.
    using SaveParticipant = std::function<void(SqliteDatabase &)>;
    using SaveParticipantId = quint64;
    SaveParticipantId addSaveParticipant(SaveParticipant participant);
    void removeSaveParticipant(SaveParticipantId id);
    void runSaveParticipants();

    // Called after each row a save writes; lets tests stop a process in the
    // middle of a save.
    void setSaveProgressObserver(std::function<void(int rowsWritten)> observer);

    // Internal to contexts.
    qint64 allocateRowId(const EntityDescriptor &entity);
    // The next row id above both this container's counter and `floor` (rows
    // another connection stored meanwhile).
    qint64 allocateRowIdAbove(const EntityDescriptor &entity, qint64 floor);
    QString selectSql(const EntityDescriptor &entity) const;
    // The same without the columns of the attributes in `leaveOut` (bit i:
    // property i); the full select when none is left out.
    QString selectSql(const EntityDescriptor &entity, quint64 leaveOut) const;
    QString insertSql(const EntityDescriptor &entity) const;
    QString updateSql(const EntityDescriptor &entity) const;
    // The same without the columns of the properties in `leaveOut` (bit i:
    // property i).
    QString updateSql(const EntityDescriptor &entity, quint64 leaveOut) const;
    void reportSaveProgress(int rowsWritten);
    // Throws StoreError(saveFailed) unless the store path still names the
    // file this container opened, whole.
    void checkStoreFile();
    void noteStoreFileSaved();
    void notifySaved(const QStringList &entityNames);
    void readContextOpened();
    void readContextClosed();

Q_SIGNALS:
    // After every save that wrote something: the record classes it changed,
    // in schema order. One signal per save.
    void didSave(const QStringList &entityNames);
    // When the container starts to close, before it waits for its read
    // contexts: whoever keeps one (a KeptReader) lets it go now.
    void closing();

private:
    std::unique_ptr<SqliteDatabase> openSecondConnection();
    void openFile();
    void openMemory();
    void createTables();
    void ensureTable(const EntityDescriptor &entity);
    void migrateFrom(const SchemaVersion &storeVersion);
    bool isKnownVersion(const SchemaVersion &version) const;
    // "no column Recording.title, ..." for what this version's tables lack.
    QString missingColumns();
    void rememberStoreFile();
    // Whether the store path no longer names the file this container opened.
    bool storeFileWasReplaced() const;
    // Merges this container's log into the file it opened and removes it from
    // the path (or moves it aside if it cannot be merged).
    void releaseLogOfReplacedFile();
    // After the connection closed: a close record, when the file is whole
    // and the log merged into it.
    void recordCleanClose();
    QString metadata(const QString &key);
    void setMetadata(const QString &key, const QString &value);

    const Schema &m_schema;
    SchemaMigrationPlan m_plan;
    ModelConfiguration m_configuration;
    QString m_storeIdentifier;
    std::unique_ptr<SqliteDatabase> m_database;
    std::unique_ptr<ModelContext> m_mainContext;
    std::unordered_map<const EntityDescriptor *, qint64> m_lastRowId;
    // The statements of each record class, built once (a save of 20 000 rows
    // would otherwise rebuild the same text 20 000 times).
    struct EntitySql
    {
        QString select, insert, update;
    };
    const EntitySql &sqlOf(const EntityDescriptor &entity) const;
    mutable std::unordered_map<const EntityDescriptor *, EntitySql> m_sql;
    // Read contexts use the statements from their own threads.
    mutable std::mutex m_sqlMutex;
    std::mutex m_readersMutex;
    std::condition_variable m_readersGone;
    int m_readers = 0;
    std::function<void(int)> m_saveProgressObserver;
    std::vector<std::pair<SaveParticipantId, SaveParticipant>> m_saveParticipants;
    SaveParticipantId m_lastParticipantId = 0;
    struct FileIdentity
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const FileIdentity &) const = default;
    };
    struct StoreFile
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        // The write-ahead log and its index beside the file, as this
        // container's connection has them open.
        std::optional<FileIdentity> log;
        std::optional<FileIdentity> logIndex;
    };
    static std::optional<FileIdentity> identityOf(const QString &path);
    std::optional<StoreFile> m_storeFile;
    bool m_logReleased = false;
    // When the open file last passed the full integrity check.
    QDateTime m_lastFullCheck;
};

} // namespace Corvane
