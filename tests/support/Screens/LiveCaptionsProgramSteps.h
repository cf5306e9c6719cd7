#pragma once

// The steps a live-captions program test takes on the real `corvane`: the
// panel's title, the words it confirmed as caption lines (its event log
// names every segment it received), and the checkpoint its session keeps.
//
//   program.press("ctrl+shift+l");
//   const QString window = program.waitForWindow(LiveCaptionsProgramSteps::captionsTitle);
//   waitForLiveWords(program, speech.text(), LiveCaptionsProgramSteps::captionedWords);

#include "support/Screens/SpokenSentences.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Corvane::Testing::LiveCaptionsProgramSteps {

inline const QString captionsTitle = QStringLiteral("^Live Captions$");

// The log categories the steps read, and any more a test reads.
inline QStringList categories(const QStringList &more = {})
{
    return QStringList{QStringLiteral("com.norrik.Corvane.LiveCaptionsWindow"),
                       QStringLiteral("com.norrik.Corvane.LiveCaptionsLauncher"),
                       QStringLiteral("com.norrik.Corvane.LiveCaptions"),
                       QStringLiteral("com.norrik.Corvane.LiveCaptionSessionStore")}
    + more;
}

// The words the panel confirmed as caption lines, in the order it showed them.
inline QString captionedWords(const QString &log)
{
    static const QRegularExpression emitted(
        QStringLiteral("LC VM received event: segmentEmitted\\([^\"]*\"([^\"]*)\"\\)"));
    return loggedWords(log, emitted);
}

// How many caption segments the panel has shown.
inline qsizetype shownSegments(const QString &log)
{
    return log.count(QStringLiteral("LC VM received event: segmentEmitted("));
}

// The lines the session's checkpoint holds: its first line, then one per
// confirmed segment.
inline qsizetype checkpointLines(const ScreenProgram &program)
{
    const QDir folder(program.dataFolder() + QStringLiteral("/live-captions-recovery"));
    qsizetype lines = 0;
    for (const QString &name : folder.entryList(QDir::Files)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            lines += file.readAll().count('\n');
    }
    return lines;
}

} // namespace Corvane::Testing::LiveCaptionsProgramSteps
