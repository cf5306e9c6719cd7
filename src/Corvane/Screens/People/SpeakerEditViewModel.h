#pragma once

// The speaker edit sheet's state: a draft of one speaker's name, colour and
// avatar symbol. The record does not change while the user edits; save()
// writes the draft to it and saves the library once; cancelling is simply
// dropping the editor. A save that fails puts the record's stored values
// back, keeps the draft and shows why, so the sheet stays open with the
// edit; nothing looks saved that is not. deleteSpeaker() removes the speaker
// (its segments become unassigned) and saves; a failure shows why.
//
// nameSuggest() opens the name suggestions over the draft name; what the
// user chooses there becomes the draft name (and, for a contact, the draft
// link to it), saved with the rest by Done.
//
// The offered colours (palette) and symbols (symbols) are fixed; a swatch or
// tile is selected when the draft equals it exactly. Main thread only.

#include "Corvane/Screens/People/SpeakerNameSources.h"
#include "Corvane/Screens/People/SpeakerNameSuggestViewModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace Corvane {

class ModelContext;
class Speaker;

class SpeakerEditViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the person page")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString colorHex READ colorHex WRITE setColorHex NOTIFY draftChanged FINAL)
    Q_PROPERTY(QString avatarSymbol READ avatarSymbol WRITE setAvatarSymbol NOTIFY draftChanged FINAL)
    Q_PROPERTY(QStringList palette READ palette CONSTANT FINAL)
    Q_PROPERTY(QStringList symbols READ symbols CONSTANT FINAL)
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT FINAL)

public:
    SpeakerEditViewModel(ModelContext &context, std::shared_ptr<Speaker> speaker, SpeakerNameSources names = {},
                         QObject *parent = nullptr);
    ~SpeakerEditViewModel() override;

    QString name() const { return m_name; }
    void setName(const QString &value);
    QString colorHex() const { return m_colorHex; }
    void setColorHex(const QString &value);
    QString avatarSymbol() const { return m_avatarSymbol; }
    void setAvatarSymbol(const QString &value);
    static QStringList palette();
    static QStringList symbols();
    std::optional<QString> contactIdentifier() const { return m_contactIdentifier; }
    // The confirmation text with the speaker's name and segment count.
    QString deleteMessage() const;

    // New name suggestions for the draft name (owned here, replacing the
    // previous ones); a choice there sets the draft.
    Q_INVOKABLE Corvane::SpeakerNameSuggestViewModel *nameSuggest();
    // A chosen name; a non-empty identifier also links the contact.
    void applySuggestion(const QString &name, const QString &contactIdentifier);

    // True once the draft is saved (the sheet closes); false with errorMessage set.
    Q_INVOKABLE bool save();
    // True once the speaker is deleted and saved; false with errorMessage set.
    Q_INVOKABLE bool deleteSpeaker();

Q_SIGNALS:
    void draftChanged();

private:
    bool saveOrRollBack(QStringView what);
    ModelContext &m_context;
    std::shared_ptr<Speaker> m_speaker;
    QString m_name;
    QString m_colorHex;
    QString m_avatarSymbol;
    std::optional<QString> m_contactIdentifier;
    SpeakerNameSources m_names;
    std::unique_ptr<SpeakerNameSuggestViewModel> m_nameSuggest;
    int m_segmentCount = 0;
};

} // namespace Corvane
