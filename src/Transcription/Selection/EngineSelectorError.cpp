/*
 * Builds the selection errors through one private constructor, which files them all under the
 * transcription domain and the model-not-loaded kind; the code, message and model fields tell them
 * apart.
 */
#include "Transcription/Selection/EngineSelectorError.h"

namespace Corvane {

EngineSelectorError::EngineSelectorError(Code code, QString message, QString variantID, QString displayName,
                                         QString subbundle, QString reason)
    : ComponentError(code, std::move(message), ErrorDomain::transcription, ErrorKind::transcriptionModelNotLoaded)
    , m_variantID(std::move(variantID))
    , m_displayName(std::move(displayName))
    , m_subbundle(std::move(subbundle))
    , m_reason(std::move(reason))
{
}

EngineSelectorError EngineSelectorError::modelBroken(QString variantID, QString displayName, QString subbundle,
                                                     QString reason)
{
    // Formatted before the return, because the same strings are moved into the error there. The
    // multi-argument arg() fills all places in one pass, so a "%1" inside a display name stays as
    // it is. Example: name "Small", "AudioEncoder" and "empty" give "The speech model Small is
    // damaged (AudioEncoder: empty)."
    QString message = QStringLiteral("The speech model %1 is damaged (%2: %3). Download it again in Settings.")
                          .arg(displayName, subbundle, reason);
    return {Code::modelBroken,      std::move(message),   std::move(variantID),
            std::move(displayName), std::move(subbundle), std::move(reason)};
}

EngineSelectorError EngineSelectorError::noModelInstalled()
{
    return {Code::noModelInstalled,
            QStringLiteral("No speech model is installed. Download one in Settings to transcribe on this computer.")};
}

EngineSelectorError EngineSelectorError::hostNotCapable()
{
    return {Code::hostNotCapable,
            QStringLiteral("This computer's processor cannot run the on-device speech engine (it needs AVX2 on "
                           "x86-64). Choose a cloud speech service in Settings.")};
}

} // namespace Corvane
