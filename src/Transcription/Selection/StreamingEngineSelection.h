#pragma once

// Whether live streaming recognition can run on this machine and with which
// engine. Only `real` carries an engine: a machine that cannot run the
// on-device engine, or that lacks the streaming model, gets the reason and
// (for the model) the variant to offer for download, never a stand-in engine.

#include "Transcription/StreamingTranscriptionEngine.h"

#include <QString>

#include <memory>

namespace Corvane {

struct StreamingEngineSelection
{
    enum class Reason { real, missingModel, unsupportedHost };

    Reason reason = Reason::unsupportedHost;
    // Set only for `real`.
    std::shared_ptr<StreamingTranscriptionEngine> engine;
    // `real`: the installed variant; `missingModel`: the variant to install.
    QString variantID;

    static StreamingEngineSelection real(std::shared_ptr<StreamingTranscriptionEngine> engine, QString variantID)
    {
        return {Reason::real, std::move(engine), std::move(variantID)};
    }
    static StreamingEngineSelection missingModel(QString variantID)
    {
        return {Reason::missingModel, nullptr, std::move(variantID)};
    }
    static StreamingEngineSelection unsupportedHost() { return {Reason::unsupportedHost, nullptr, {}}; }

    bool isReal() const { return reason == Reason::real && engine; }
    // "real", "missingModel(<variant>)" or "unsupportedHost", for logs.
    QString description() const;
};

} // namespace Corvane
