#include "Corvane/Pipeline/DictationRetentionPolicy.h"

#include <QRegularExpression>

#include <limits>

namespace Corvane {

namespace {

std::optional<qint64> parseCount(QStringView digits, qint64 maximum)
{
    // \A and \z: "$" would also match before a final line break.
    static const QRegularExpression decimal(QStringLiteral("\\A\\+?[0-9]+\\z"));
    if (!decimal.match(digits).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // Keeping no dictation (or none of the last zero days) would empty the
    // history on the next pass: a count below 1 is no policy at all.
    if (!ok || value < 1 || value > maximum)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<DictationRetentionPolicy> DictationRetentionPolicy::fromStorageString(const QString &text)
{
    if (text == QLatin1String("all"))
        return all();
    if (text.startsWith(QLatin1String("lastN:"))) {
        if (const auto n = parseCount(QStringView(text).mid(6), std::numeric_limits<qint64>::max()))
            return lastN(*n);
        return std::nullopt;
    }
    if (text.startsWith(QLatin1String("lastDays:"))) {
        if (const auto n = parseCount(QStringView(text).mid(9), maxDays))
            return lastDays(*n);
    }
    return std::nullopt;
}

QString DictationRetentionPolicy::storageString() const
{
    switch (kind) {
    case Kind::lastN:
        return QStringLiteral("lastN:%1").arg(count);
    case Kind::lastDays:
        return QStringLiteral("lastDays:%1").arg(count);
    case Kind::all:
        break;
    }
    return QStringLiteral("all");
}

QString DictationRetentionPolicy::description() const
{
    switch (kind) {
    case Kind::lastN:
        return QStringLiteral("lastN(%1)").arg(count);
    case Kind::lastDays:
        return QStringLiteral("lastDays(%1)").arg(count);
    case Kind::all:
        break;
    }
    return QStringLiteral("all");
}

} // namespace Corvane
