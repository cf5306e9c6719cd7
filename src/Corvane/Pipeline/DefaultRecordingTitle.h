#pragma once

// Titles of recordings whose caller gave none: the time of day of their
// creation in the user's locale's short style ("3:41 PM" in US English).

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Corvane {

// "Voice Memo at <short time>": untitled single-source, mixed and microphone
// recordings.
QString defaultRecordingTitle(const QDateTime &at, const QLocale &locale = QLocale());
// "Dictation at <short time>".
QString defaultDictationTitle(const QDateTime &at, const QLocale &locale = QLocale());

} // namespace Corvane
