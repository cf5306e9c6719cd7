#pragma once

// Component log handles on Qt's logging categories. Every handle writes under
// the subsystem "com.norrik.Corvane" on the category "com.norrik.Corvane.<Category>",
// so QT_LOGGING_RULES can filter per component.
//
//   static const auto log = Corvane::Logger::make(QStringLiteral("Pipeline"));
//   log.info(u"Saved %1 to %2", pub(count), priv(path));
//
// Arguments carry a privacy marker. Public values are written as they are;
// private and sensitive values are written as "<private>" unless revealing is
// switched on (CORVANE_LOG_PRIVATE=1 reveals private values; sensitive values,
// such as prompt text, additionally need CORVANE_LOG_SENSITIVE=1). An argument
// without a marker counts as public when it is a number or Boolean and as
// private otherwise. Logging never throws.

#include <QLoggingCategory>
#include <QString>
#include <QStringView>

#include <initializer_list>
#include <optional>
#include <type_traits>

namespace Corvane {

enum class LogPrivacy { Public, Private, Sensitive };

enum class LogLevel { Debug, Info, Notice, Error, Fault };

// One formatted argument with its privacy marker.
struct LogArg
{
    QString text;
    LogPrivacy privacy = LogPrivacy::Private;

    LogArg(QString value, LogPrivacy p)
        : text(std::move(value))
        , privacy(p)
    {
    }

    // Unmarked arguments: strings are private, numbers and Booleans public.
    LogArg(const QString &value)
        : text(value)
    {
    }
    LogArg(QStringView value)
        : text(value.toString())
    {
    }
    LogArg(const char *value)
        : text(QString::fromUtf8(value))
    {
    }
    LogArg(const std::string &value)
        : text(QString::fromStdString(value))
    {
    }
    LogArg(bool value)
        : text(value ? QStringLiteral("true") : QStringLiteral("false"))
        , privacy(LogPrivacy::Public)
    {
    }
    template<typename N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>, int> = 0>
    LogArg(N value)
        : text(QString::number(value))
        , privacy(LogPrivacy::Public)
    {
    }
};

namespace detail {
QString logText(const QString &value);
QString logText(QStringView value);
QString logText(const char *value);
QString logText(const std::string &value);
QString logText(bool value);
template<typename T>
QString logText(const T &value)
{
    if constexpr (std::is_arithmetic_v<T>)
        return QString::number(value);
    else if constexpr (requires { value.toString(); })
        return value.toString(); // QUrl, QUuid, QDateTime ...
    else
        return QString(value);
}
} // namespace detail

template<typename T>
LogArg pub(const T &value)
{
    return LogArg(detail::logText(value), LogPrivacy::Public);
}
template<typename T>
LogArg priv(const T &value)
{
    return LogArg(detail::logText(value), LogPrivacy::Private);
}
template<typename T>
LogArg sensitive(const T &value)
{
    return LogArg(detail::logText(value), LogPrivacy::Sensitive);
}

class Logger
{
public:
    static constexpr char appSubsystem[] = "com.norrik.Corvane";

    // A new handle for `category` (passed on unchanged, also when empty). Handles
    // made with the same category write to the same Qt logging category.
    static Logger make(const QString &category);
    // A handle for lines too many to write by default (one per paragraph, per
    // frame): its debug lines are off unless a logging rule turns them on
    // ("com.norrik.Corvane.<category>.debug=true"). Made once per category:
    // the first of make() and makeVerbose() for a name decides.
    static Logger makeVerbose(const QString &category);

    QString subsystem() const { return QString::fromLatin1(appSubsystem); }
    const QString &category() const { return m_category; }
    // "com.norrik.Corvane.<category>"
    const QLoggingCategory &loggingCategory() const { return *m_loggingCategory; }

    // Messages use %1, %2 ... for the arguments in order.
    template<typename... Args>
    void debug(QStringView format, const Args &...args) const noexcept
    {
        log(LogLevel::Debug, format, {LogArg(args)...});
    }
    template<typename... Args>
    void info(QStringView format, const Args &...args) const noexcept
    {
        log(LogLevel::Info, format, {LogArg(args)...});
    }
    // The default level: worth keeping, not a problem.
    template<typename... Args>
    void notice(QStringView format, const Args &...args) const noexcept
    {
        log(LogLevel::Notice, format, {LogArg(args)...});
    }
    template<typename... Args>
    void error(QStringView format, const Args &...args) const noexcept
    {
        log(LogLevel::Error, format, {LogArg(args)...});
    }
    // A bug in the app, not in its input. Never aborts.
    template<typename... Args>
    void fault(QStringView format, const Args &...args) const noexcept
    {
        log(LogLevel::Fault, format, {LogArg(args)...});
    }

    void log(LogLevel level, QStringView format, std::initializer_list<LogArg> args) const noexcept;

    // The message as it is written: placeholders replaced, redaction applied.
    static QString render(QStringView format, std::initializer_list<LogArg> args);

    // Overrides the environment (tests, a debug setting); nullopt goes back to it.
    static void setRevealPrivate(std::optional<bool> reveal);
    static void setRevealSensitive(std::optional<bool> reveal);

    static constexpr char redacted[] = "<private>";

private:
    Logger(QString category, const QLoggingCategory *loggingCategory)
        : m_category(std::move(category))
        , m_loggingCategory(loggingCategory)
    {
    }

    QString m_category;
    const QLoggingCategory *m_loggingCategory;
};

} // namespace Corvane
