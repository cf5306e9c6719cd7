#pragma once

// A list model as a screen would write one: stored recordings by title, keyed
// by the recording's id.

#include "Models/Recording.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/ViewModel/RecordListModel.h"

namespace Corvane::Testing {

class RecordingTitleList : public Corvane::RecordListModel
{
    Q_OBJECT

public:
    explicit RecordingTitleList(ModelContext &context, QObject *parent = nullptr)
        : RecordListModel(context.container(), {Recording::entity().name}, roles().names(),
                          [this] { return fetch(); }, parent)
        , m_context(context)
    {
        refetch();
    }

    std::shared_ptr<Recording> recordAt(int row) const
    {
        return row >= 0 && size_t(row) < m_records.size() ? m_records[size_t(row)] : nullptr;
    }

    // So a test can make a fetch fail, and count them.
    bool failNextFetch = false;
    int fetches = 0;

private:
    static const RoleTable<std::shared_ptr<Recording>> &roles()
    {
        static const RoleTable<std::shared_ptr<Recording>> table{
            {"title", [](const std::shared_ptr<Recording> &r) { return r->title(); }},
        };
        return table;
    }

    std::vector<Row> fetch()
    {
        ++fetches;
        if (failNextFetch) {
            failNextFetch = false;
            throw std::runtime_error("the store is locked");
        }
        m_records = m_context.fetch<Recording>({{}, {SortDescriptor<Recording>::forward(Recording::Keys::title)}, {}, {}});
        return roles().rows(m_records, [](const auto &r) { return r->id().toString(QUuid::WithoutBraces); });
    }

    ModelContext &m_context;
    std::vector<std::shared_ptr<Recording>> m_records;
};

} // namespace Corvane::Testing
