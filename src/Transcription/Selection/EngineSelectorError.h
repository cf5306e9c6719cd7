#pragma once

#include "Platform/ComponentError.h"

#include <QString>

namespace Corvane {

enum class EngineSelectorErrorCode {
    modelBroken,      // the default model's file failed its integrity check
    noModelInstalled, // no installed model is marked default
    hostNotCapable,   // this processor cannot run the on-device engine
};

// Why no on-device engine was handed out (transcription domain, model not
// loaded). For modelBroken the four fields name the default model and what
// failed: `subbundle` the part of the model that failed ("AudioEncoder",
// "MelSpectrogram", "TextDecoder"; a damaged file reports "AudioEncoder") and
// `reason` the integrity reason ("missing", "empty", "notAModel"); the
// broken-model recovery offer reads them. The other codes leave them empty.
// Two errors are equal when the code and all four fields are.
class EngineSelectorError : public ComponentError<EngineSelectorErrorCode>
{
public:
    using Code = EngineSelectorErrorCode;

    static EngineSelectorError modelBroken(QString variantID, QString displayName, QString subbundle, QString reason);
    static EngineSelectorError noModelInstalled();
    static EngineSelectorError hostNotCapable();

    const QString &variantID() const noexcept { return m_variantID; }
    const QString &displayName() const noexcept { return m_displayName; }
    const QString &subbundle() const noexcept { return m_subbundle; }
    const QString &reason() const noexcept { return m_reason; }

    bool operator==(const EngineSelectorError &other) const
    {
        return code() == other.code() && m_variantID == other.m_variantID && m_displayName == other.m_displayName
            && m_subbundle == other.m_subbundle && m_reason == other.m_reason;
    }

private:
    EngineSelectorError(Code code, QString message, QString variantID = {}, QString displayName = {},
                        QString subbundle = {}, QString reason = {});

    QString m_variantID;
    QString m_displayName;
    QString m_subbundle;
    QString m_reason;
};

} // namespace Corvane
