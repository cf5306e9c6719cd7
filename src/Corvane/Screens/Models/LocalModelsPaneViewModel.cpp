/*
 * Derives the pane's four lists from the model state of the base class and the search text. Any
 * change in the shared rows, the installed set or the query leads to publish(), which builds all
 * the lists anew, so no list is patched on its own. A separate task takes requests to show a
 * variant from the event bus and highlights them in turn. The remaining methods give QML its
 * confirmation and category texts.
 */
#include "Corvane/Screens/Models/LocalModelsPaneViewModel.h"

#include "Corvane/AppState/AppEventBus.h"
#include "Corvane/Screens/FoldedText.h"
#include "Corvane/Screens/Models/LocalModelCategory.h"

#include <QLocale>

#include <algorithm>

namespace Corvane {

namespace {

// One row shape for the downloaded, recommended and Whisper lists. inCatalog comes last and
// defaults to true, so rows built from a catalog entry can leave it out; only the downloaded list
// sets it.
struct PaneRow
{
    QString variantID;
    QString displayName;
    qint64 sizeMB = 0;
    LocalModelRowStatus status;
    bool inCatalog = true;
};

// Built once, on first use. The constructor takes the role names from this table and publish() the
// row values, so names and values can't drift apart.
const RoleTable<PaneRow> &paneRoles()
{
    static const RoleTable<PaneRow> table{
        {"variantId", [](const PaneRow &row) { return row.variantID; }},
        {"displayName", [](const PaneRow &row) { return row.displayName; }},
        {"sizeMB", [](const PaneRow &row) { return row.sizeMB; }},
        {"caption", [](const PaneRow &row) { return LocalModelsViewModel::caption(row.variantID, row.sizeMB); }},
        {"status", [](const PaneRow &row) { return row.status.name(); }},
        {"progress", [](const PaneRow &row) { return row.status.progress; }},
        // The pane's rows never carry the recommended badge: the recommended
        // model has a section of its own.
        {"isRecommended", [](const PaneRow &) { return false; }},
        {"isDefault", [](const PaneRow &row) { return row.status.isDefault; }},
        {"inCatalog", [](const PaneRow &row) { return row.inCatalog; }},
    };
    return table;
}

struct CategoryRow
{
    LocalModelCategory category;
};

// The category goes out as its raw name, the form categoryTitle() and categorySymbol() parse back.
const RoleTable<CategoryRow> &categoryRoles()
{
    static const RoleTable<CategoryRow> table{
        {"category", [](const CategoryRow &row) { return rawValue(row.category); }},
        {"title", [](const CategoryRow &row) { return LocalModelCategories::title(row.category); }},
        {"systemImage", [](const CategoryRow &row) { return LocalModelCategories::systemImage(row.category); }},
    };
    return table;
}

// Decimal units with at most one fraction digit, none when it is zero
// ("488 MB", "1.5 GB").
QString sizeText(qint64 sizeMB)
{
    const QLocale locale;
    // A megabyte is 1,000,000 bytes here, in line with the SI format: 1500 becomes 1.5 GB.
    QString text = locale.formattedDataSize(sizeMB * 1000000, 1, QLocale::DataSizeSIFormat);
    const QString zeroFraction = locale.decimalPoint() + locale.zeroDigit() + QLatin1Char(' ');
    // Cuts the separator and the zero but keeps the space before the unit: "488.0 MB" loses two
    // characters and becomes "488 MB". The pattern is built from the locale, so a decimal comma or
    // other digits work too.
    if (const qsizetype at = text.indexOf(zeroFraction); at >= 0)
        text.remove(at, zeroFraction.size() - 1);
    return text;
}

} // namespace

LocalModelsPaneViewModel::LocalModelsPaneViewModel(Services services, AppEventBus *events, QObject *parent)
    : LocalModelsViewModel(std::move(services), parent)
    , m_downloaded(paneRoles().names())
    , m_recommendedRow(paneRoles().names())
    , m_categories(categoryRoles().names())
    , m_whisper(paneRoles().names())
{
    // The shared rows change on every refresh and every download step.
    for (RowListModel *source : {catalogRows(), installedRows()}) {
        connect(source, &QAbstractItemModel::dataChanged, this, &LocalModelsPaneViewModel::publish);
        connect(source, &QAbstractItemModel::rowsInserted, this, &LocalModelsPaneViewModel::publish);
        connect(source, &QAbstractItemModel::rowsRemoved, this, &LocalModelsPaneViewModel::publish);
        connect(source, &QAbstractItemModel::rowsMoved, this, &LocalModelsPaneViewModel::publish);
        connect(source, &QAbstractItemModel::modelReset, this, &LocalModelsPaneViewModel::publish);
    }
    connect(this, &LocalModelsViewModel::installedChanged, this, &LocalModelsPaneViewModel::publish);
    // Fills the lists from what the base class already holds, since the connections above report
    // only later changes.
    publish();
    if (!events)
        return;
    // One request at a time: the next waits until the hold of this one is over.
    // The request that opened this pane came before it subscribed: it goes first.
    AsyncChannel<AppEvent> channel = events->subscribe();
    // Moved into the task below, which shows it before it reads the channel.
    std::optional<QString> opening = events->takeLocalModelsVariant();
    follow([this, events, opening = std::move(opening),
            channel = std::move(channel)](CancellationToken token) -> QCoro::Task<void> {
        if (opening)
            co_await highlight(*opening, std::chrono::seconds(2), token);
        while (true) {
            auto next = channel.next(token);
            std::optional<AppEvent> event = co_await std::move(next);
            // Checked right after the wait, before the loop uses the bus or the view model again.
            token.throwIfCancelled();
            // No event means the channel has ended, and the task ends with it.
            if (!event)
                co_return;
            // Other kinds of event are dropped here without any delay.
            if (const auto *open = event->as<AppEvent::OpenLocalModelsForVariant>()) {
                events->takeLocalModelsVariant(); // seen here: no later pane shows it again
                co_await highlight(open->variantID, std::chrono::seconds(2), token);
            }
        }
    });
}

void LocalModelsPaneViewModel::setSearchQuery(const QString &query)
{
    // Compares the text as typed, so adding a trailing space still signals a change and publishes,
    // although the trimmed query filters the same way.
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT searchQueryChanged();
    publish();
}

QString LocalModelsPaneViewModel::normalizedQuery() const
{
    return m_query.trimmed();
}

bool LocalModelsPaneViewModel::matches(const QString &text, const QString &query)
{
    // Both sides are folded, so an accented query finds plain text and a plain query finds
    // accented text.
    return foldedText(text).contains(foldedText(query));
}

// Reads the shared state and writes only the pane's own four models. The source rows it listens to
// are left untouched, so filling the lists doesn't set it off again.
void LocalModelsPaneViewModel::publish()
{
    const QString query = normalizedQuery();
    // A model stays if either its name or its variant id contains the query; an empty query keeps
    // everything.
    const auto keep = [&](const QString &name, const QString &variant) {
        return query.isEmpty() || matches(name, query) || matches(variant, query);
    };

    std::vector<PaneRow> downloaded;
    for (const auto &model : installedModels()) {
        if (!keep(model->displayName(), model->variantID()))
            continue;
        // While the catalog lists the model, its name, size and status come from there. Otherwise
        // all three come from the installed model, and inCatalog is false.
        const auto entry = catalogEntry(model->variantID());
        // A model the catalog no longer lists is shown as installed, as it is.
        downloaded.push_back(
            {model->variantID(), entry ? entry->displayName : model->displayName(),
             entry ? entry->sizeMB : model->sizeMB(),
             entry ? rowStatus(model->variantID()) : LocalModelRowStatus::installed(model->isDefault()),
             entry.has_value()});
    }
    m_downloaded.setRows(paneRoles().rows(downloaded, [](const PaneRow &row) { return row.variantID; }));

    // Holds one row or none: there must be a recommended model, it must not be installed, and it
    // must pass the search. Once installed it shows up in the downloaded list instead.
    std::vector<PaneRow> recommended;
    if (const auto &entry = recommendedDefault();
        entry && !installedModel(entry->variantID) && keep(entry->displayName, entry->variantID))
        recommended.push_back({entry->variantID, entry->displayName, entry->sizeMB, rowStatus(entry->variantID)});
    m_recommendedRow.setRows(paneRoles().rows(recommended, [](const PaneRow &row) { return row.variantID; }));

    std::vector<CategoryRow> categories;
    // Tested against the category's localised title only, so a query that matches just a variant
    // hides this row.
    if (query.isEmpty() || matches(LocalModelCategories::title(LocalModelCategory::localWhisper), query))
        categories.push_back({LocalModelCategory::localWhisper});
    m_categories.setRows(
        categoryRoles().rows(categories, [](const CategoryRow &row) { return rawValue(row.category); }));

    // The search doesn't apply to this list. The recommended variant is left out even when it is
    // installed, and with no recommended model every catalog entry is listed; that test comes
    // first because it guards the dereference after it.
    std::vector<PaneRow> whisper;
    for (const auto &entry : catalogEntries())
        if (!recommendedDefault() || recommendedDefault()->variantID != entry.variantID)
            whisper.push_back({entry.variantID, entry.displayName, entry.sizeMB, rowStatus(entry.variantID)});
    m_whisper.setRows(paneRoles().rows(whisper, [](const PaneRow &row) { return row.variantID; }));
}

QString LocalModelsPaneViewModel::deletionTitle(const QString &variantID) const
{
    const auto model = installedModel(variantID);
    // A variant that isn't installed, or no longer is, gives an empty title, and deletionMessage()
    // does the same.
    if (!model)
        return {};
    //% "Delete %1?"
    return qtTrId("settings.localModels.confirmDelete.title").arg(model->displayName());
}

QString LocalModelsPaneViewModel::deletionMessage(const QString &variantID) const
{
    const auto model = installedModel(variantID);
    if (!model)
        return {};
    //% "This frees %1 of disk."
    QString message = qtTrId("settings.localModels.confirmDelete.message").arg(sizeText(model->sizeMB()));
    // The joining space is added here, so neither translated sentence has to carry it.
    if (model->isDefault())
        message += u' '
            //% "It is the default model; the newest other model becomes the default."
            + qtTrId("settings.localModels.confirmDelete.defaultWarning");
    return message;
}

QString LocalModelsPaneViewModel::categoryTitle(const QString &category) const
{
    // Accepts every category's raw name, not only the one publish() lists: "parakeet" gives its
    // title, while an unknown name fails to parse and gives an empty string.
    const auto parsed = enumFromRaw<LocalModelCategory>(category);
    return parsed ? LocalModelCategories::title(*parsed) : QString();
}

QString LocalModelsPaneViewModel::categorySymbol(const QString &category) const
{
    const auto parsed = enumFromRaw<LocalModelCategory>(category);
    return parsed ? LocalModelCategories::systemImage(*parsed) : QString();
}

} // namespace Corvane

#include "moc_LocalModelsPaneViewModel.cpp"
