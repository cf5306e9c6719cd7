#pragma once

// A list model as a screen would write one: stored recordings by title.

#include "Models/Recording.h"
#include "Platform/ViewModel/FetchedRecordListModel.h"

namespace Corvane::Testing {

class RecordingTitleList : public FetchedRecordListModel<Recording>
{
    Q_OBJECT

public:
    enum Role { TitleRole = Qt::UserRole + 1 };

    explicit RecordingTitleList(ModelContext &context, QObject *parent = nullptr)
        : FetchedRecordListModel(context, {{}, {SortDescriptor<Recording>::forward(Recording::Keys::title)}, {}, {}},
                                 parent)
    {
    }

    QHash<int, QByteArray> roleNames() const override { return {{TitleRole, "title"}}; }

protected:
    QVariant recordData(const Recording &recording, int role) const override
    {
        return role == TitleRole || role == Qt::DisplayRole ? QVariant(recording.title()) : QVariant();
    }
};

} // namespace Corvane::Testing
