#pragma once

// The local-models pane of the settings window over the shared model list:
// a search over the models, the installed models (newest first, also those
// the catalog no longer lists), the recommended model while it is not
// installed, the categories (only Whisper holds models), the Whisper
// category's list (every catalog variant but the recommended one), and the
// texts of the delete confirmation, which name the model, the space it frees
// and whether it is the default.
//
// While the pane lives it follows the application's requests to show a
// variant (openLocalModelsForVariant), one at a time: each highlights the
// variant for two seconds. The last request that no pane saw (the one that
// opened the settings window at this pane) is shown first.
//
// The search drops whitespace at both ends (only whitespace filters
// nothing) and matches names, variant ids and the category's title without
// regard to letter case or accents.
//
// Lists for QML: downloadedRows, recommendedRows (at most one) and
// whisperRows with the roles of the shared list plus "inCatalog";
// categoryRows with "category" (raw value), "title" and "systemImage".

#include "Corvane/Screens/Models/LocalModelsViewModel.h"

namespace Corvane {

class AppEventBus;

class LocalModelsPaneViewModel : public Corvane::LocalModelsViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *downloadedRows READ downloadedRows CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *recommendedRows READ recommendedRows CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *categoryRows READ categoryRows CONSTANT FINAL)
    Q_PROPERTY(Corvane::RowListModel *whisperRows READ whisperRows CONSTANT FINAL)

public:
    // `events` may be null (no highlight requests); it must outlive the view model.
    LocalModelsPaneViewModel(Services services, AppEventBus *events, QObject *parent = nullptr);

    QString searchQuery() const { return m_query; }
    void setSearchQuery(const QString &query);
    RowListModel *downloadedRows() { return &m_downloaded; }
    RowListModel *recommendedRows() { return &m_recommendedRow; }
    RowListModel *categoryRows() { return &m_categories; }
    RowListModel *whisperRows() { return &m_whisper; }

    // The delete confirmation of an installed model: "Delete <name>?", and
    // the space it frees, followed by a warning when it is the default.
    Q_INVOKABLE QString deletionTitle(const QString &variantID) const;
    Q_INVOKABLE QString deletionMessage(const QString &variantID) const;
    // A category's title and icon by raw value (empty for an unknown one).
    Q_INVOKABLE QString categoryTitle(const QString &category) const;
    Q_INVOKABLE QString categorySymbol(const QString &category) const;

    // "Contains" as the search means it: case- and accent-insensitive.
    static bool matches(const QString &text, const QString &query);

Q_SIGNALS:
    void searchQueryChanged();

private:
    void publish();
    QString normalizedQuery() const;

    QString m_query;
    RowListModel m_downloaded;
    RowListModel m_recommendedRow;
    RowListModel m_categories;
    RowListModel m_whisper;
};

} // namespace Corvane
