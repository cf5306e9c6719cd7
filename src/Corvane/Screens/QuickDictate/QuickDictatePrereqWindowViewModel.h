#pragma once

// The quick-dictate prerequisite window: the streaming model to install, a
// refused microphone, a host that cannot run the preview engine, or a cloud
// dictation engine, for which no live preview exists and the user may go on
// without one; or the check failing, with what went wrong (`failure`). The
// install flow is the base's.

#include "Corvane/Dictation/QuickDictatePrereqContext.h"
#include "Corvane/Screens/Models/StreamingModelPrereqViewModel.h"

namespace Corvane {

class QuickDictatePrereqWindowViewModel : public Corvane::StreamingModelPrereqViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the quick-dictate launcher's window")
    Q_PROPERTY(ContextKind context READ contextKind CONSTANT FINAL)
    Q_PROPERTY(QString cloudProviderDisplayName READ cloudProviderDisplayName CONSTANT FINAL)
    Q_PROPERTY(QString failure READ failure CONSTANT FINAL)

public:
    enum class ContextKind { MissingModel, CloudPreviewUnavailable, UnsupportedHost, MicPermissionRequired, Failed };
    Q_ENUM(ContextKind)

    QuickDictatePrereqWindowViewModel(QuickDictatePrereqContext context, Services services,
                                      QObject *parent = nullptr);
    ~QuickDictatePrereqWindowViewModel() override;

    const QuickDictatePrereqContext &context() const { return m_context; }
    ContextKind contextKind() const { return ContextKind(int(m_context.kind)); }
    // The cloud engine's name: its id without "cloud-", first letter upper-cased.
    QString cloudProviderDisplayName() const;
    QString failure() const { return m_context.failure; }

    // The cloud engine: on to quick dictate without the preview.
    Q_INVOKABLE void continueWithoutPreview();

private:
    QuickDictatePrereqContext m_context;
};

} // namespace Corvane
