#pragma once

// The captions prerequisite window: the streaming model to install, a host
// that cannot run the engine, or a refused microphone (the shared install
// flow is the base's).

#include "Corvane/LiveCaptions/LiveCaptionsLauncher.h"
#include "Corvane/Screens/Models/StreamingModelPrereqViewModel.h"

namespace Corvane {

class LiveCaptionsPrereqWindowViewModel : public Corvane::StreamingModelPrereqViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the captions launcher's window")
    Q_PROPERTY(ContextKind context READ contextKind CONSTANT FINAL)

public:
    enum class ContextKind { MissingModel, UnsupportedHost, MicPermissionRequired };
    Q_ENUM(ContextKind)

    LiveCaptionsPrereqWindowViewModel(LiveCaptionsPrereqContext context, LiveCaptionsLauncher::PrereqServices services,
                                      QObject *parent = nullptr);
    ~LiveCaptionsPrereqWindowViewModel() override;

    ContextKind contextKind() const { return ContextKind(int(m_context.kind)); }

private:
    LiveCaptionsPrereqContext m_context;
};

} // namespace Corvane
