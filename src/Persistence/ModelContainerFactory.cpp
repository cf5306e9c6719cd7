/*
 * Opens the app's store in a file or in memory, both with the newest schema and the migration
 * plan. Opening the file first makes sure its folder exists, then builds the container, and then
 * runs two sweeps that delete rows whose transcript is gone. A folder or container failure leaves
 * as an exception, whereas a database error in a sweep is logged and counts as nothing removed, so
 * the store still opens.
 */
#include "Persistence/ModelContainerFactory.h"

#include "Models/SegmentEmbedding.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/CorvaneSchemaV8.h"
#include "Platform/AppPaths.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/SqlNames.h"
#include "Platform/Store/SqliteDatabase.h"
#include "Platform/Store/StoreError.h"

#include <QDir>
#include <QFileInfo>

#include <sqlite3.h>

namespace Corvane {

namespace {
const Logger &log()
{
    static const Logger logger = Logger::make(QStringLiteral("ModelContainerFactory"));
    return logger;
}
} // namespace

const Schema &ModelContainerFactory::schema()
{
    return CorvaneSchemaV8::schema();
}

QString ModelContainerFactory::storePath()
{
    return QDir(AppPaths::appDataDir()).filePath(QStringLiteral("Corvane.sqlite"));
}

std::unique_ptr<ModelContainer> ModelContainerFactory::makePersistentContainer(const std::optional<ModelContainer::Integrity> &checked)
{
    const QString folder = AppPaths::appDataDir();
    // SQLite creates a missing database file but not a missing folder, so the folder comes first.
    // When it cannot be made, something already standing at that path selects the message about a
    // file in the way.
    if (!AppPaths::ensureDir(folder)) {
        const QFileInfo info(folder);
        throw StoreError(StoreError::Code::cannotOpen,
                         info.exists() ? QStringLiteral("Cannot create the folder %1: a file is in the way").arg(folder)
                                       : QStringLiteral("Cannot create the folder %1").arg(folder));
    }
    // Only a check that was made and passed selects the configuration that carries its last full
    // check; with no result, or a failed one, the store opens as an ordinary file.
    auto container = std::make_unique<ModelContainer>(schema(), CorvaneMigrationPlan::plan(),
                                                      checked && checked->passed
                                                          ? ModelConfiguration::checkedFile(storePath(),
                                                                                            checked->lastFullCheck)
                                                          : ModelConfiguration::file(storePath()));
    if (const int swept = sweepOrphanedEmbeddings(*container); swept > 0)
        log().notice(u"Removed %1 embeddings of deleted transcripts", swept);
    if (const int swept = sweepOrphanedTranslations(*container); swept > 0)
        log().notice(u"Removed %1 translations of deleted transcripts", swept);
    return container;
}

std::unique_ptr<ModelContainer> ModelContainerFactory::makeInMemoryContainer()
{
    return std::make_unique<ModelContainer>(schema(), CorvaneMigrationPlan::plan(), ModelConfiguration::inMemory());
}

std::unique_ptr<ModelContainer> ModelContainerFactory::makePreviewContainer()
{
    try {
        return makeInMemoryContainer();
    } catch (const std::exception &error) {
        // qFatal ends the process, so no path returns from here without a container.
        qFatal("Cannot build the preview container: %s", error.what());
    }
}

int ModelContainerFactory::sweepOrphanedEmbeddings(ModelContainer &container)
{
    const auto &embedding = SegmentEmbedding::entity();
    const auto &transcript = Transcript::entity();
    // With a schema that lacks either entity the SQL would name a missing table, so there is
    // nothing to sweep.
    if (!container.schema().contains(embedding) || !container.schema().contains(transcript))
        return 0;
    // The inner IS NOT NULL matters: in SQL, NOT IN is never true against a list that holds a
    // NULL. With transcript ids A and NULL, an embedding of the deleted C would compare as NULL
    // and stay.
    const QString sql = QLatin1String("DELETE FROM ") + quotedName(embedding.name) + QLatin1String(" WHERE ")
        + quotedName(QStringLiteral("transcriptID")) + QLatin1String(" NOT IN (SELECT ")
        + quotedName(QStringLiteral("id")) + QLatin1String(" FROM ") + quotedName(transcript.name)
        + QLatin1String(" WHERE ") + quotedName(QStringLiteral("id")) + QLatin1String(" IS NOT NULL)");
    try {
        container.database().execute(sql);
    } catch (const SqliteError &error) {
        log().error(u"Sweeping orphaned embeddings failed: %1", pub(QString::fromUtf8(error.what())));
        return 0;
    }
    // Counts the rows of the last DELETE on this connection, without those its triggers changed,
    // so it must be read before another statement runs.
    const int removed = sqlite3_changes(container.database().handle());
    // The SQL went past the model contexts, so the save signal is emitted by hand, and only when
    // rows went.
    if (removed > 0)
        Q_EMIT container.didSave({embedding.name});
    return removed;
}

int ModelContainerFactory::sweepOrphanedTranslations(ModelContainer &container)
{
    const auto &transcript = Transcript::entity();
    if (!container.schema().contains(transcript))
        return 0;
    const QString table = quotedName(transcript.name);
    const QString sql =
        QLatin1String("SELECT ") + rowIdColumn() + QLatin1String(" FROM ") + table
        + QLatin1String(
            " WHERE \"parentTranscriptID\" IS NOT NULL AND \"parentTranscriptID\" NOT IN (SELECT \"id\" FROM ")
        + table + QLatin1String(" WHERE \"id\" IS NOT NULL)");
    // Deleted through a context, so their segments and index entries go too.
    ModelContext &context = container.mainContext();
    int removed = 0;
    try {
        for (const auto &row : container.database().query(sql)) {
            const auto *rowId = std::get_if<qint64>(&row.front());
            if (!rowId)
                continue;
            // A row the context does not find is skipped and not counted.
            if (auto copy = context.model<Transcript>({container.storeIdentifier(), transcript.name, *rowId})) {
                context.deleteModel(copy);
                ++removed;
            }
        }
        // One save covers all the deletes of the loop.
        if (removed > 0)
            context.saveOrRollBack();
    } catch (const std::exception &error) {
        log().error(u"Sweeping orphaned translations failed: %1", pub(QString::fromUtf8(error.what())));
        return 0;
    }
    return removed;
}

} // namespace Corvane
