/*
 * Supplies the translated texts for provider names and for the age of a validation. Both functions
 * keep no state and look up the translation on each call, so a text obtained earlier does not
 * follow a later language change.
 */
#include "Corvane/Screens/AIServices/ProviderKindLabel.h"

#include <QtGlobal>

namespace Corvane {

QString providerKindLabel(ProviderKind kind)
{
    // There is no default branch, so compilers that check enum switches can point out a kind added
    // without a label. A value outside the listed kinds gets an empty string.
    switch (kind) {
    case ProviderKind::anthropic:
        //% "Anthropic"
        return qtTrId("settings.services.provider.anthropic.label");
    case ProviderKind::openAI:
        //% "OpenAI"
        return qtTrId("settings.services.provider.openAI.label");
    case ProviderKind::google:
        //% "Google Gemini"
        return qtTrId("settings.services.provider.google.label");
    case ProviderKind::groq:
        //% "Groq"
        return qtTrId("settings.services.provider.groq.label");
    case ProviderKind::xAI:
        //% "xAI"
        return qtTrId("settings.services.provider.xAI.label");
    case ProviderKind::deepSeek:
        //% "DeepSeek"
        return qtTrId("settings.services.provider.deepSeek.label");
    case ProviderKind::azureOpenAI:
        //% "Azure OpenAI"
        return qtTrId("settings.services.provider.azureOpenAI.label");
    case ProviderKind::openRouter:
        //% "OpenRouter"
        return qtTrId("settings.services.provider.openRouter.label");
    case ProviderKind::ollama:
        //% "Ollama"
        return qtTrId("settings.services.provider.ollama.label");
    case ProviderKind::lmStudio:
        //% "LM Studio"
        return qtTrId("settings.services.provider.lmStudio.label");
    case ProviderKind::custom:
        //% "Custom endpoint"
        return qtTrId("settings.services.provider.custom.label");
    }
    return {};
}

} // namespace Corvane

namespace Corvane {

QString relativeTimeText(const QDateTime &then, const QDateTime &now)
{
    // A time later than now, as after a clock change, counts as zero seconds and reads as just
    // now.
    const qint64 seconds = std::max<qint64>(0, then.secsTo(now));
    if (seconds < 60)
        //% "just now"
        return qtTrId("settings.services.relative.now");
    // Integer division rounds down: 119 seconds give 1 minute, 3599 give 59 minutes, and 3600 move
    // on to 1 hour.
    if (seconds < 3600)
        //% "%n min. ago"
        return qtTrId("settings.services.relative.minutes", int(seconds / 60));
    if (seconds < 86400)
        //% "%n hr. ago"
        return qtTrId("settings.services.relative.hours", int(seconds / 3600));
    //% "%n day(s) ago"
    return qtTrId("settings.services.relative.days", int(seconds / 86400));
}

} // namespace Corvane
