#pragma once

// The app's side of the drop target's Qt Quick test: a drop-result toast and
// a drop target whose pipeline records each file it is given (path, title,
// first bytes) and saves a transcript; media files spoken by espeak-ng and
// converted with ffmpeg into a temporary folder.

#include "Corvane/Shell/AudioDropTargetViewModel.h"
#include "Corvane/Shell/DropResultToastViewModel.h"

#include "support/TempDir.h"

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace Corvane::Testing {

class DropFixture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(Corvane::AudioDropTargetViewModel *target READ target CONSTANT FINAL)
    Q_PROPERTY(Corvane::DropResultToastViewModel *toast READ toast CONSTANT FINAL)
    Q_PROPERTY(QStringList titles READ titles NOTIFY ran FINAL)
    Q_PROPERTY(QStringList paths READ paths NOTIFY ran FINAL)

public:
    DropFixture();

    AudioDropTargetViewModel *target() { return &m_target; }
    DropResultToastViewModel *toast() { return &m_toast; }
    QStringList titles() const { return m_titles; }
    QStringList paths() const { return m_paths; }

    // A spoken file named `name` (its extension picks the format); an empty
    // URL when the tools are missing.
    Q_INVOKABLE QUrl speak(const QString &text, const QString &name);
    Q_INVOKABLE QByteArray bytesOf(const QUrl &file) const;
    Q_INVOKABLE QByteArray firstBytesRun(int index) const;
    Q_INVOKABLE QString copyFolder() const { return m_dir.filePath(QStringLiteral("recordings/drop-import")); }
    Q_INVOKABLE void reset();

Q_SIGNALS:
    void ran();

private:
    TempDir m_dir;
    QStringList m_titles;
    QStringList m_paths;
    QList<QByteArray> m_bytes;
    DropResultToastViewModel m_toast;
    AudioDropTargetViewModel m_target;
};

} // namespace Corvane::Testing
