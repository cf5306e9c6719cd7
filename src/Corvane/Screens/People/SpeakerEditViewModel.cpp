/*
 * Copies one speaker's editable fields into a draft, lets the setters change only that draft, and
 * writes it back to the record in save(). Saving and deleting both change the model first and then
 * go through one helper, which commits or rolls back and turns a store error into false. A name
 * picked in the suggestion picker arrives by signal and lands in the same draft, so it too reaches
 * the record only through save().
 */
#include "Corvane/Screens/People/SpeakerEditViewModel.h"

#include "Corvane/Screens/People/SpeakerNameSuggestViewModel.h"
#include "Models/Speaker.h"
#include "Platform/Logging/Logger.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/TextFormat.h"

namespace Corvane {

namespace {

const Logger &speakerEditSheetLog()
{
    static const Logger logger = Logger::make(QStringLiteral("SpeakerEditSheet"));
    return logger;
}

} // namespace

// The speaker must not be null, because the initialisers read it at once; they go through
// m_speaker since the parameter has been moved from by then. The segment count is taken once here
// and does not follow later changes.
SpeakerEditViewModel::SpeakerEditViewModel(ModelContext &context, std::shared_ptr<Speaker> speaker,
                                           SpeakerNameSources names, QObject *parent)
    : ViewModel(parent)
    , m_context(context)
    , m_speaker(std::move(speaker))
    , m_name(m_speaker->name())
    , m_colorHex(m_speaker->color())
    , m_avatarSymbol(m_speaker->avatarSymbol())
    , m_contactIdentifier(m_speaker->contactIdentifier())
    , m_names(std::move(names))
    , m_segmentCount(int(m_speaker->segments().size()))
{
}

SpeakerEditViewModel::~SpeakerEditViewModel() = default;

// Starts from the draft name, not the stored one. A pointer returned by an earlier call dangles
// after the next call.
SpeakerNameSuggestViewModel *SpeakerEditViewModel::nameSuggest()
{
    // The sheet knows no meeting, so it offers no attendee names.
    m_nameSuggest = std::make_unique<SpeakerNameSuggestViewModel>(m_name, m_names, QStringList());
    connect(m_nameSuggest.get(), &SpeakerNameSuggestViewModel::chosen, this, &SpeakerEditViewModel::applySuggestion);
    return m_nameSuggest.get();
}

void SpeakerEditViewModel::applySuggestion(const QString &name, const QString &contactIdentifier)
{
    // Assigned before setName(), so whoever handles draftChanged already finds the link that
    // belongs to the new name. An empty identifier leaves the draft's link as it was.
    if (!contactIdentifier.isEmpty())
        m_contactIdentifier = contactIdentifier;
    setName(name);
}

void SpeakerEditViewModel::setName(const QString &value)
{
    if (m_name == value)
        return;
    m_name = value;
    Q_EMIT draftChanged();
}

void SpeakerEditViewModel::setColorHex(const QString &value)
{
    if (m_colorHex == value)
        return;
    m_colorHex = value;
    Q_EMIT draftChanged();
}

void SpeakerEditViewModel::setAvatarSymbol(const QString &value)
{
    if (m_avatarSymbol == value)
        return;
    m_avatarSymbol = value;
    Q_EMIT draftChanged();
}

QStringList SpeakerEditViewModel::palette()
{
    return {QStringLiteral("#4A90E2"), QStringLiteral("#F5A623"), QStringLiteral("#34C759"), QStringLiteral("#AF52DE"),
            QStringLiteral("#FF3B30"), QStringLiteral("#5AC8FA"), QStringLiteral("#FFCC00"), QStringLiteral("#FF2D55")};
}

QStringList SpeakerEditViewModel::symbols()
{
    return {QStringLiteral("mic.fill"),
            QStringLiteral("person.3.fill"),
            QStringLiteral("person.fill"),
            QStringLiteral("person.crop.circle.fill"),
            QStringLiteral("person.crop.square.fill"),
            QStringLiteral("person.wave.2.fill")};
}

// The name is the record's, not the draft's, so an unsaved rename does not appear in the question.
// The count also selects the plural form of the text.
QString SpeakerEditViewModel::deleteMessage() const
{
    //% "“%1” is removed from every transcript. Their %n segment(s) stay, without a speaker."
    return qtTrId("settings.speakers.delete.confirmMessage", m_segmentCount).arg(m_speaker->name());
}

bool SpeakerEditViewModel::save()
{
    clearError();
    m_speaker->setName(m_name);
    m_speaker->setColor(m_colorHex);
    m_speaker->setAvatarSymbol(m_avatarSymbol);
    m_speaker->setContactIdentifier(m_contactIdentifier);
    if (saveOrRollBack(u"speaker edit"))
        return true;
    // The record shows what is stored again; the draft stays for another try.
    //% "The changes could not be saved. Try again."
    showError(QT_TRID_NOOP("settings.speakers.edit.error.saveFailed"));
    return false;
}

bool SpeakerEditViewModel::deleteSpeaker()
{
    clearError();
    m_context.deleteModel(m_speaker);
    if (saveOrRollBack(u"speaker delete"))
        return true;
    // The speaker and its segments' links are back, so no later save
    // anywhere completes the delete the user was told had failed.
    //% "The speaker could not be deleted. Try again."
    showError(QT_TRID_NOOP("settings.speakers.edit.error.deleteFailed"));
    return false;
}

// Only a StoreError becomes false; an exception of another type passes through to the caller. The
// argument serves the log alone, and the caller sets the message the user reads.
bool SpeakerEditViewModel::saveOrRollBack(QStringView what)
{
    try {
        m_context.saveOrRollBack();
        speakerEditSheetLog().info(u"Saved %1", pub(what.toString()));
        return true;
    } catch (const StoreError &error) {
        speakerEditSheetLog().error(u"modelContext.save failed for %1: %2", pub(what.toString()), pub(error.message()));
    }
    return false;
}

} // namespace Corvane

#include "moc_SpeakerEditViewModel.cpp"
