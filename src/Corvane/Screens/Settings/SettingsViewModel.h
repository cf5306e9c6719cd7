#pragma once

// The settings window: the category sidebar and the pane of the selected
// category. The selection lives only under "settings.lastCategory": choosing a
// row writes it, and whatever anyone writes there (another screen asking for
// a pane) is shown at once. Text naming no category shows General, without
// rewriting the key; a hidden category's pane is shown with no row
// highlighted. Only panes that are built are listed or shown (a category
// whose pane does not exist yet shows the first listed pane instead).
//
// The panes are the screen table's page rows whose route starts with
// "settings."; the suffix is the category's raw value, which places the row
// in its section of the sidebar. A pane whose suffix names no category is
// listed last, after the About group. Only the shown pane's view model
// exists: it is made when the pane is chosen and goes when another is.
// A change that could not be written to the settings file is shown above the
// pane (saveError) until the next change is written or another pane shows;
// the pane's control goes back to the value that stays. Main thread.

#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Corvane {

class UserDefaults;

// One pane the window can show, as the screen table describes it.
struct SettingsPane
{
    // "settings." + the category's raw value.
    QString route;
    QString title;
    QString systemImage;
    QString componentUrl;
    // A new view model of the pane; may throw (the pane then shows nothing
    // and the failure is logged).
    std::function<std::unique_ptr<ViewModel>()> make;
};

class SettingsViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    // Listed panes in sidebar order; roles "route", "title", "systemImage",
    // "section" (a section's name: "top", "audioVideo", "transcription",
    // "ai", "bottom", "other") and "isSelected".
    Q_PROPERTY(Corvane::RowListModel *categories READ categories CONSTANT FINAL)
    // The route of the pane shown; empty when no pane is built.
    Q_PROPERTY(QString paneRoute READ paneRoute NOTIFY paneChanged FINAL)
    Q_PROPERTY(QString paneTitle READ paneTitle NOTIFY paneChanged FINAL)
    Q_PROPERTY(QString paneComponentUrl READ paneComponentUrl NOTIFY paneChanged FINAL)
    Q_PROPERTY(QObject *paneViewModel READ paneViewModel NOTIFY paneChanged FINAL)
    // The highlighted row's route; empty when the pane shown is not listed.
    Q_PROPERTY(QString highlightedRoute READ highlightedRoute NOTIFY highlightChanged FINAL)
    // Why the last change made in the pane was not saved; empty when it was.
    Q_PROPERTY(QString saveError READ saveError NOTIFY saveErrorChanged FINAL)

public:
    static inline const QString routePrefix = QStringLiteral("settings.");

    // `defaults` must outlive the view model. `openFilesEnabled` answers the
    // watched-folders flag each time the sidebar is composed (empty: off).
    SettingsViewModel(UserDefaults &defaults, std::vector<SettingsPane> panes, std::function<bool()> openFilesEnabled,
                      QObject *parent = nullptr);
    ~SettingsViewModel() override;

    RowListModel *categories() { return &m_categories; }
    QString paneRoute() const;
    QString paneTitle() const;
    QString paneComponentUrl() const;
    QObject *paneViewModel() const { return m_paneViewModel.get(); }
    ViewModel *currentPaneViewModel() const { return m_paneViewModel.get(); }
    QString highlightedRoute() const { return m_highlighted; }
    QString saveError() const { return m_saveError; }

    // Shows the pane of `route` ("settings.export"), remembering it; an
    // unknown route changes nothing.
    Q_INVOKABLE void select(const QString &route);
    // Composes the sidebar again (the flag may have changed); the window
    // does this each time it is shown.
    Q_INVOKABLE void refreshSidebar();
    // The header text of a section by name; empty for none.
    Q_INVOKABLE QString sectionTitle(const QString &section) const;

Q_SIGNALS:
    void paneChanged();
    void highlightChanged();
    void saveErrorChanged();

private:
    void sync();
    const SettingsPane *find(const QString &route) const;
    // The pane the stored text calls for.
    const SettingsPane *resolve() const;
    void showPane(const SettingsPane *pane);
    void publishSidebar();
    void setSaveError(const QString &text);

    UserDefaults &m_defaults;
    std::vector<SettingsPane> m_panes;
    std::function<bool()> m_openFilesEnabled;
    RowListModel m_categories;
    std::vector<QString> m_listed;
    const SettingsPane *m_pane = nullptr;
    std::unique_ptr<ViewModel> m_paneViewModel;
    QString m_highlighted;
    QString m_saveError;
    // A chosen pane whose choice could not be written.
    std::optional<QString> m_unsavedRoute;
};

} // namespace Corvane
