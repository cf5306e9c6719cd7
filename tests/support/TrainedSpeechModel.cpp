/*
 * Locates the trained model through a path compiled into the tests, copies it into a folder per
 * variant and parses the table of held-out sentences. Problems are recorded as GoogleTest failures
 * without throwing, so the caller goes on with an empty path or a shorter list.
 */
#include "support/TrainedSpeechModel.h"

#include "support/WavWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

namespace Corvane::Testing {

QString trainedSpeechModelFile()
{
    return QStringLiteral(CORVANE_TRAINED_SPEECH_MODEL);
}

QString makeTrainedSpeechModelFolder(const QString &parent, const QString &variant)
{
    const QString folder = QDir(parent).filePath(variant);
    QDir().mkpath(folder);
    const QString target = QDir(folder).filePath(QStringLiteral("ggml-%1.bin").arg(variant));
    // QFile::copy refuses to overwrite, so a copy left by an earlier call for the same variant has
    // to go first.
    QFile::remove(target);
    if (!QFile::copy(trainedSpeechModelFile(), target)) {
        ADD_FAILURE() << "cannot copy the trained speech model " << trainedSpeechModelFile().toStdString() << " to "
                      << target.toStdString();
        return {};
    }
    return folder;
}

QList<HeldOutUtterance> heldOutUtterances()
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/fixtures/speech-model/heldout.tsv"));
    QList<HeldOutUtterance> result;
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return result;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        // The trim above also takes a trailing tab, so a row with an empty sentence arrives with
        // three fields and is reported here.
        if (fields.size() != 4) {
            ADD_FAILURE() << "malformed held-out line: " << line.toStdString();
            continue;
        }
        // The sentence is the last column; the first three describe its voice.
        result.append({fields[3], SpokenVoice{fields[0], fields[1].toInt(), fields[2].toInt()}});
    }
    return result;
}

} // namespace Corvane::Testing
