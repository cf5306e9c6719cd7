#pragma once

// One command run asked of the command helper. JSON members: "wireVersion",
// "commandID" (upper-case UUID), "commandName", "executablePath",
// "arguments", "stdin" (base64; left out when there is no input, and null
// reads as none), "workingDirectoryPath", "vaultRootPath", "environment" (an
// object of strings), "timeoutNanoseconds". Unknown members are ignored.

#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace Corvane {

struct HelperCommandRequest
{
    qint64 wireVersion = 1;
    QUuid commandID;
    QString commandName;
    QString executablePath;
    QStringList arguments;
    std::optional<QByteArray> stdinBytes;
    QString workingDirectoryPath;
    QString vaultRootPath;
    QMap<QString, QString> environment;
    quint64 timeoutNanoseconds = 0;

    friend bool operator==(const HelperCommandRequest &, const HelperCommandRequest &) = default;
};

void to_json(Json &json, const HelperCommandRequest &request);
void from_json(const Json &json, HelperCommandRequest &request);

} // namespace Corvane
