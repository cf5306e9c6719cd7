#include "Corvane/Screens/Insights/LocalLLMRecoveryHint.h"

#include "Corvane/Screens/Insights/TranscriptInsightsServices.h"
#include "Integrations/LanguageModels/ProviderSettings/ProviderKindPresentation.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Workspace/DesktopShell.h"

#include <QUrl>

namespace Corvane {

namespace {

const Logger &localLLMRecoveryLog()
{
    static const Logger logger = Logger::make(QStringLiteral("LocalLLMRecovery"));
    return logger;
}

} // namespace

LocalLLMRecoveryHint::LocalLLMRecoveryHint(QString defaultProviderName, QObject *parent)
    : QObject(parent)
    , m_defaultProviderName(std::move(defaultProviderName))
{
}

bool LocalLLMRecoveryHint::isUserRunServer(std::optional<ProviderKind> kind)
{
    return kind == ProviderKind::ollama || kind == ProviderKind::lmStudio || kind == ProviderKind::custom;
}

void LocalLLMRecoveryHint::update(std::optional<ProviderKind> kind, const QString &address, const QString &failure)
{
    const QString trimmed = address.trimmed();
    if (kind == m_kind && trimmed == m_address && failure == m_failure)
        return;
    const bool wasShown = isShown();
    const QString before = message();
    m_kind = kind;
    m_address = trimmed;
    m_failure = failure;
    if (wasShown != isShown() || before != message())
        Q_EMIT changed();
}

bool LocalLLMRecoveryHint::isShown() const
{
    return isUserRunServer(m_kind) && !m_failure.isEmpty() && InsightsText::isNetworkError(m_failure);
}

QString LocalLLMRecoveryHint::serverAddress() const
{
    if (!isShown())
        return {};
    if (m_address.isEmpty())
        return ProviderKindPresentation::of(*m_kind).defaultBaseURL.value_or(QString());
    // An address may carry a user name and password; the banner never shows them.
    const QUrl url(m_address);
    if (!url.isValid())
        return m_address;
    QString shown = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::StripTrailingSlash);
    // A bare server address reads without the root path's slash.
    if (url.path() == QStringLiteral("/") && shown.endsWith(QLatin1Char('/')))
        shown.chop(1);
    return shown;
}

QString LocalLLMRecoveryHint::message() const
{
    if (!isShown())
        return {};
    const QString address = serverAddress();
    switch (*m_kind) {
    case ProviderKind::ollama:
        //% "Corvane could not reach the Ollama server at %1. Start it with “ollama serve” in a terminal, then regenerate the summary."
        return qtTrId("transcript.summary.localRecovery.body.ollama").arg(address);
    case ProviderKind::lmStudio:
        //% "Corvane could not reach the LM Studio server at %1. Start the server in LM Studio (or run “lms server start”), then regenerate the summary."
        return qtTrId("transcript.summary.localRecovery.body.lmStudio").arg(address);
    default:
        //% "Corvane could not reach the server at %1. Start it, or check the address in Settings, then regenerate the summary."
        return qtTrId("transcript.summary.localRecovery.body").arg(address);
    }
}

QString LocalLLMRecoveryHint::fallbackLabel() const
{
    //% "Use %1 instead"
    return qtTrId("transcript.summary.localRecovery.useFoundationModels").arg(m_defaultProviderName);
}

void LocalLLMRecoveryHint::copyServeCommand()
{
    if (!DesktopShell::setClipboardText(serveCommand))
        return;
    localLLMRecoveryLog().info(u"Copied '%1' to the clipboard", pub(serveCommand));
}

} // namespace Corvane

#include "moc_LocalLLMRecoveryHint.cpp"
