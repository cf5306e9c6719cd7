/*
 * Adapts the shared streaming model prerequisite flow to captions by choosing what the base class
 * is given. The header's contextKind() converts the kind by its number, so both enums must list
 * their kinds in the same order.
 */
#include "Corvane/Screens/LiveCaptions/LiveCaptionsPrereqWindowViewModel.h"

namespace Corvane {

namespace {

StreamingModelPrereqViewModel::Flavour captionsFlavour()
{
    return {
        QStringLiteral("LiveCaptionsPrereqWindowVM"),
        QStringLiteral("live_captions"),
        //% "Couldn't read the model catalog. Try Manage in Settings."
        qtTrId("liveCaptions.prereq.error.catalogUnreadable"),
    };
}

} // namespace

// The base is initialised before m_context, so the context is still whole when its kind and
// variant are read here and is moved away only afterwards. The variant is passed on only for a
// missing model; the other kinds give an empty one.
LiveCaptionsPrereqWindowViewModel::LiveCaptionsPrereqWindowViewModel(LiveCaptionsPrereqContext context,
                                                                     LiveCaptionsLauncher::PrereqServices services,
                                                                     QObject *parent)
    : StreamingModelPrereqViewModel(
          context.kind == LiveCaptionsPrereqContext::Kind::missingModel ? context.variantID : QString(),
          context.kind == LiveCaptionsPrereqContext::Kind::micPermissionRequired, std::move(services),
          captionsFlavour(), parent)
    , m_context(std::move(context))
{
}

LiveCaptionsPrereqWindowViewModel::~LiveCaptionsPrereqWindowViewModel() = default;

} // namespace Corvane

#include "moc_LiveCaptionsPrereqWindowViewModel.cpp"
