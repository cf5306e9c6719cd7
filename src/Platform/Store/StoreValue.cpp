/*
 * Orders SQL values in memory by SQLite's rules and converts string lists to and from the JSON
 * text kept in their column. A comparison first ranks both values by storage class and looks at
 * contents only when the ranks agree. The list conversions hold no state and report unusable input
 * by throwing StoreDecodingError.
 */
#include "Platform/Store/StoreValue.h"

#include <cstring>

namespace Corvane {

namespace {
int rank(const SqlValue &v)
{
    switch (v.index()) {
    case 0:
        return 0; // NULL
    // Integers and reals share a rank, so 2 and 2.5 are compared by value, not by type.
    case 1:
    case 2:
        return 1; // numbers
    case 3:
        return 2; // text
    default:
        return 3; // blob
    }
}

template<typename A, typename B>
int threeWay(const A &a, const B &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

int compareSqlValues(const SqlValue &a, const SqlValue &b)
{
    const int ra = rank(a), rb = rank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0:
        return 0;
    case 1: {
        if (auto *ia = std::get_if<qint64>(&a)) {
            if (auto *ib = std::get_if<qint64>(&b))
                return threeWay(*ia, *ib);
            return threeWay(double(*ia), std::get<double>(b));
        }
        const double da = std::get<double>(a);
        if (auto *ib = std::get_if<qint64>(&b))
            return threeWay(da, double(*ib));
        return threeWay(da, std::get<double>(b));
    }
    case 2: {
        // SQLite compares text bytewise in UTF-8.
        const QByteArray ua = std::get<QString>(a).toUtf8(), ub = std::get<QString>(b).toUtf8();
        // Comparing QStrings directly would go by UTF-16 units and put U+1F600 (D83D…) before
        // U+FF5E, while in UTF-8 its F0 sorts after EF.
        const int c = std::memcmp(ua.constData(), ub.constData(), size_t(std::min(ua.size(), ub.size())));
        // With an equal common prefix the shorter value comes first: "ab" against "abc" gives -1.
        return c != 0 ? (c < 0 ? -1 : 1) : threeWay(ua.size(), ub.size());
    }
    default: {
        const QByteArray &ba = std::get<QByteArray>(a), &bb = std::get<QByteArray>(b);
        const int c = std::memcmp(ba.constData(), bb.constData(), size_t(std::min(ba.size(), bb.size())));
        return c != 0 ? (c < 0 ? -1 : 1) : threeWay(ba.size(), bb.size());
    }
    }
}

SqlValue ValueTraits<QStringList>::toSql(const StoreValue &v)
{
    nlohmann::json array = nlohmann::json::array();
    for (const QString &s : std::get<QStringList>(v))
        array.push_back(s.toStdString());
    return QString::fromStdString(array.dump());
}

// NULL is refused here too; the std::optional traits handle it before delegating. An empty array
// gives an empty list.
StoreValue ValueTraits<QStringList>::fromSql(const SqlValue &v)
{
    auto *text = std::get_if<QString>(&v);
    if (!text)
        throw StoreDecodingError("expected a JSON array of strings");
    try {
        const Json json = parseJson(text->toUtf8());
        if (!json.is_array())
            throw StoreDecodingError("expected a JSON array of strings");
        QStringList list;
        list.reserve(qsizetype(json.size()));
        for (const auto &item : json) {
            if (!item.is_string())
                throw StoreDecodingError("expected a JSON array of strings");
            list.append(QString::fromStdString(item.get<std::string>()));
        }
        return list;
    } catch (const DecodingError &error) {
        // Keeps valueBeyondLimits distinct from undecodableValue.
        throw StoreDecodingError(error);
    }
}

} // namespace Corvane
