/*
 * Builds each fallback title from a fixed English prefix and a time that both share through one
 * helper.
 */
#include "Corvane/Pipeline/DefaultRecordingTitle.h"

namespace Corvane {

namespace {

QString shortTime(const QDateTime &at, const QLocale &locale)
{
    // Converted first, so a UTC 13:41 reads as 15:41 two hours east.
    return locale.toString(at.toLocalTime().time(), QLocale::ShortFormat);
}

} // namespace

QString defaultRecordingTitle(const QDateTime &at, const QLocale &locale)
{
    return QStringLiteral("Voice Memo at ") + shortTime(at, locale);
}

QString defaultDictationTitle(const QDateTime &at, const QLocale &locale)
{
    return QStringLiteral("Dictation at ") + shortTime(at, locale);
}

} // namespace Corvane
