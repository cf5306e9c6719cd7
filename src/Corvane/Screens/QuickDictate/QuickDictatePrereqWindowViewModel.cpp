/*
 * Fits the quick-dictate prerequisite context onto the shared model-install flow and adds the one
 * branch that flow lacks: going on without a preview when the engine is a cloud one. The context
 * is fixed at construction, and its kind decides which of the methods here do anything.
 */
#include "Corvane/Screens/QuickDictate/QuickDictatePrereqWindowViewModel.h"

#include "Corvane/VoiceMemos/CloudSTTEngineOptions.h"

namespace Corvane {

namespace {

StreamingModelPrereqViewModel::Flavour quickDictateFlavour()
{
    return {
        QStringLiteral("QuickDictatePrereqWindowVM"),
        QStringLiteral("quick_dictate"),
        //% "Couldn't read the model catalog. Try Manage in Settings."
        qtTrId("quickDictate.prereq.error.catalogUnreadable"),
    };
}

} // namespace

// The base gets a variant for a missing model alone, and the microphone flag for a refused
// microphone alone; other kinds pass an empty id and false. The base is initialised before
// m_context, so the context is still whole when its fields are read here.
QuickDictatePrereqWindowViewModel::QuickDictatePrereqWindowViewModel(QuickDictatePrereqContext context,
                                                                     Services services, QObject *parent)
    : StreamingModelPrereqViewModel(
          context.kind == QuickDictatePrereqContext::Kind::missingModel ? context.variantID : QString(),
          context.kind == QuickDictatePrereqContext::Kind::micPermissionRequired, std::move(services),
          quickDictateFlavour(), parent)
    , m_context(std::move(context))
{
}

QuickDictatePrereqWindowViewModel::~QuickDictatePrereqWindowViewModel() = default;

QString QuickDictatePrereqWindowViewModel::cloudProviderDisplayName() const
{
    if (m_context.kind != QuickDictatePrereqContext::Kind::cloudPreviewUnavailable)
        return {};
    // The service's own name; an id of no known service reads as itself.
    if (const auto known = CloudSTTEngineOptions::dictationEngineName(m_context.engineID))
        return *known;
    // An id such as "cloud-example" reads "Example". An id that is empty once the prefix is gone
    // stays empty, as there is no first letter to change.
    QString name = QString(m_context.engineID).remove(QStringLiteral("cloud-"));
    if (!name.isEmpty())
        name[0] = name.at(0).toUpper();
    return name;
}

void QuickDictatePrereqWindowViewModel::continueWithoutPreview()
{
    if (m_context.kind != QuickDictatePrereqContext::Kind::cloudPreviewUnavailable) {
        log().info(u"continueWithoutPreview() called with non-cloud context; ignoring.");
        return;
    }
    log().info(u"continueWithoutPreview — engineID=%1.", pub(m_context.engineID));
    // The callback is optional, and calling an empty std::function would throw.
    if (services().onContinueWithoutPreview)
        services().onContinueWithoutPreview(m_context.engineID);
}

} // namespace Corvane

#include "moc_QuickDictatePrereqWindowViewModel.cpp"
