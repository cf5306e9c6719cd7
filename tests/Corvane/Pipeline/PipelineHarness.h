/*
 * Gives a pipeline test its own temporary store file, user defaults, analytics client and hook
 * chain, and wires them into the services a RecordingPipeline is built from. A test adjusts the
 * public members or the returned services first and builds the pipeline afterwards, because
 * services() reads the members at the moment it is called. The pipeline works on the harness's own
 * container, while storedCount() opens another one on the same path and counts there.
 */
#pragma once

// A pipeline over a real SQLite store file, a settings file and an analytics
// client that keeps what it was sent.

#include "Corvane/Pipeline/PostTranscribeHookChain.h"
#include "Corvane/Pipeline/RecordingPipeline.h"
#include "Models/Recording.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Models/Transcript.h"
#include "Persistence/CorvaneMigrationPlan.h"
#include "Persistence/ModelContainerFactory.h"
#include "Platform/Analytics/RecordingAnalyticsClient.h"
#include "Platform/Store/ModelContainer.h"
#include "Platform/Store/ModelContext.h"
#include "ScriptedEngines.h"
#include "support/TempDir.h"
#include "support/TestUserDefaults.h"

#include <gtest/gtest.h>

#include <memory>

namespace Corvane::Testing {

class PipelineHarness
{
public:
    PipelineHarness()
        : storePath(dir.filePath(QStringLiteral("Corvane.sqlite")))
    {
        container = open();
    }

    std::unique_ptr<ModelContainer> open() const
    {
        return std::make_unique<ModelContainer>(ModelContainerFactory::schema(), CorvaneMigrationPlan::plan(),
                                                ModelConfiguration::file(storePath));
    }

    ModelContext &context() const { return container->mainContext(); }

    RecordingPipeline::Services services(std::shared_ptr<TranscriptionEngine> engine = nullptr)
    {
        RecordingPipeline::Services s{.modelContext = container->mainContext(), .defaults = *defaults};
        s.analytics = analytics;
        s.postTranscribeChain = chain;
        // The coroutine reads engine through its closure, so the closure has to live until the
        // task it returned has finished. Without an engine, selectEngine keeps the default from
        // Services.
        if (engine)
            s.selectEngine = [engine]() -> QCoro::Task<std::shared_ptr<TranscriptionEngine>> { co_return engine; };
        return s;
    }

    std::unique_ptr<RecordingPipeline> pipeline(std::shared_ptr<TranscriptionEngine> engine = nullptr)
    {
        return std::make_unique<RecordingPipeline>(services(std::move(engine)));
    }

    // Rows as a fresh reader of the file sees them.
    template<typename R>
    qint64 storedCount() const
    {
        auto reader = open();
        return reader->mainContext().fetchCount<R>();
    }

    // An audio file the probe cannot read: durations come from the segments.
    QUrl placeholderAudio(const QString &name = QStringLiteral("memo.m4a")) const
    {
        return QUrl::fromLocalFile(dir.writeFile(name, "not audio"));
    }

    // Declared before storePath because members are initialised in declaration order and storePath
    // is computed from dir. Destruction runs the other way, so the container goes before the
    // directory that holds its file.
    TempDir dir;
    QString storePath;
    std::unique_ptr<ModelContainer> container;
    TestUserDefaults defaults;
    std::shared_ptr<RecordingAnalyticsClient> analytics = std::make_shared<RecordingAnalyticsClient>();
    // Replace it before calling services() or pipeline(); a chain assigned later does not reach
    // services already handed out.
    std::shared_ptr<PostTranscribeHookChain> chain = std::make_shared<PostTranscribeHookChain>();
};

inline TranscriptionSegmentDTO seg(double start, double end, const char *text = "words")
{
    return {start, end, QString::fromUtf8(text)};
}

} // namespace Corvane::Testing
