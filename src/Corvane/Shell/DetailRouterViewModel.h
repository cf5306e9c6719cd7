#pragma once

// The main window's second column: the screen of the sidebar's selection,
// with the pages pushed above it (the coordinator's detail path). Each
// request is looked up in the screen table; a route with a screen gets a new
// view model from its row's maker, owned here for as long as that page is
// shown and destroyed (its work cancelled) when the page goes. A destination
// without a built screen shows the empty state that names it; nothing
// pretends to work. No selection shows Home.
//
// Screen identity follows the requests: choosing another destination (or the
// page of another record) discards every page and its state; choosing the
// same one again keeps them; a pushed page leaves the pages below it alive, so
// going back finds them as they were. Main thread.
//
// A destination's screen may be made over several frames: the view reports
// the root page made with rootPageMade(), and destinationShown() follows once
// per newly chosen destination, as soon as it is on screen (at once for one
// that shows its empty state).

#include "Corvane/AppState/ScreenRequest.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Corvane {

class AppCoordinator;
class ScreenRoutes;
struct ScreenContext;
struct ScreenRoute;

class DetailRouterViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application")
    Q_PROPERTY(QString destination READ destination NOTIFY destinationChanged FINAL)
    Q_PROPERTY(QString titleId READ titleId NOTIFY destinationChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY destinationChanged FINAL)
    Q_PROPERTY(QString systemImage READ systemImage NOTIFY destinationChanged FINAL)
    Q_PROPERTY(bool hasScreen READ hasScreen NOTIFY destinationChanged FINAL)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY destinationChanged FINAL)
    // The shown pages, root first; roles "route", "title", "componentUrl",
    // "screenViewModel" (the page's view model), "isTop", "isPage".
    Q_PROPERTY(Corvane::RowListModel *pages READ pages CONSTANT FINAL)

public:
    // `coordinator` and `routes` must outlive the view model; `context` may be
    // null (no view model can be made: every destination shows its empty
    // state), otherwise it must outlive the view model too.
    DetailRouterViewModel(AppCoordinator &coordinator, const ScreenRoutes &routes, const ScreenContext *context,
                          QObject *parent = nullptr);
    ~DetailRouterViewModel() override;

    // The selected destination's route (case name); "home" for none.
    QString destination() const;
    // Of the page on top.
    QString titleId() const;
    QString title() const;
    QString systemImage() const;
    bool hasScreen() const;
    bool canGoBack() const { return m_entries.size() > 1; }
    RowListModel *pages() { return &m_pages; }

    // The view model of the page on top; null when it has none.
    ViewModel *topViewModel() const;

    // Back to the page below the top one.
    Q_INVOKABLE void goBack();
    // The view made (or failed to make) the root page of `screenViewModel`;
    // a page of a destination since left is ignored.
    Q_INVOKABLE void rootPageMade(QObject *screenViewModel);

Q_SIGNALS:
    void destinationChanged();
    // `route` (a case name) is shown, screen and all.
    void destinationShown(const QString &route);

private:
    struct Entry
    {
        ScreenRequest request;
        const ScreenRoute *route = nullptr;
        std::unique_ptr<ViewModel> viewModel;
    };

    void sync();
    void syncOnce();
    Entry make(ScreenRequest request) const;
    void publish();
    void announceRoot();
    static void retire(std::unique_ptr<ViewModel> viewModel);

    AppCoordinator &m_coordinator;
    const ScreenRoutes &m_routes;
    const ScreenContext *m_context;
    std::vector<Entry> m_entries;
    RowListModel m_pages;
    bool m_rootShown = false;
    bool m_syncing = false;
    bool m_syncAgain = false;
};

} // namespace Corvane
