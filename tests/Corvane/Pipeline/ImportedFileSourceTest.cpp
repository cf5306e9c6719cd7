// A file opened with the program or dropped on it goes through the memo
// entry but is stored as the import it is: under its own source, and with
// the voices found in it, none of them taken for the user's own. A memo
// keeps its microphone source and its "You".
#include "PipelineHarness.h"

#include "Models/RecordingSource.h"

#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace Corvane::Testing;

TEST(ImportedFileSource, AnImportIsStoredAsSuchWithoutTheUsersVoice)
{
    for (const RecordingSource source : {RecordingSource::microphone, RecordingSource::imported}) {
        SCOPED_TRACE(rawValue(source).toStdString());
        PipelineHarness h;
        auto engine = std::make_shared<ScriptedTranscriptionEngine>(QList<TranscriptionEvent>{
            TranscriptionEvent::completed(ScriptedTranscriptionEngine::result({{0, 2, QStringLiteral("Hello there")}}))});
        auto services = h.services(engine);
        services.diarizationEngine = std::make_shared<ScriptedDiarizationEngine>(
            DiarizationResult{{{1, {}, std::nullopt}}, {{0, 2, 1}}});
        RecordingPipeline pipeline(std::move(services));
        VoiceMemoRequest request;
        request.audioURL = h.placeholderAudio(QStringLiteral("lecture.mp3"));
        request.source = source;
        ASSERT_NE(runTask(pipeline.transcribeVoiceMemo(request)), nullptr);

        const auto recordings = h.context().fetch<Recording>();
        ASSERT_EQ(recordings.size(), 1u);
        EXPECT_EQ(recordings.front()->source(), source);
        int users = 0;
        int speakers = 0;
        for (const auto &speaker : h.context().fetch<Speaker>()) {
            ++speakers;
            users += speaker->isUser() ? 1 : 0;
        }
        EXPECT_EQ(speakers, 1) << "the voice heard is a speaker either way";
        EXPECT_EQ(users, source == RecordingSource::imported ? 0 : 1);
    }
}
