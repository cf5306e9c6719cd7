#pragma once

// What the status icon's menu shows of the library, kept current with every
// save of the store: the four newest recordings outside the trash (every
// source, dictations included), newest first, and whether any speech model
// is installed. A store that cannot be read leaves the last answer and logs
// why. Main thread; the store must outlive it.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <vector>

namespace Corvane {

class ModelContainer;

struct TrayRecentRecording
{
    QUuid recordingId;
    QString title; // as stored; may be empty
    QDateTime createdAt;
    std::optional<QUuid> transcriptId; // none while it waits for transcription

    bool operator==(const TrayRecentRecording &) const = default;
};

class TrayLibrary : public QObject
{
    Q_OBJECT

public:
    static constexpr int recentLimit = 4;

    explicit TrayLibrary(ModelContainer &store, QObject *parent = nullptr);

    const std::vector<TrayRecentRecording> &recents() const { return m_recents; }
    bool hasInstalledModel() const { return m_hasInstalledModel; }

Q_SIGNALS:
    // Either answer changed.
    void changed();

private:
    void reload();

    ModelContainer &m_store;
    std::vector<TrayRecentRecording> m_recents;
    bool m_hasInstalledModel = false;
};

} // namespace Corvane
