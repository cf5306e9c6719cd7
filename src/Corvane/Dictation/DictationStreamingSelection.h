#pragma once

// What can preview a dictation live: the streaming selection of this machine
// (an engine, a missing model or a host that cannot stream), or, when the
// user's dictation engine is a cloud service, nothing at all, since a cloud
// engine transcribes only whole files. Only `real` carries an engine.

#include "Transcription/Selection/StreamingEngineSelection.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace Corvane {

struct DictationStreamingSelection
{
    enum class Reason { real, missingModel, unsupportedHost, cloudPreviewUnavailable };

    Reason reason = Reason::unsupportedHost;
    std::shared_ptr<StreamingTranscriptionEngine> engine; // `real` only
    QString variantID;                                    // `real`, `missingModel`
    QString engineID;                                     // `cloudPreviewUnavailable`: the cloud engine

    static DictationStreamingSelection from(StreamingEngineSelection selection)
    {
        switch (selection.reason) {
        case StreamingEngineSelection::Reason::real:
            return {Reason::real, std::move(selection.engine), std::move(selection.variantID), {}};
        case StreamingEngineSelection::Reason::missingModel:
            return {Reason::missingModel, nullptr, std::move(selection.variantID), {}};
        case StreamingEngineSelection::Reason::unsupportedHost:
            break;
        }
        return {};
    }
    static DictationStreamingSelection cloudPreviewUnavailable(QString engineID)
    {
        return {Reason::cloudPreviewUnavailable, nullptr, {}, std::move(engineID)};
    }

    bool isReal() const { return reason == Reason::real && engine; }

    // A cloud dictation engine ("cloud-" prefix) gives cloudPreviewUnavailable
    // without asking `streaming`; any other id, what `streaming` finds.
    static QCoro::Task<DictationStreamingSelection> select(
        QString dictationEngineID, std::function<QCoro::Task<StreamingEngineSelection>()> streaming)
    {
        if (dictationEngineID.startsWith(QLatin1String("cloud-")))
            co_return cloudPreviewUnavailable(std::move(dictationEngineID));
        if (!streaming)
            co_return DictationStreamingSelection{};
        co_return from(co_await streaming());
    }
};

} // namespace Corvane
