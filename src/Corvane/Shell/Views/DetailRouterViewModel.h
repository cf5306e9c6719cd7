#pragma once

// The main window's second column: follows the coordinator's selection and
// says which screen it shows. No destination's screen is built yet, so each
// shows the empty state that names the destination (its title id and
// symbol); nothing pretends to work. A selection of nothing shows the empty
// state without a name. Main thread.

#include "Platform/ViewModel/ViewModel.h"

#include <QtQml/qqmlregistration.h>

namespace Corvane {

class AppCoordinator;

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

public:
    // `coordinator` must outlive the view model.
    explicit DetailRouterViewModel(AppCoordinator &coordinator, QObject *parent = nullptr);

    // The selected destination's case name; empty for no selection.
    QString destination() const { return m_destination; }
    // The id of the destination's title ("sidebar.destination.search"; a
    // person's or meeting's page has its own).
    QString titleId() const;
    // The title in the current language.
    QString title() const;
    QString systemImage() const;
    // Whether the destination's own screen exists (none does yet).
    bool hasScreen() const { return false; }

Q_SIGNALS:
    void destinationChanged();

private:
    void update();

    AppCoordinator &m_coordinator;
    QString m_destination;
};

} // namespace Corvane
