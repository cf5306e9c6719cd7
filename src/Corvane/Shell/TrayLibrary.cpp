/*
 * Caches what the tray menu needs from the store: the recent recordings and whether a model is
 * installed. The constructor loads once, and each save that names a relevant entity loads again.
 * reload() gathers both answers first, then compares them with the cache and signals only a
 * difference.
 */
#include "Corvane/Shell/TrayLibrary.h"

#include "Models/InstalledModel.h"
#include "Models/Recording.h"
#include "Models/Transcript.h"
#include "Platform/CorvaneError.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

namespace Corvane {

TrayLibrary::TrayLibrary(ModelContainer &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&m_store, &ModelContainer::didSave, this, [this](const QStringList &entities) {
        // Transcripts count because a recent's transcriptId comes from its transcript.
        if (entities.contains(Recording::entity().name) || entities.contains(Transcript::entity().name)
            || entities.contains(InstalledModel::entity().name))
            reload();
    });
    reload();
}

void TrayLibrary::reload()
{
    // Gathered in locals, so a fetch that throws halfway, say after two rows, leaves the cached
    // list whole.
    std::vector<TrayRecentRecording> recents;
    bool hasModel = false;
    try {
        ModelContext &context = m_store.mainContext();
        FetchDescriptor<Recording> newest;
        newest.predicate = Recording::Keys::deletedAt == std::nullopt;
        newest.sortBy = {SortDescriptor<Recording>::reverse(Recording::Keys::createdAt)};
        newest.fetchLimit = recentLimit;
        for (const auto &recording : context.fetch(newest)) {
            const auto transcript = recording->transcript();
            recents.push_back({recording->id(), recording->title(), recording->createdAt(),
                               transcript ? std::optional<QUuid>(transcript->id()) : std::nullopt});
        }
        hasModel = context.fetchCount<InstalledModel>() > 0;
    } catch (const std::exception &error) {
        Logger::make(QStringLiteral("MenuBar"))
            .error(u"The library could not be read: %1", pub(errorDescription(error)));
        return;
    }
    // The comparison covers titles and dates as well as ids, so a renamed recording signals even
    // when the same four remain.
    if (recents == m_recents && hasModel == m_hasInstalledModel)
        return;
    m_recents = std::move(recents);
    m_hasInstalledModel = hasModel;
    Q_EMIT changed();
}

} // namespace Corvane

#include "moc_TrayLibrary.cpp"
