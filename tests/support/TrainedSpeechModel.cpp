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
        if (fields.size() != 4) {
            ADD_FAILURE() << "malformed held-out line: " << line.toStdString();
            continue;
        }
        result.append({fields[3], SpokenVoice{fields[0], fields[1].toInt(), fields[2].toInt()}});
    }
    return result;
}

std::optional<std::vector<SpokenSpan>> speakUtterancesToWav(const QList<HeldOutUtterance> &utterances,
                                                           const QString &wavPath, double leadSeconds,
                                                           const std::vector<double> &pausesAfter)
{
    constexpr int rate = 16000;
    if (pausesAfter.size() != std::size_t(utterances.size())) {
        ADD_FAILURE() << "a pause is needed after each of the " << utterances.size() << " utterances, not "
                      << pausesAfter.size();
        return std::nullopt;
    }
    QTemporaryDir scratch;
    std::vector<std::int16_t> all(std::size_t(leadSeconds * rate), 0);
    std::vector<SpokenSpan> spans;
    for (qsizetype i = 0; i < utterances.size(); ++i) {
        const QString part = scratch.filePath(QStringLiteral("%1.wav").arg(i));
        if (!speakToWav(utterances[i].text, part, utterances[i].voice, rate))
            return std::nullopt;
        QFile wav(part);
        if (!wav.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The samples are the "data" chunk's; chunks before it are skipped.
        const QByteArray file = wav.readAll();
        qsizetype at = 12;
        QByteArray bytes;
        while (at + 8 <= file.size()) {
            quint32 size = 0;
            std::memcpy(&size, file.constData() + at + 4, 4);
            if (file.mid(at, 4) == "data") {
                bytes = file.mid(at + 8, qsizetype(size));
                break;
            }
            at += 8 + qsizetype(size) + (size & 1);
        }
        if (bytes.isEmpty()) {
            ADD_FAILURE() << "no samples in " << part.toStdString();
            return std::nullopt;
        }
        const auto *samples = reinterpret_cast<const std::int16_t *>(bytes.constData());
        const double start = double(all.size()) / rate;
        all.insert(all.end(), samples, samples + bytes.size() / 2);
        spans.push_back({start, double(all.size()) / rate});
        all.resize(all.size() + std::size_t(pausesAfter[std::size_t(i)] * rate), 0);
    }
    if (!writeWav(wavPath, all, rate))
        return std::nullopt;
    return spans;
}

bool speakUtterancesToWav(const QList<HeldOutUtterance> &utterances, const QString &wavPath, double pauseSeconds)
{
    return speakUtterancesToWav(utterances, wavPath, pauseSeconds / 2,
                                std::vector<double>(std::size_t(utterances.size()), pauseSeconds))
        .has_value();
}

} // namespace Corvane::Testing
