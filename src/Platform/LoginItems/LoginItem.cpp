#include "Platform/LoginItems/LoginItem.h"

#include "Platform/AppPaths.h"
#include "Platform/LoginItems/LoginItemError.h"
#include "Platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace Corvane {

namespace {

// A quoted Exec argument: the reserved characters `"`, `` ` ``, `$` and `\`
// get a backslash, and a `%` (which would start a field code such as %f) is
// written `%%`; then the whole value, being a string value of the file,
// doubles its backslashes once more.
QString quoteArgument(const QString &argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 2);
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        else if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');
    return quoted;
}

// Field codes expanded for an argument that names a file: a literal `%%` is
// one `%`; the codes that stand for files or names given at launch expand to
// nothing here.
QString withoutFieldCodes(const QString &argument)
{
    QString plain;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        if (argument[i] == QLatin1Char('%') && i + 1 < argument.size()) {
            if (argument[++i] == QLatin1Char('%'))
                plain += QLatin1Char('%');
            continue;
        }
        plain += argument[i];
    }
    return plain;
}

QString escapeStringValue(const QString &value)
{
    QString escaped;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else
            escaped += c;
    }
    return escaped;
}

QString unescapeStringValue(const QString &value)
{
    QString plain;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value[++i];
            plain += next == QLatin1Char('n') ? QChar(QLatin1Char('\n'))
                : next == QLatin1Char('t')    ? QChar(QLatin1Char('\t'))
                : next == QLatin1Char('r')    ? QChar(QLatin1Char('\r'))
                : next == QLatin1Char('s')    ? QChar(QLatin1Char(' '))
                                              : next;
        } else {
            plain += value[i];
        }
    }
    return plain;
}

// The value of `key` in the [Desktop Entry] group (the last one written
// wins), or nothing.
std::optional<QString> entryValue(const QString &text, const QString &key)
{
    std::optional<QString> value;
    bool inMainGroup = false;
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && line.left(eq).trimmed() == key)
            value = line.mid(eq + 1).trimmed();
    }
    return value;
}

} // namespace

LoginItem::LoginItem(Entry entry)
    : m_entry(std::move(entry))
{
}

QString LoginItem::entryPath() const
{
    const QString folder =
        m_entry.folder.isEmpty() ? AppPaths::configHome() + QStringLiteral("/autostart") : m_entry.folder;
    return folder + QLatin1Char('/') + m_entry.id + QStringLiteral(".desktop");
}

QString LoginItem::execLine(const QString &executable, const QStringList &arguments)
{
    QStringList parts{quoteArgument(executable)};
    for (const QString &argument : arguments)
        parts << quoteArgument(argument);
    return escapeStringValue(parts.join(QLatin1Char(' ')));
}

QString LoginItem::programOfExecLine(const QString &execLine)
{
    // The string escapes are undone first, then the quoting, then the field codes.
    const QString line = unescapeStringValue(execLine);
    QString program;
    if (line.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < line.size() && line[i] != QLatin1Char('"'); ++i) {
            if (line[i] == QLatin1Char('\\') && i + 1 < line.size())
                ++i;
            program += line[i];
        }
        return withoutFieldCodes(program);
    }
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    return withoutFieldCodes(space < 0 ? line : line.left(space));
}

void LoginItem::install() const
{
    const QString path = entryPath();
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw LoginItemError(LoginItemErrorCode::installFailed,
                             QStringLiteral("%1: the autostart folder cannot be made").arg(folder));
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeStringValue(m_entry.displayName) + QLatin1Char('\n');
    if (!m_entry.comment.isEmpty())
        text += QStringLiteral("Comment=") + escapeStringValue(m_entry.comment) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execLine(m_entry.executable, m_entry.arguments) + QLatin1Char('\n');
    // A session skips the entry once the program is gone (the package was
    // removed), instead of failing to start it at every log-in.
    text += QStringLiteral("TryExec=") + escapeStringValue(m_entry.executable) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n");
    try {
        RegularFile::writeAtomically(path, text.toUtf8());
    } catch (const RegularFileError &error) {
        throw LoginItemError(LoginItemErrorCode::installFailed, error.message());
    }
}

void LoginItem::uninstall() const
{
    const QString path = entryPath();
    QFile file(path);
    if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
        return;
    if (!file.remove())
        throw LoginItemError(LoginItemErrorCode::uninstallFailed,
                             QStringLiteral("%1: %2").arg(path, file.errorString()));
}

LoginItem::Status LoginItem::status() const
{
    const QString path = entryPath();
    // No entry is the usual answer; whatever is there goes through the
    // checked open.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Status::notRegistered;
    QFile file(path);
    try {
        RegularFile::openForReading(file);
    } catch (const RegularFileError &) {
        return Status::notRegistered;
    }
    const QString text = QString::fromUtf8(file.read(64 * 1024));
    if (entryValue(text, QStringLiteral("Hidden")) == QStringLiteral("true")
        || entryValue(text, QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
        return Status::notRegistered;
    const auto exec = entryValue(text, QStringLiteral("Exec"));
    if (!exec)
        return Status::notFound;
    const QFileInfo program(programOfExecLine(*exec));
    return program.isFile() && program.isExecutable() ? Status::enabled : Status::notFound;
}

QString rawValue(LoginItem::Status status)
{
    switch (status) {
    case LoginItem::Status::notRegistered:
        return QStringLiteral("notRegistered");
    case LoginItem::Status::enabled:
        return QStringLiteral("enabled");
    case LoginItem::Status::notFound:
        return QStringLiteral("notFound");
    }
    return {};
}

} // namespace Corvane
