#pragma once

// The test speech model (it decodes every window of speech as " hello")
// installed into a program's library before it starts: on disk under its
// "Models" folder, as an installed model record, and chosen as the model of
// the live preview, so live captions, quick dictate and the dictation
// practice get a real streaming engine (and dictation a model to use).

#include "Models/InstalledModel.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/UserDefaults.h"
#include "Transcription/SpeechModels/LiveCaptionsSettings.h"

#include "support/SpeechTestModel.h"
#include "support/WhisperTestModel.h"
#include "support/Screens/ScreenProgram.h"

#include <QDateTime>
#include <QUuid>

namespace Corvane::Testing {

// False (with a test failure) when the model could not be written.
[[nodiscard]] inline bool installStreamingTestModel(ScreenProgram &program)
{
    if (makeMultilingualWhisperTestModelFolder(program.dataFolder() + QStringLiteral("/Models"), QStringLiteral("tiny"))
            .isEmpty())
        return false;
    program.seed([](ModelContext &context) {
        context.insert(InstalledModel::make(QUuid::createUuid(), QStringLiteral("tiny"), QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), QStringLiteral("tiny"), std::nullopt,
                                            true));
    });
    program.configure([](UserDefaults &defaults) {
        defaults.setValue(LiveCaptionsSettings::streamingModel, QStringLiteral("tiny"));
    });
    return true;
}

// The published tiny Whisper model (support/SpeechTestModel.h) installed
// the same way and chosen as the live preview's model: the English-only
// "tiny.en" by default, the multilingual "tiny" for speech in other
// languages. For proofs that check the words a screen shows.
[[nodiscard]] inline bool installSpeechTestStreamingModel(ScreenProgram &program,
                                                          SpeechModelLanguages languages = SpeechModelLanguages::English)
{
    const bool english = languages == SpeechModelLanguages::English;
    const QString variant = english ? QStringLiteral("tiny.en") : QStringLiteral("tiny");
    if (makeSpeechTestModelFolder(program.dataFolder() + QStringLiteral("/Models"), variant, languages).isEmpty())
        return false;
    program.seed([variant, english](ModelContext &context) {
        context.insert(InstalledModel::make(QUuid::createUuid(), variant,
                                            english ? QStringLiteral("Tiny (English)") : QStringLiteral("Tiny"), 75,
                                            QDateTime::currentDateTimeUtc(), variant, std::nullopt, true));
    });
    program.configure([variant](UserDefaults &defaults) { defaults.setValue(LiveCaptionsSettings::streamingModel, variant); });
    return true;
}

} // namespace Corvane::Testing
