#pragma once

// The library in KDE's launcher search: a runner of the D-Bus runner
// interface "org.kde.krunner1" at "/com/norrik/Corvane/KRunner" under the
// application's bus name (described to the launcher by the plugin file
// installed under share/krunner/dbusplugins). A query of at least two
// characters is searched in the library; running a match opens that
// transcript in the main window.
//   Actions() -> a(sss)                 none: a match has only its default action
//   Match(s query) -> a(sssida{sv})     id, text, icon, type, relevance,
//                                       properties ("subtext", "category")
//   Run(s matchId, s actionId)
// Until the library is open a query matches nothing. Main thread.

#include "Corvane/Automation/DesktopSearch.h"

#include <QDBusArgument>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>

namespace Corvane {

struct LauncherMatch
{
    QString id;
    QString text;
    QString iconName;
    int type = 0;
    double relevance = 0;
    QVariantMap properties;
};

struct LauncherAction
{
    QString id;
    QString text;
    QString iconName;
};

QDBusArgument &operator<<(QDBusArgument &argument, const LauncherMatch &match);
const QDBusArgument &operator>>(const QDBusArgument &argument, LauncherMatch &match);
QDBusArgument &operator<<(QDBusArgument &argument, const LauncherAction &action);
const QDBusArgument &operator>>(const QDBusArgument &argument, LauncherAction &action);

class LauncherSearchRunner : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner1")

public:
    static constexpr char objectPath[] = "/com/norrik/Corvane/KRunner";
    static constexpr char interfaceName[] = "org.kde.krunner1";
    // The launcher's match types: a possible match, below exact ones.
    static constexpr int possibleMatch = 30;

    explicit LauncherSearchRunner(QObject *parent = nullptr);
    ~LauncherSearchRunner() override;

    bool registerOn(QDBusConnection bus);
    void install(std::shared_ptr<DesktopSearch> search);

public Q_SLOTS:
    QList<LauncherAction> Actions();
    QList<LauncherMatch> Match(const QString &query);
    void Run(const QString &matchId, const QString &actionId);

private:
    std::shared_ptr<DesktopSearch> m_search;
};

} // namespace Corvane

Q_DECLARE_METATYPE(Corvane::LauncherMatch)
Q_DECLARE_METATYPE(Corvane::LauncherAction)
