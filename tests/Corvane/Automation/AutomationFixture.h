#pragma once

// An in-memory library with the automation operations over it: a vault
// folder (adopted only when asked), a recordings and a responses folder, a
// coordinator, and search and transcription stand-ins the test steers.

#include "Corvane/Automation/AutomationError.h"
#include "Corvane/Automation/AutomationOperations.h"
#include "Corvane/AppState/AppCoordinator.h"
#include "Export/ExporterRegistry.h"
#include "Integrations/Destinations/ExportFolderStore.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Transcript.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"

#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <QDateTime>

namespace Corvane::Testing {

// Member order matters: exporters and vault are built from defaults, so defaults has to come
// first. operations is declared last and so is released first, while the store, vault and
// coordinator it was given still exist. The callbacks hold this, so a fixture must stay where it
// was constructed.
struct AutomationFixture
{
    TempDir folders;
    TestUserDefaults defaults;
    std::unique_ptr<ModelContainer> container = ModelContainerFactory::makeInMemoryContainer();
    std::shared_ptr<ExporterRegistry> exporters = std::make_shared<ExporterRegistry>(
        ExporterRegistry::productionFileExporters(*defaults));
    ExportFolderStore vault{*defaults};
    AppCoordinator coordinator;
    std::vector<SearchHit> hits;          // what the search answers
    std::optional<QString> searchFailure; // set: the search throws this
    // Holds the file and title of each transcription call, including those told to fail, so a test
    // can also prove that no run was started.
    std::vector<std::pair<QUrl, QString>> transcribed;
    bool transcriptionSucceeds = true;
    std::shared_ptr<AutomationOperations> operations;

    AutomationFixture()
    {
        vault.setExporterRegistry(exporters);
        AutomationOperations::Services services{container->mainContext(), *defaults};
        services.vaultStore = &vault;
        services.exporters = exporters;
        services.coordinator = &coordinator;
        services.search = [this](QString query, int limit) { return search(query, limit); };
        services.transcribe = [this](QUrl file, QString title) { return transcribe(file, title); };
        // These are paths alone; neither folder is created here.
        services.recordingsFolder = folders.filePath(QStringLiteral("recordings"));
        services.responsesFolder = folders.filePath(QStringLiteral("responses"));
        operations = std::make_shared<AutomationOperations>(std::move(services));
    }

    ModelContext &context() { return container->mainContext(); }
    QString responsesFolder() const { return folders.filePath(QStringLiteral("responses")); }
    QString recordingsFolder() const { return folders.filePath(QStringLiteral("recordings")); }

    // Until this is called no vault is set, and an export to the vault fails with
    // vaultNotConfigured.
    QString adoptVault()
    {
        const QString root = folders.makeDir(QStringLiteral("vault"));
        vault.persistAndAdopt(root);
        return root;
    }

    // A saved transcript with one segment per text (one second apart) and,
    // unless `title` is absent, a recording of that title.
    std::shared_ptr<Transcript> addTranscript(std::optional<QString> title, const QStringList &texts,
                                              QDateTime createdAt = QDateTime::currentDateTimeUtc(),
                                              bool inTrash = false)
    {
        auto transcript = Transcript::make(QUuid::createUuid(), createdAt, QStringLiteral("en"));
        context().insert(transcript);
        std::vector<std::shared_ptr<Segment>> segments;
        for (int i = 0; i < texts.size(); ++i)
            segments.push_back(Segment::make(QUuid::createUuid(), i, i + 1, texts.at(i)));
        for (const auto &segment : segments)
            context().insert(segment);
        transcript->setSegments(segments);
        // The trash mark sits on the recording, so inTrash has no effect when title is absent. An
        // empty QString still counts as a title and makes a recording without a name, which is a
        // different case from std::nullopt.
        if (title) {
            auto recording = Recording::make(QUuid::createUuid(), createdAt, 12.5);
            recording->setTitle(*title);
            if (inTrash)
                recording->setDeletedAt(QDateTime::currentDateTimeUtc());
            context().insert(recording);
            transcript->setRecording(recording);
        }
        context().save();
        return transcript;
    }

private:
    QCoro::Task<std::vector<SearchHit>> search(QString, int)
    {
        // Thrown inside a coroutine, so the exception reaches the operations when they await the
        // task, as a failing index would.
        if (searchFailure)
            throw std::runtime_error(searchFailure->toStdString());
        // Answers with a copy, so the same hits are there for the next search. Query and limit are
        // ignored: filtering and ordering are left to the operations under test.
        co_return std::vector<SearchHit>(hits);
    }

    QCoro::Task<std::shared_ptr<Transcript>> transcribe(QUrl file, QString title)
    {
        // Recorded before the outcome is decided, so a failed run is counted too.
        transcribed.emplace_back(file, title);
        if (!transcriptionSucceeds)
            co_return std::shared_ptr<Transcript>();
        // The transcript takes the title the operations passed in, so a test can follow that title
        // through to the returned entity.
        co_return addTranscript(title, {QStringLiteral("transcribed")});
    }
};

// The first id is new on each call, so two hits on one transcript have nothing but the transcript
// id to be grouped by.
inline SearchHit hitOf(const Transcript &transcript, double score, const QString &text)
{
    return SearchHit{QUuid::createUuid(), transcript.id(), score, text, QString()};
}

} // namespace Corvane::Testing
