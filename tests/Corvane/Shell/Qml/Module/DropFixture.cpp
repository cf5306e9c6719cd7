/*
 * Speaks text into audio files and records what the drop target hands to its transcription runner.
 * The target gets a factory for runners; a runner reports its request to the fixture, waits
 * briefly and returns a new transcript. Path, title and first bytes are appended together, so one
 * index means the same run in the three lists until reset() empties them. The ran() signal makes
 * QML bindings on the lists read them again.
 */
#include "DropFixture.h"

#include "Models/Transcript.h"

#include "support/SpeechFixture.h"

#include <QFile>
#include <QProcess>
#include <QCoroTimer>
#include <QTimer>

namespace Corvane::Testing {

namespace {

class RecordingRunner : public VoiceMemoTranscriptionRunner
{
public:
    using Record = std::function<void(const VoiceMemoRequest &)>;
    explicit RecordingRunner(Record record)
        : m_record(std::move(record))
    {
    }

    QCoro::Task<std::shared_ptr<Transcript>> transcribeVoiceMemo(VoiceMemoRequest request) override
    {
        // Reported before the first suspension, so the record exists while the transcription is
        // still pending.
        m_record(request);
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(10);
        co_await timer;
        co_return Transcript::make();
    }

private:
    Record m_record;
};

} // namespace

DropFixture::DropFixture()
    : m_toast(std::chrono::hours(1))
    , m_target(
          [this] {
              return std::make_unique<RecordingRunner>([this](const VoiceMemoRequest &request) {
                  const QString path = request.audioURL.toLocalFile();
                  QFile file(path);
                  file.open(QIODevice::ReadOnly);
                  m_bytes.append(file.read(16));
                  m_paths.append(path);
                  m_titles.append(request.title);
                  Q_EMIT ran();
              });
          },
          &m_toast, m_dir.filePath(QStringLiteral("recordings/drop-import")))
{
}

QUrl DropFixture::speak(const QString &text, const QString &name)
{
    const QString wav = m_dir.filePath(QStringLiteral("speech.wav"));
    if (!speakToWav(text, wav))
        return {};
    const QString target = m_dir.filePath(name);
    if (name.endsWith(QLatin1String(".wav"))) {
        // QFile::copy() does not overwrite, so an earlier file of that name has to go first.
        QFile::remove(target);
        QFile::copy(wav, target);
        return QUrl::fromLocalFile(target);
    }
    QProcess ffmpeg;
    ffmpeg.start(
        QStringLiteral("ffmpeg"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), wav, target});
    // waitForFinished() is also false when ffmpeg could not be started, so a missing tool and a
    // failed conversion both give the empty URL.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitCode() != 0)
        return {};
    return QUrl::fromLocalFile(target);
}

QByteArray DropFixture::bytesOf(const QUrl &file) const
{
    QFile f(file.toLocalFile());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QByteArray DropFixture::firstBytesRun(int index) const
{
    return index >= 0 && index < m_bytes.size() ? m_bytes.at(index) : QByteArray();
}

void DropFixture::reset()
{
    m_titles.clear();
    m_paths.clear();
    m_bytes.clear();
    Q_EMIT ran();
}

} // namespace Corvane::Testing

#include "moc_DropFixture.cpp"
