#pragma once

// The library in GNOME Shell's search: the search-provider interface
// "org.gnome.Shell.SearchProvider2" at "/com/norrik/Corvane/SearchProvider"
// under the application's bus name (installed with its .ini file under
// share/gnome-shell/search-providers). The shell asks for the results of the
// words typed (and of more words, narrowing earlier results), for each
// result's name, description and icon, and opens one result (the
// transcript in the main window) or the search screen with the words.
//   GetInitialResultSet(as terms) -> as
//   GetSubsearchResultSet(as previous, as terms) -> as
//   GetResultMetas(as ids) -> aa{sv}      "id", "name", "description", "gicon"
//   ActivateResult(s id, as terms, u timestamp)
//   LaunchSearch(as terms, u timestamp)
// Until the library is open every search finds nothing. Main thread.

#include "Corvane/Automation/DesktopSearch.h"

#include <QDBusContext>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

namespace Corvane {

class ShellSearchProvider : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Shell.SearchProvider2")

public:
    static constexpr char objectPath[] = "/com/norrik/Corvane/SearchProvider";
    static constexpr char interfaceName[] = "org.gnome.Shell.SearchProvider2";

    explicit ShellSearchProvider(QObject *parent = nullptr);
    ~ShellSearchProvider() override;

    // On `bus` (the session bus in the application); false when it is not there.
    bool registerOn(QDBusConnection bus);
    void install(std::shared_ptr<DesktopSearch> search);

public Q_SLOTS:
    QStringList GetInitialResultSet(const QStringList &terms);
    QStringList GetSubsearchResultSet(const QStringList &previousResults, const QStringList &terms);
    QList<QVariantMap> GetResultMetas(const QStringList &identifiers);
    void ActivateResult(const QString &identifier, const QStringList &terms, uint timestamp);
    void LaunchSearch(const QStringList &terms, uint timestamp);

private:
    // Answers the call once the search is done, kept to `within` when given.
    void answerLater(QStringList terms, std::optional<QStringList> within);

    std::shared_ptr<DesktopSearch> m_search;
};

} // namespace Corvane
