#pragma once

// Shared set-up for the on-device engine tests: a random-weight model folder,
// spoken audio, and a capture of the engines' log lines.

#include "Platform/Speech/SpeechPipelineConfig.h"
#include "support/LogCapture.h"
#include "support/SpeechFixture.h"
#include "support/WhisperTestModel.h"

#include <QMutex>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace Corvane::Testing {

class OnDeviceEngineTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString folder;

    void SetUp() override
    {
        folder = makeWhisperTestModelFolder(dir.path(), QStringLiteral("tiny.en"));
        ASSERT_FALSE(folder.isEmpty());
    }

    // One decoding thread: tests run many processes side by side, and the
    // library's threads spin while they wait for each other.
    SpeechPipelineConfig config(const QString &modelFolder = {}) const
    {
        auto c = SpeechPipelineConfig::forModelFolder(modelFolder.isEmpty() ? folder : modelFolder);
        c.threadCount = 1;
        return c;
    }

    QString spoken(const QString &text, const QString &name = QStringLiteral("speech.wav"))
    {
        const QString path = dir.filePath(name);
        if (!speakToWav(text, path))
            return {};
        return path;
    }
};

} // namespace Corvane::Testing
