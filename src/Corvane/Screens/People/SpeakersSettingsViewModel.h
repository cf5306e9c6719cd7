#pragma once

// The speakers pane of the settings window: every stored speaker by name,
// following every save (a rename moves its row, a delete removes it), the
// edit sheet of the one the user picks, and the switch that lets new
// recordings find the user's own voice ("speakers.autoDetectYou", on when
// absent).
//
// Rows (key: the speaker's id) have the roles "speakerId", "name" (the stored
// name verbatim, or the unnamed text when it is empty), "colorHex",
// "avatarSymbol" and "segmentCount", and "countText" (the segment count as
// text). Main thread only.

#include "Corvane/Screens/People/SpeakerEditViewModel.h"
#include "Corvane/Screens/People/SpeakerNameSources.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Corvane {

class ModelContext;
class UserDefaults;

class SpeakersSettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings window")
    Q_PROPERTY(bool autoDetectYou READ autoDetectYou WRITE setAutoDetectYou NOTIFY autoDetectYouChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *speakers READ speakers CONSTANT FINAL)

public:
    SpeakersSettingsViewModel(UserDefaults &defaults, ModelContext &context, SpeakerNameSources names = {},
                              QObject *parent = nullptr);
    ~SpeakersSettingsViewModel() override;

    bool autoDetectYou() const;
    void setAutoDetectYou(bool value);
    RowListModel *speakers() { return &m_speakers; }

    // A new editor of the speaker with this id (owned here, replacing the
    // previous one); null when the speaker is gone.
    Q_INVOKABLE Corvane::SpeakerEditViewModel *editor(const QString &speakerId);

Q_SIGNALS:
    void autoDetectYouChanged();

private:
    std::vector<RowListModel::Row> fetch();

    UserDefaults &m_defaults;
    ModelContext &m_context;
    SpeakerNameSources m_names;
    RecordListModel m_speakers;
    std::unique_ptr<SpeakerEditViewModel> m_editor;
};

} // namespace Corvane
