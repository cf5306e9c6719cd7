/*
 * Maps symbol names to the paths of SVG resources. The first lookup loads a JSON table into a
 * hash, and later calls only read it. resourcePath() does not check that the file exists, so its
 * caller has to handle a path that cannot be drawn.
 */
#include "Corvane/DesignSystem/SymbolTable.h"

#include "Platform/ValueCoding.h"

#include <QFile>
#include <QHash>

namespace Corvane {

namespace {

const QString kFillSuffix = QStringLiteral(".fill");

const QHash<QString, QString> &table()
{
    // A function-local static is initialised once even when threads race for it, which matters as
    // image requests can come from a reader thread. A failed load is not retried: the table stays
    // empty and lookups give nullopt.
    static const QHash<QString, QString> entries = [] {
        QHash<QString, QString> result;
        QFile file(QStringLiteral(":/corvane/symbols/SymbolTable.json"));
        if (!file.open(QIODevice::ReadOnly))
            return result;
        Json json;
        try {
            json = parseJson(file.readAll());
        } catch (...) {
            return result; // a broken built-in table fails SymbolTableTest
        }
        for (const auto &[key, value] : json.items()) {
            if (value.is_string())
                result.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
        }
        return result;
    }();
    return entries;
}

} // namespace

std::optional<QString> SymbolTable::resourcePath(const QString &name, Weight weight)
{
    QString base = name;
    // The suffix overrides the weight passed in: "x.fill" with Light looks up "x" and returns its
    // fill file.
    if (base.endsWith(kFillSuffix)) {
        base.chop(kFillSuffix.size());
        weight = Weight::Fill;
    }
    const auto found = table().constFind(base);
    if (found == table().constEnd())
        return std::nullopt;
    switch (weight) {
    case Weight::Light:
        return QStringLiteral(":/corvane/symbols/light/%1-light.svg").arg(*found);
    case Weight::Regular:
        return QStringLiteral(":/corvane/symbols/regular/%1.svg").arg(*found);
    case Weight::Bold:
        return QStringLiteral(":/corvane/symbols/bold/%1-bold.svg").arg(*found);
    case Weight::Fill:
        return QStringLiteral(":/corvane/symbols/fill/%1-fill.svg").arg(*found);
    }
    return std::nullopt;
}

QStringList SymbolTable::names()
{
    QStringList result = table().keys();
    // QHash keeps no order, so sorting makes the list the same on each call.
    result.sort();
    return result;
}

} // namespace Corvane
