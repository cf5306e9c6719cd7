#pragma once

// The state behind the People screen: every speaker of the library by name,
// following every save, and opening a person's page. Rows (key: the
// speaker's id) have the roles "speakerId", "name" (the stored name, or the
// unnamed text when it is blank), "colorHex", "avatarSymbol" and
// "segmentCount". Main thread only.

#include "Platform/Store/PersistentIdentifier.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <vector>

namespace Corvane {

class ModelContext;
class ScreenNavigator;

class PeopleViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(Corvane::RowListModel *people READ people CONSTANT FINAL)
    Q_PROPERTY(bool canOpenPeople READ canOpenPeople CONSTANT FINAL)

public:
    // `navigator` may be null; it must outlive the view model.
    PeopleViewModel(ModelContext &context, ScreenNavigator *navigator = nullptr, QObject *parent = nullptr);

    RowListModel *people() { return &m_people; }
    bool canOpenPeople() const;
    // Opens the page of the speaker with this id; nothing when it is gone.
    Q_INVOKABLE void openPerson(const QString &speakerId);

private:
    std::vector<RowListModel::Row> fetch();

    ModelContext &m_context;
    ScreenNavigator *m_navigator;
    RecordListModel m_people;
};

} // namespace Corvane
