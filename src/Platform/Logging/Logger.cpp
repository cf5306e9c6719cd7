#include "Platform/Logging/Logger.h"

#include <QByteArray>
#include <QMessageLogger>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

namespace Corvane {

namespace detail {
QString logText(const QString &value)
{
    return value;
}
QString logText(QStringView value)
{
    return value.toString();
}
QString logText(const char *value)
{
    return QString::fromUtf8(value);
}
QString logText(const std::string &value)
{
    return QString::fromStdString(value);
}
QString logText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
} // namespace detail

namespace {

// -1: follow the environment, 0/1: forced.
std::atomic<int> revealPrivateOverride{-1};
std::atomic<int> revealSensitiveOverride{-1};

bool envFlag(const char *name)
{
    const QByteArray value = qgetenv(name);
    return value == "1" || value.compare("true", Qt::CaseInsensitive) == 0
        || value.compare("yes", Qt::CaseInsensitive) == 0;
}

bool revealPrivate()
{
    const int forced = revealPrivateOverride.load();
    return forced >= 0 ? forced == 1 : envFlag("CORVANE_LOG_PRIVATE");
}

bool revealSensitive()
{
    const int forced = revealSensitiveOverride.load();
    return revealPrivate() && (forced >= 0 ? forced == 1 : envFlag("CORVANE_LOG_SENSITIVE"));
}

// Qt keeps the category name as a pointer, so names and categories live for
// the whole process, one per category string.
struct CategoryEntry
{
    QByteArray name;
    std::unique_ptr<QLoggingCategory> category;
};

const QLoggingCategory *categoryFor(const QString &category, QtMsgType enabledFrom = QtDebugMsg)
{
    static std::mutex mutex;
    static std::map<QString, CategoryEntry> entries;
    std::lock_guard lock(mutex);
    auto it = entries.find(category);
    if (it == entries.end()) {
        CategoryEntry entry;
        entry.name = QByteArray(Logger::appSubsystem) + '.' + category.toUtf8();
        it = entries.emplace(category, std::move(entry)).first;
        it->second.category = std::make_unique<QLoggingCategory>(it->second.name.constData(), enabledFrom);
    }
    return it->second.category.get();
}

} // namespace

Logger Logger::make(const QString &category)
{
    return Logger(category, categoryFor(category));
}

Logger Logger::makeVerbose(const QString &category)
{
    return Logger(category, categoryFor(category, QtInfoMsg));
}

namespace {

// An argument as it goes into a line: line breaks and the other control
// characters but tab (a file name may hold any of them) are written as
// escapes, so no value can end its line and forge an entry of its own. A
// line break followed by indentation stays: it starts a continuation line
// (a report's frames), which no reader takes for an entry.
void appendEscaped(QString &out, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        const bool continuation = u == u'\n' && QStringView(text).mid(i + 1, 2) == QLatin1String("  ");
        const bool control = u < 0x20 || u == 0x7f || (u >= 0x80 && u <= 0x9f) || u == 0x2028 || u == 0x2029;
        if (!control || u == u'\t' || continuation) {
            out += c;
            continue;
        }
        switch (u) {
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        default:
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QLatin1Char('0'));
            break;
        }
    }
}

} // namespace

QString Logger::render(QStringView format, std::initializer_list<LogArg> args)
{
    const bool showPrivate = revealPrivate();
    const bool showSensitive = revealSensitive();
    const LogArg *values = args.begin();
    const qsizetype count = qsizetype(args.size());

    // One pass, so "%1" inside an argument is never substituted again.
    QString out;
    out.reserve(format.size() + 16 * count);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size() && format[i + 1].isDigit()) {
            qsizetype j = i + 1;
            int index = 0;
            while (j < format.size() && format[j].isDigit() && j - i <= 2) {
                index = index * 10 + format[j].digitValue();
                ++j;
            }
            if (index >= 1 && index <= count) {
                const LogArg &arg = values[index - 1];
                const bool shown = arg.privacy == LogPrivacy::Public
                    || (arg.privacy == LogPrivacy::Private && showPrivate)
                    || (arg.privacy == LogPrivacy::Sensitive && showSensitive);
                if (shown)
                    appendEscaped(out, arg.text);
                else
                    out += QLatin1String(redacted);
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void Logger::log(LogLevel level, QStringView format, std::initializer_list<LogArg> args) const noexcept
{
    try {
        const QLoggingCategory &category = *m_loggingCategory;
        QtMsgType type = QtDebugMsg;
        switch (level) {
        case LogLevel::Debug:
            type = QtDebugMsg;
            break;
        case LogLevel::Info:
        case LogLevel::Notice:
            type = QtInfoMsg;
            break;
        case LogLevel::Error:
            type = QtWarningMsg;
            break;
        case LogLevel::Fault:
            type = QtCriticalMsg;
            break;
        }
        if (!category.isEnabled(type))
            return;
        const QByteArray text = render(format, args).toUtf8();
        QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
        switch (type) {
        case QtDebugMsg:
            logger.debug(category, "%s", text.constData());
            break;
        case QtInfoMsg:
            logger.info(category, "%s", text.constData());
            break;
        case QtWarningMsg:
            logger.warning(category, "%s", text.constData());
            break;
        default:
            logger.critical(category, "%s", text.constData());
            break;
        }
    } catch (...) {
        // Logging must never take the caller down.
    }
}

void Logger::setRevealPrivate(std::optional<bool> reveal)
{
    revealPrivateOverride = reveal ? int(*reveal) : -1;
}

void Logger::setRevealSensitive(std::optional<bool> reveal)
{
    revealSensitiveOverride = reveal ? int(*reveal) : -1;
}

} // namespace Corvane
