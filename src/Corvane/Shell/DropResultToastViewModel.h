#pragma once

// What became of files dropped on the main window: a file being copied in,
// a file queued for transcription, its transcript saved, its transcription
// failed (with the reason), or a dropped file whose type cannot be imported.
// Every show replaces the card's content in place and shows it; the card
// hides itself 4 s after the last show (only the newest timer can hide it).
// The kind and file name stay as they were after hiding. Main thread.

#include "Corvane/Shell/ToastViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <chrono>

namespace Corvane {

class DropResultToastViewModel : public Corvane::ToastViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(Kind kind READ kind NOTIFY contentChanged FINAL)
    Q_PROPERTY(bool fromVoiceMemos READ fromVoiceMemos NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString filename READ filename NOTIFY contentChanged FINAL)
    Q_PROPERTY(QString reason READ reason NOTIFY contentChanged FINAL)

public:
    enum class Kind { Importing, Queued, Success, Failed, Unsupported };
    Q_ENUM(Kind)

    // A longer name is shown as its start and end around an ellipsis.
    static constexpr qsizetype maxShownNameLength = 256;

    explicit DropResultToastViewModel(std::chrono::milliseconds displayTime = std::chrono::seconds(4),
                                      QObject *parent = nullptr);

    Kind kind() const { return m_kind; }
    bool fromVoiceMemos() const { return m_fromVoiceMemos; }
    QString filename() const { return m_filename; }
    QString reason() const { return m_reason; }

    void showImporting(const QString &filename, bool fromVoiceMemos);
    void showQueued(const QString &filename);
    void showSuccess(const QString &filename);
    void showFailed(const QString &filename, const QString &reason);
    void showUnsupported(const QString &filename);
    void scheduleDismiss(std::chrono::milliseconds delay);

Q_SIGNALS:
    void contentChanged();

private:
    void show(Kind kind, const QString &filename, bool fromVoiceMemos = false, const QString &reason = {});

    std::chrono::milliseconds m_displayTime;
    Kind m_kind = Kind::Success;
    bool m_fromVoiceMemos = false;
    QString m_filename;
    QString m_reason;
};

} // namespace Corvane
