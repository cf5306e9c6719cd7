#pragma once

// One program started when the user logs in, as an XDG autostart entry
// "<id>.desktop" in $XDG_CONFIG_HOME/autostart.
//
// What callers rely on:
//  - install() writes the entry atomically (replacing an older one of ours)
//    with the program's absolute path and arguments quoted as the Desktop
//    Entry format asks, so paths with blanks or quotes start the right file;
//  - uninstall() removes the entry; a missing entry is no error;
//  - status() reads the file afresh on every call: notRegistered when there
//    is no entry or the user switched it off (Hidden=true or
//    X-GNOME-Autostart-enabled=false), notFound when the entry names a
//    program that is not an executable file, else enabled. "Needs approval"
//    does not exist for autostart entries.

#include <QString>
#include <QStringList>

namespace Corvane {

class LoginItem
{
public:
    enum class Status { notRegistered, enabled, notFound };

    struct Entry
    {
        QString id;          // file name without ".desktop"
        QString displayName; // Name=
        QString executable;  // absolute path
        QStringList arguments;
        QString comment;
        // Where the entry lives; empty for the user's own autostart folder.
        // A sandboxed library (the demo) keeps its entries to itself here.
        QString folder;
    };

    explicit LoginItem(Entry entry);

    // Throws LoginItemError(installFailed).
    void install() const;
    // Throws LoginItemError(uninstallFailed).
    void uninstall() const;
    Status status() const;

    QString entryPath() const;
    const Entry &entry() const { return m_entry; }

    // The Exec= value: every part quoted and escaped as the format asks.
    static QString execLine(const QString &executable, const QStringList &arguments);
    // The program named by an Exec= value (its first part, unquoted).
    static QString programOfExecLine(const QString &execLine);

private:
    Entry m_entry;
};

QString rawValue(LoginItem::Status status);

} // namespace Corvane
