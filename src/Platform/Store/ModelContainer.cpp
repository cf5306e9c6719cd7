#include "Platform/Store/ModelContainer.h"

#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreCloseRecord.h"
#include "Platform/Store/WalCheckpointer.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtEndian>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Corvane {

namespace {
const Logger &containerLog()
{
    static const Logger log = Logger::make(QStringLiteral("ModelContainer"));
    return log;
}

// Errors that say the file is not ours to read or write, not that it is damaged.
bool isPermissionError(int primaryCode)
{
    return primaryCode == SQLITE_CANTOPEN || primaryCode == SQLITE_PERM || primaryCode == SQLITE_READONLY
        || primaryCode == SQLITE_AUTH;
}

const QString kMetadataTable = QStringLiteral("\"_store_metadata\"");
const QString kVersionKey = QStringLiteral("schemaVersion");
const QString kIdentifierKey = QStringLiteral("storeIdentifier");

QString columnList(const EntityDescriptor &entity)
{
    QString columns;
    for (const auto &property : entity.properties) {
        if (property.hasColumn())
            columns += QLatin1String(", ") + quotedName(property.name);
    }
    return columns;
}

// The log is merged into the file by a worker of the store's own, not by the
// GUI thread inside its commits (an in-memory store has no log). Without the
// worker's connection the writer keeps merging it itself.
void mergeLogOnWorker(ModelContainer &container, SqliteDatabase &database, const QString &path)
{
    try {
        new WalCheckpointer(database, path, {}, &container);
    } catch (const SqliteError &error) {
        containerLog().error(u"The store %1 merges its log inside its saves: the checkpoint worker cannot open it: %2",
                             priv(path), pub(QString::fromUtf8(error.what())));
    }
}

// Joins the worker and closes its connection (a pass in progress is cut
// short). After this the log is the writer's alone: its own checkpoints never
// find the worker holding the checkpoint lock, and when it closes it is the
// last connection, which merges the log and removes it.
void stopLogWorker(ModelContainer &container)
{
    delete container.findChild<WalCheckpointer *>(QString(), Qt::FindDirectChildrenOnly);
}
} // namespace

ModelContainer::ModelContainer(const Schema &schema, const SchemaMigrationPlan &migrationPlan,
                               ModelConfiguration configuration, QObject *parent)
    : QObject(parent)
    , m_schema(schema)
    , m_plan(migrationPlan)
    , m_configuration(std::move(configuration))
{
    try {
        if (m_configuration.isStoredInMemoryOnly)
            openMemory();
        else
            openFile();
    } catch (const SqliteError &error) {
        // Anything SQLite reports while opening (a locked or read-only file,
        // a full disk) reaches callers as a store error naming the store.
        m_database.reset();
        throw StoreError(
            StoreError::Code::cannotOpen,
            QStringLiteral("Cannot open the store %1: %2").arg(storeDescription(), QString::fromUtf8(error.what())));
    }
    m_mainContext = std::make_unique<ModelContext>(*this);
    // Last: nothing may throw after it (the destructor would not run, and the
    // worker would outlive the connection it watches).
    if (!m_configuration.isStoredInMemoryOnly)
        mergeLogOnWorker(*this, *m_database, m_configuration.storePath);
}

ModelContainer::~ModelContainer()
{
    Q_EMIT closing();
    {
        // A worker may still be reading; its connection goes before ours,
        // which must be the last to close.
        std::unique_lock lock(m_readersMutex);
        m_readersGone.wait(lock, [this] { return m_readers == 0; });
    }
    m_mainContext.reset();
    stopLogWorker(*this);
    // Closing a connection whose file was moved leaves its log at the path;
    // the next open there would merge it into another file.
    if (m_database && storeFileWasReplaced())
        releaseLogOfReplacedFile();
    else if (m_database && !m_configuration.isStoredInMemoryOnly)
        recordCleanClose();
}

void ModelContainer::recordCleanClose()
{
    m_database.reset(); // the last connection merges the log and removes it
    const QString path = m_configuration.storePath;
    if (!m_storeFile || identityOf(path) != FileIdentity{m_storeFile->device, m_storeFile->inode})
        return;
    // Another connection (another process) still holding the log, or a merge
    // that failed, leaves the log beside the file: no record then.
    if (!StoreCloseRecord::write(path, m_lastFullCheck) && !QFileInfo::exists(path + QStringLiteral("-wal")))
        containerLog().notice(u"No close record was written beside the store %1; its next open checks it in full",
                              priv(path));
}

QString ModelContainer::storeDescription() const
{
    return m_configuration.isStoredInMemoryOnly ? QStringLiteral("the in-memory store") : m_configuration.storePath;
}

ModelContext &ModelContainer::mainContext()
{
    return *m_mainContext;
}

std::unique_ptr<ModelContext> ModelContainer::makeContext()
{
    return std::make_unique<ModelContext>(*this);
}

std::unique_ptr<ModelContext> ModelContainer::makeReadContext()
{
    return std::make_unique<ModelContext>(*this, openSecondConnection(), ModelContext::Transaction::read);
}

std::unique_ptr<ModelContext> ModelContainer::makeUpkeepContext()
{
    return std::make_unique<ModelContext>(*this, openSecondConnection(), ModelContext::Transaction::upkeep);
}

std::unique_ptr<SqliteDatabase> ModelContainer::openSecondConnection()
{
    if (m_configuration.isStoredInMemoryOnly)
        throw StoreError(StoreError::Code::cannotOpen,
                         QStringLiteral("The in-memory store cannot be read through another connection"));
    try {
        return std::make_unique<SqliteDatabase>(m_configuration.storePath, SqliteDatabase::OpenMode::existingOnly);
    } catch (const SqliteError &error) {
        throw StoreError(
            StoreError::Code::cannotOpen,
            QStringLiteral("Cannot open %1 for reading: %2").arg(m_configuration.storePath, error.message()));
    }
}

void ModelContainer::readContextOpened()
{
    const std::lock_guard lock(m_readersMutex);
    ++m_readers;
}

void ModelContainer::readContextClosed()
{
    {
        const std::lock_guard lock(m_readersMutex);
        --m_readers;
    }
    m_readersGone.notify_all();
}

void ModelContainer::openMemory()
{
    m_database = std::make_unique<SqliteDatabase>(QString(), SqliteDatabase::OpenMode::memory);
    createTables();
}

ModelContainer::Integrity ModelContainer::checkIntegrity(const QString &path, const QDateTime &now,
                                                        std::chrono::hours fullCheckPeriod)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() == 0)
        return {};
    if (const auto record = StoreCloseRecord::read(path)) {
        const QDateTime last = record->lastFullCheck();
        const bool recent = last <= now && last.secsTo(now) < std::chrono::seconds(fullCheckPeriod).count();
        if (recent && record->matches(path))
            return {true, false, last};
    }
    // Whether a log left beside the file is merged is for the opening to
    // decide, once it knows the file is a store of ours. (Without one, the
    // connection's close takes away the log files it made.)
    const bool hasLeftoverLog = QFileInfo::exists(path + QStringLiteral("-wal"));
    try {
        SqliteDatabase database(path, SqliteDatabase::OpenMode::existingOnly);
        if (hasLeftoverLog)
            database.setCheckpointOnClose(false);
        database.query(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        const auto result = database.query(QStringLiteral("PRAGMA quick_check"));
        const bool passed = !result.empty() && std::get<QString>(result.front().front()) == QLatin1String("ok");
        return {passed, true, passed ? now : QDateTime()};
    } catch (const std::exception &) {
        return {false, true, {}};
    }
}

void ModelContainer::openFile()
{
    const QString path = m_configuration.storePath;
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        throw StoreError(StoreError::Code::cannotOpen, QStringLiteral("%1 is not a file").arg(path));
    const bool isNew = !info.exists() || info.size() == 0;
    // SQLite writes its journal and log beside the file: a folder we cannot
    // write to is a permission problem, whatever the file holds.
    const QString folder = info.absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0
        || (info.exists() && ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0)) {
        const int error = errno;
        throw StoreError(StoreError::Code::cannotOpen,
                         QStringLiteral("Cannot open the store %1: %2 (the folder %3 and the file must be writable)")
                             .arg(path, QString::fromLocal8Bit(std::strerror(error)), folder));
    }
    // The store holds the user's transcripts: only its owner may read it
    // (SQLite gives the log and index files beside it the same mode).
    if (isNew && !AppPaths::makePrivateFile(path)) {
        const int error = errno;
        throw StoreError(
            StoreError::Code::cannotOpen,
            QStringLiteral("Cannot create the store %1: %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
    }
    // A log left by a process that ended without closing holds committed work
    // not yet in the file; looking at the file must not merge it.
    const bool hasLeftoverLog = QFileInfo::exists(path + QStringLiteral("-wal"));

    try {
        m_database = std::make_unique<SqliteDatabase>(
            path, isNew ? SqliteDatabase::OpenMode::createIfMissing : SqliteDatabase::OpenMode::existingOnly);
    } catch (const SqliteError &error) {
        throw StoreError(StoreError::Code::cannotOpen,
                         QStringLiteral("Cannot open the store %1: %2").arg(path, QString::fromUtf8(error.what())));
    }

    if (!isNew) {
        // Only reads until the file has proven to be a store of ours, and a
        // refused file is closed without merging its log.
        if (hasLeftoverLog)
            m_database->setCheckpointOnClose(false);
        std::vector<std::vector<SqlValue>> objects;
        try {
            objects = m_database->query(QStringLiteral("SELECT type, name FROM sqlite_master"));
        } catch (const SqliteError &error) {
            const int code = error.code() & 0xff;
            m_database.reset();
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
                throw StoreError(StoreError::Code::cannotOpen,
                                 QStringLiteral("The store %1 is locked by another process: %2")
                                     .arg(path, QString::fromUtf8(error.what())));
            if (isPermissionError(code))
                throw StoreError(
                    StoreError::Code::cannotOpen,
                    QStringLiteral("Cannot open the store %1: %2").arg(path, QString::fromUtf8(error.what())));
            const bool notADatabase = code == SQLITE_NOTADB;
            throw StoreError(
                notADatabase ? StoreError::Code::notAStore : StoreError::Code::damaged,
                QStringLiteral("%1 is not a readable Corvane store: %2").arg(path, QString::fromUtf8(error.what())));
        }
        m_lastFullCheck = m_configuration.lastFullIntegrityCheck;
        QString check = m_lastFullCheck.isValid() ? QStringLiteral("ok") : QString();
        try {
            if (check.isEmpty()) {
                const auto result = m_database->query(QStringLiteral("PRAGMA quick_check"));
                check = result.empty() ? QString() : std::get<QString>(result.front().front());
                m_lastFullCheck = QDateTime::currentDateTimeUtc();
            }
        } catch (const SqliteError &error) {
            const int code = error.code() & 0xff;
            if (code == SQLITE_BUSY || code == SQLITE_LOCKED || isPermissionError(code))
                throw; // in use or not ours to read, not damaged
            check = QString::fromUtf8(error.what());
        }
        if (check != QLatin1String("ok")) {
            m_database.reset();
            throw StoreError(StoreError::Code::damaged,
                             QStringLiteral("The store %1 is damaged (%2); it was left as it is").arg(path, check));
        }
        // Every object counts (a view or a trigger alone is another program's
        // database too), except SQLite's own bookkeeping tables.
        bool hasMetadata = false;
        bool hasOtherObjects = false;
        for (const auto &row : objects) {
            const QString type = std::get<QString>(row.front());
            const QString name = std::get<QString>(row.back());
            if (type == QLatin1String("table") && name == QLatin1String("_store_metadata"))
                hasMetadata = true;
            else if (!name.startsWith(QLatin1String("sqlite_")))
                hasOtherObjects = true;
        }
        // A database without any object is another program's too (a new store
        // of ours gets its tables in the transaction that first writes the file).
        if (!hasMetadata) {
            m_database.reset();
            throw StoreError(
                StoreError::Code::notAStore,
                hasOtherObjects
                    ? QStringLiteral("%1 is a database of another program, not a Corvane store").arg(path)
                    : QStringLiteral("%1 is an empty database of another program, not a Corvane store").arg(path));
        }
        if (hasMetadata) {
            const QString versionText = metadata(kVersionKey);
            const auto version = SchemaVersion::parse(versionText);
            if (!version) {
                m_database.reset();
                throw StoreError(
                    StoreError::Code::notAStore,
                    QStringLiteral("The store %1 has no readable version (\"%2\")").arg(path, versionText));
            }
            if (*version > m_schema.version()) {
                m_database.reset();
                throw StoreError(StoreError::Code::newerVersion,
                                 QStringLiteral("The store %1 was written by a newer version of Corvane (schema %2, "
                                                "this version knows up to %3); it was left as it is")
                                     .arg(path, version->toString(), m_schema.version().toString()));
            }
            if (!isKnownVersion(*version)) {
                m_database.reset();
                throw StoreError(StoreError::Code::unknownVersion,
                                 QStringLiteral("The store %1 has schema %2, which this version cannot migrate")
                                     .arg(path, version->toString()));
            }
            if (*version == m_schema.version()) {
                if (const QString missing = missingColumns(); !missing.isEmpty()) {
                    m_database.reset();
                    throw StoreError(
                        StoreError::Code::damaged,
                        QStringLiteral("The store %1 is damaged (%2); it was left as it is").arg(path, missing));
                }
            }
            m_storeIdentifier = metadata(kIdentifierKey);
            // From here on the file may change: only the next clean close
            // says again what it is.
            StoreCloseRecord::remove(path);
            m_database->setCheckpointOnClose(true);
            m_database->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
            m_database->execute(QStringLiteral("PRAGMA synchronous = FULL"));
            if (*version < m_schema.version())
                migrateFrom(*version);
            rememberStoreFile();
            return;
        }
    }
    // The tables come first, in the one transaction that writes the file (a
    // start cut short leaves it empty, a new store next time, never a
    // database without tables); the log is switched on after. A record left
    // by a store that was here before says nothing about this one.
    StoreCloseRecord::remove(path);
    m_lastFullCheck = QDateTime::currentDateTimeUtc();
    m_database->execute(QStringLiteral("PRAGMA synchronous = FULL"));
    createTables();
    m_database->execute(QStringLiteral("PRAGMA journal_mode = WAL"));
    m_database->query(QStringLiteral("SELECT count(*) FROM sqlite_master")); // opens the log
    rememberStoreFile();
}

bool ModelContainer::isKnownVersion(const SchemaVersion &version) const
{
    if (version == m_schema.version())
        return true;
    for (const auto *schema : m_plan.schemas) {
        if (schema->version() == version)
            return true;
    }
    return false;
}

QString ModelContainer::missingColumns()
{
    QStringList missing;
    for (const auto *entity : m_schema.entities()) {
        QStringList columns;
        for (const auto &row :
             m_database->query(QLatin1String("SELECT name FROM pragma_table_info(?)"), {entity->name}))
            columns.append(std::get<QString>(row.front()));
        if (columns.isEmpty())
            continue; // a record class this file never stored; fetches of it fail on their own

        for (const auto &property : entity->properties) {
            if (property.hasColumn() && !columns.contains(property.name))
                missing.append(QStringLiteral("no column %1.%2").arg(entity->name, property.name));
        }
    }
    return missing.join(QLatin1String(", "));
}

QString ModelContainer::metadata(const QString &key)
{
    const auto rows = m_database->query(
        QLatin1String("SELECT value FROM ") + kMetadataTable + QLatin1String(" WHERE key = ?"), {key});
    if (rows.empty())
        return QString();
    const auto *text = std::get_if<QString>(&rows.front().front());
    return text ? *text : QString();
}

void ModelContainer::setMetadata(const QString &key, const QString &value)
{
    auto &statement = m_database->prepared(QLatin1String("INSERT OR REPLACE INTO ") + kMetadataTable
                                           + QLatin1String(" (key, value) VALUES (?, ?)"));
    statement.bind(1, key);
    statement.bind(2, value);
    statement.step();
    statement.reset();
}

void ModelContainer::ensureTable(const EntityDescriptor &entity)
{
    const QString table = quotedName(entity.name);
    const auto existing = m_database->query(QLatin1String("SELECT name FROM pragma_table_info(?)"), {entity.name});
    if (existing.empty()) {
        QString ddl = QLatin1String("CREATE TABLE ") + table + QLatin1String(" (") + rowIdColumn()
            + QLatin1String(" INTEGER PRIMARY KEY");
        for (const auto &property : entity.properties) {
            if (property.hasColumn())
                ddl += QLatin1String(", ") + quotedName(property.name) + QLatin1Char(' ')
                    + QLatin1String(property.sqlType);
        }
        ddl += QLatin1Char(')');
        m_database->execute(ddl);
    } else {
        // Lightweight migration: a property the stored table lacks gets a column.
        QStringList columns;
        for (const auto &row : existing)
            columns.append(std::get<QString>(row.front()));
        for (const auto &property : entity.properties) {
            if (property.hasColumn() && !columns.contains(property.name))
                m_database->execute(QLatin1String("ALTER TABLE ") + table + QLatin1String(" ADD COLUMN ")
                                    + quotedName(property.name) + QLatin1Char(' ') + QLatin1String(property.sqlType));
        }
    }
    // Unique combinations: duplicates an older version let in are dropped
    // (the first stored row stays) before the index can hold.
    for (const auto &attributes : entity.uniqueTogether) {
        QStringList columns;
        for (const auto &attribute : attributes)
            columns.append(quotedName(attribute));
        const QString list = columns.join(QLatin1String(", "));
        m_database->execute(QLatin1String("DELETE FROM ") + table + QLatin1String(" WHERE ") + rowIdColumn()
                            + QLatin1String(" NOT IN (SELECT MIN(") + rowIdColumn() + QLatin1String(") FROM ") + table
                            + QLatin1String(" GROUP BY ") + list + QLatin1Char(')'));
        m_database->execute(QLatin1String("CREATE UNIQUE INDEX IF NOT EXISTS ")
                            + quotedName(entity.name + QLatin1String("_unique_") + attributes.join(QLatin1Char('_')))
                            + QLatin1String(" ON ") + table + QLatin1String(" (") + list + QLatin1Char(')'));
    }
    // Relationship look-ups (a transcript's segments) go by the inverse column.
    for (const auto &property : entity.properties) {
        if (property.kind == PropertyKind::toOne)
            m_database->execute(QLatin1String("CREATE INDEX IF NOT EXISTS ")
                                + quotedName(entity.name + QLatin1Char('_') + property.name) + QLatin1String(" ON ")
                                + table + QLatin1String(" (") + quotedName(property.name) + QLatin1Char(')'));
    }
}

void ModelContainer::createTables()
{
    m_database->execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        m_database->execute(QLatin1String("CREATE TABLE IF NOT EXISTS ") + kMetadataTable
                            + QLatin1String(" (key TEXT PRIMARY KEY, value TEXT)"));
        for (const auto *entity : m_schema.entities())
            ensureTable(*entity);
        for (const auto &statement : m_schema.auxiliaryStatements())
            m_database->execute(statement);
        m_storeIdentifier = uuidText(QUuid::createUuid());
        setMetadata(kIdentifierKey, m_storeIdentifier);
        setMetadata(kVersionKey, m_schema.version().toString());
        m_database->execute(QStringLiteral("COMMIT"));
    } catch (const SqliteError &error) {
        m_database->execute(QStringLiteral("ROLLBACK"));
        throw StoreError(
            StoreError::Code::cannotOpen,
            QStringLiteral("Cannot create the store %1: %2").arg(storeDescription(), QString::fromUtf8(error.what())));
    }
}

void ModelContainer::migrateFrom(const SchemaVersion &storeVersion)
{
    try {
        m_database->execute(QStringLiteral("BEGIN IMMEDIATE"));
        for (const auto *entity : m_schema.entities())
            ensureTable(*entity);
        for (const auto &statement : m_schema.auxiliaryStatements())
            m_database->execute(statement);
        setMetadata(kVersionKey, m_schema.version().toString());
        m_database->execute(QStringLiteral("COMMIT"));
    } catch (const SqliteError &error) {
        try {
            m_database->execute(QStringLiteral("ROLLBACK"));
        } catch (const SqliteError &) {
        }
        const QString path = storeDescription();
        m_database.reset();
        throw StoreError(StoreError::Code::migrationFailed,
                         QStringLiteral("Migrating the store %1 from schema %2 failed; it was left as it was: %3")
                             .arg(path, storeVersion.toString(), QString::fromUtf8(error.what())));
    }
}

namespace {
const QByteArray kSqliteHeader("SQLite format 3", 16); // with its closing NUL
} // namespace

std::optional<ModelContainer::FileIdentity> ModelContainer::identityOf(const QString &path)
{
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileIdentity{quint64(status.st_dev), quint64(status.st_ino)};
}

void ModelContainer::rememberStoreFile()
{
    struct stat status
    {
    };
    const QString path = m_configuration.storePath;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        m_storeFile = StoreFile{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                                identityOf(path + QStringLiteral("-wal")), identityOf(path + QStringLiteral("-shm"))};
}

bool ModelContainer::storeFileWasReplaced() const
{
    if (m_configuration.isStoredInMemoryOnly || !m_storeFile)
        return false;
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(m_configuration.storePath).constData(), &status) != 0
        || quint64(status.st_dev) != m_storeFile->device || quint64(status.st_ino) != m_storeFile->inode;
}

void ModelContainer::releaseLogOfReplacedFile()
{
    if (m_logReleased || !m_database || !m_storeFile)
        return;
    m_logReleased = true;
    stopLogWorker(*this); // no save succeeds from now on; the merge below must not find it busy
    const QString path = m_configuration.storePath;
    const QString log = path + QStringLiteral("-wal");
    const QString index = path + QStringLiteral("-shm");
    // A log at the path that is not the one this connection has open belongs
    // to whoever opened the new file; it is theirs to keep.
    if (!m_storeFile->log || identityOf(log) != m_storeFile->log)
        return;
    // Committed work still in the log goes into the file it belongs to, wherever
    // that file is now, and the log is emptied.
    bool merged = false;
    try {
        const auto result = m_database->query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        merged = !result.empty() && std::get_if<qint64>(&result.front().front())
            && std::get<qint64>(result.front().front()) == 0 && QFileInfo(log).size() == 0;
    } catch (const SqliteError &error) {
        containerLog().error(u"Merging the log of the replaced store %1 failed: %2", priv(path),
                             pub(QString::fromUtf8(error.what())));
    }
    const bool indexIsOurs = m_storeFile->logIndex && identityOf(index) == m_storeFile->logIndex;
    if (merged) {
        QFile::remove(log);
        if (indexIsOurs)
            QFile::remove(index);
        containerLog().notice(u"The store %1 was replaced while open; its log was merged into the file it belongs to",
                              priv(path));
        return;
    }
    // Nothing is lost: the log is kept beside, under a name no open reads.
    const QString suffix = QStringLiteral(".replaced-")
        + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmss"));
    const bool movedAside = QFile::rename(log, log + suffix);
    if (indexIsOurs)
        QFile::rename(index, index + suffix);
    if (movedAside)
        containerLog().error(u"The store %1 was replaced while open; its unmerged log was kept as %2", priv(path),
                             priv(log + suffix));
    else
        containerLog().error(u"The store %1 was replaced while open; its log could not be moved aside", priv(path));
}

void ModelContainer::checkStoreFile()
{
    if (m_configuration.isStoredInMemoryOnly || !m_storeFile)
        return;
    const QString path = m_configuration.storePath;
    const auto refuse = [&](const QString &what) {
        throw StoreError(StoreError::Code::saveFailed,
                         QStringLiteral("The store %1 %2 while Corvane had it open; nothing was saved. Quit and "
                                        "reopen Corvane to use the store that is there now")
                             .arg(path, what));
    };
    // The header is read before the file's size: the log's merging worker
    // grows the file before it writes a header counting the new pages, so a
    // size taken after the header always holds the pages that header counts.
    // Taken the other way round, a merge between the two reads would look
    // like a truncated file and refuse a sound save.
    // Through the connection: a QFile of its own would release this process's
    // locks on the file when it closed.
    const QByteArray header = m_database->readFileHeader(100);
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) != 0) {
        releaseLogOfReplacedFile();
        refuse(QStringLiteral("was deleted or moved"));
    }
    if (quint64(status.st_dev) != m_storeFile->device || quint64(status.st_ino) != m_storeFile->inode) {
        releaseLogOfReplacedFile();
        refuse(QStringLiteral("was replaced by another file"));
    }
    // The file only grows while it is open (merging the log appends pages),
    // and once it has content it starts with SQLite's header, whose page
    // count the file must hold.
    if (qint64(status.st_size) < m_storeFile->size)
        refuse(QStringLiteral("was truncated"));
    if (status.st_size > 0) {
        if (header.size() < 100 || !header.startsWith(kSqliteHeader))
            refuse(QStringLiteral("was overwritten"));
        const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
        const quint32 rawPageSize = qFromBigEndian<quint16>(bytes + 16);
        const qint64 pageSize = rawPageSize == 1 ? 65536 : qint64(rawPageSize);
        const quint32 pageCount = qFromBigEndian<quint32>(bytes + 28);
        const bool pageCountIsCurrent = qFromBigEndian<quint32>(bytes + 24) == qFromBigEndian<quint32>(bytes + 92);
        if (pageCountIsCurrent && qint64(status.st_size) < qint64(pageCount) * pageSize)
            refuse(QStringLiteral("was truncated"));
    }
    m_storeFile->size = qint64(status.st_size);
}

void ModelContainer::noteStoreFileSaved()
{
    if (!m_storeFile)
        return;
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(m_configuration.storePath).constData(), &status) == 0
        && quint64(status.st_ino) == m_storeFile->inode)
        m_storeFile->size = qint64(status.st_size);
}

qint64 ModelContainer::allocateRowId(const EntityDescriptor &entity)
{
    auto it = m_lastRowId.find(&entity);
    if (it == m_lastRowId.end()) {
        const auto rows = m_database->query(QLatin1String("SELECT coalesce(max(") + rowIdColumn()
                                            + QLatin1String("), 0) FROM ") + quotedName(entity.name));
        it = m_lastRowId.emplace(&entity, std::get<qint64>(rows.front().front())).first;
    }
    return ++it->second;
}

qint64 ModelContainer::allocateRowIdAbove(const EntityDescriptor &entity, qint64 floor)
{
    allocateRowId(entity); // loads the counter on first use
    auto &last = m_lastRowId[&entity];
    last = std::max(last, floor);
    return ++last;
}

static QString buildSelectSql(const EntityDescriptor &entity, quint64 leaveOut = 0)
{
    QString columns;
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        const auto &property = entity.properties[i];
        if (property.hasColumn() && !(leaveOut & (quint64(1) << i)))
            columns += QLatin1String(", ") + quotedName(property.name);
    }
    return QLatin1String("SELECT ") + rowIdColumn() + columns + QLatin1String(" FROM ") + quotedName(entity.name);
}

static QString buildInsertSql(const EntityDescriptor &entity)
{
    QString placeholders = QStringLiteral("?");
    for (const auto &property : entity.properties) {
        if (property.hasColumn())
            placeholders += QLatin1String(", ?");
    }
    // A row that repeats a unique combination is skipped (see uniqueTogether).
    const auto verb = entity.uniqueTogether.empty() ? QLatin1String("INSERT INTO ")
                                                    : QLatin1String("INSERT OR IGNORE INTO ");
    return verb + quotedName(entity.name) + QLatin1String(" (") + rowIdColumn() + columnList(entity)
        + QLatin1String(") VALUES (") + placeholders + QLatin1Char(')');
}

static QString buildUpdateSql(const EntityDescriptor &entity, quint64 leaveOut = 0)
{
    QString assignments;
    for (size_t i = 0; i < entity.properties.size(); ++i) {
        const auto &property = entity.properties[i];
        if (!property.hasColumn() || (leaveOut & (quint64(1) << i)))
            continue;
        if (!assignments.isEmpty())
            assignments += QLatin1String(", ");
        assignments += quotedName(property.name) + QLatin1String(" = ?");
    }
    return QLatin1String("UPDATE ") + quotedName(entity.name) + QLatin1String(" SET ") + assignments
        + QLatin1String(" WHERE ") + rowIdColumn() + QLatin1String(" = ?");
}

const ModelContainer::EntitySql &ModelContainer::sqlOf(const EntityDescriptor &entity) const
{
    // Entries are never removed, so the reference stays good after the lock.
    const std::lock_guard lock(m_sqlMutex);
    auto found = m_sql.find(&entity);
    if (found == m_sql.end())
        found = m_sql
                    .emplace(&entity, EntitySql{buildSelectSql(entity), buildInsertSql(entity), buildUpdateSql(entity)})
                    .first;
    return found->second;
}

QString ModelContainer::selectSql(const EntityDescriptor &entity) const
{
    return sqlOf(entity).select;
}

QString ModelContainer::selectSql(const EntityDescriptor &entity, quint64 leaveOut) const
{
    return leaveOut == 0 ? sqlOf(entity).select : buildSelectSql(entity, leaveOut);
}

QString ModelContainer::insertSql(const EntityDescriptor &entity) const
{
    return sqlOf(entity).insert;
}

QString ModelContainer::updateSql(const EntityDescriptor &entity) const
{
    return sqlOf(entity).update;
}

QString ModelContainer::updateSql(const EntityDescriptor &entity, quint64 leaveOut) const
{
    return buildUpdateSql(entity, leaveOut);
}

ModelContainer::SaveParticipantId ModelContainer::addSaveParticipant(SaveParticipant participant)
{
    const SaveParticipantId id = ++m_lastParticipantId;
    m_saveParticipants.emplace_back(id, std::move(participant));
    return id;
}

void ModelContainer::removeSaveParticipant(SaveParticipantId id)
{
    std::erase_if(m_saveParticipants, [id](const auto &entry) { return entry.first == id; });
}

void ModelContainer::runSaveParticipants()
{
    // A copy: a participant may add or remove participants.
    const auto participants = m_saveParticipants;
    for (const auto &[id, participant] : participants)
        participant(*m_database);
}

void ModelContainer::setSaveProgressObserver(std::function<void(int)> observer)
{
    m_saveProgressObserver = std::move(observer);
}

void ModelContainer::reportSaveProgress(int rowsWritten)
{
    if (m_saveProgressObserver)
        m_saveProgressObserver(rowsWritten);
}

void ModelContainer::notifySaved(const QStringList &entityNames)
{
    Q_EMIT didSave(entityNames);
}

} // namespace Corvane

#include "moc_ModelContainer.cpp"
