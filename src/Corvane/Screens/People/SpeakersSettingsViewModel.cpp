/*
 * Lists the speakers in name order with the number of segments of each, and makes an editor for
 * the one picked. The list model calls fetch(), which joins one query for the speakers with one
 * count over the segments. The voice detection switch keeps no copy of its value here: it reads
 * and writes the defaults, and their change notice becomes the property's signal.
 */
#include "Corvane/Screens/People/SpeakersSettingsViewModel.h"

#include "Corvane/Pipeline/PipelineSettings.h"
#include "Corvane/Screens/People/SpeakerEditViewModel.h"
#include "Models/Segment.h"
#include "Models/Speaker.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/TextFormat.h"
#include "Platform/UserDefaults.h"

namespace Corvane {

namespace {

// The count travels beside the record, so the role table does not have to ask each speaker for its
// segments.
struct SpeakerRow
{
    std::shared_ptr<Speaker> speaker;
    int segmentCount = 0;
};

const RoleTable<SpeakerRow> &speakerRowRoles()
{
    static const RoleTable<SpeakerRow> table{
        {"speakerId", [](const SpeakerRow &r) { return uuidText(r.speaker->id()); }},
        {"name",
         [](const SpeakerRow &r) {
             // Only a name with no characters at all is unnamed; blanks show as they are.
             //% "Unnamed speaker"
             return r.speaker->name().isEmpty() ? qtTrId("settings.speakers.unnamed") : r.speaker->name();
         }},
        {"colorHex", [](const SpeakerRow &r) { return r.speaker->color(); }},
        {"avatarSymbol", [](const SpeakerRow &r) { return r.speaker->avatarSymbol(); }},
        {"segmentCount", [](const SpeakerRow &r) { return r.segmentCount; }},
        {"countText",
         [](const SpeakerRow &r) {
             //% "%n segment(s)"
             return qtTrId("settings.speakers.row.segmentCount", r.segmentCount);
         }},
    };
    return table;
}

} // namespace

SpeakersSettingsViewModel::SpeakersSettingsViewModel(UserDefaults &defaults, ModelContext &context,
                                                     SpeakerNameSources names, QObject *parent)
    : ViewModel(parent)
    , m_defaults(defaults)
    , m_context(context)
    , m_names(std::move(names))
    , m_speakers(context.container(), {Speaker::entity().name, Segment::entity().name}, speakerRowRoles().names(),
                 [this] { return fetch(); })
{
    // setAutoDetectYou() emits nothing itself. The switch learns of a change through this notice,
    // whether the change came from this pane or from elsewhere.
    m_defaults.onAnyChange(this, [this](const QString &key) {
        if (key == PipelineSettings::autoDetectYou.name())
            Q_EMIT autoDetectYouChanged();
    });
    // The first read; later ones follow saves that touch speakers or segments, the two entities
    // named to the list model above.
    m_speakers.refetch();
}

SpeakersSettingsViewModel::~SpeakersSettingsViewModel() = default;

bool SpeakersSettingsViewModel::autoDetectYou() const
{
    return m_defaults.value(PipelineSettings::autoDetectYou);
}

void SpeakersSettingsViewModel::setAutoDetectYou(bool value)
{
    m_defaults.setValue(PipelineSettings::autoDetectYou, value);
}

std::vector<RowListModel::Row> SpeakersSettingsViewModel::fetch()
{
    const auto speakers = m_context.fetch<Speaker>(
        {{}, {SortDescriptor<Speaker>::forward(Speaker::Keys::name)}, {}, {}});
    // One query counts for all rows at once. A speaker missing from its result has no segments and
    // gets 0 below: with counts of {1: 12}, the speakers with row ids 1 and 2 show 12 and 0.
    const auto counts = m_context.countByRelationship(Segment::Keys::speaker);
    std::vector<SpeakerRow> rows;
    rows.reserve(speakers.size());
    for (const auto &speaker : speakers) {
        // The counts are keyed by the store's row id, while the list and editor() identify a
        // speaker by its UUID; the two must not be mixed up.
        const auto found = counts.find(speaker->persistentModelID().rowId);
        rows.push_back({speaker, found == counts.end() ? 0 : int(found->second)});
    }
    return speakerRowRoles().rows(rows, [](const SpeakerRow &r) { return uuidText(r.speaker->id()); });
}

SpeakerEditViewModel *SpeakersSettingsViewModel::editor(const QString &speakerId)
{
    // QUuid turns text that is not a UUID into the null id, which is turned away before the store
    // is asked.
    const QUuid id(speakerId);
    if (id.isNull())
        return nullptr;
    const auto found = m_context.fetch<Speaker>({Speaker::Keys::id == id, {}, {}, {}});
    if (found.empty())
        return nullptr; // deleted since the list was drawn; the list follows
    // Assigning the new editor destroys the previous one together with its unsaved draft.
    m_editor = std::make_unique<SpeakerEditViewModel>(m_context, found.front(), m_names);
    return m_editor.get();
}

} // namespace Corvane

#include "moc_SpeakersSettingsViewModel.cpp"
