#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <QMap>
#include <optional>

namespace Corvane {

// One fully resolved run of a local AI command: tokens substituted, secrets
// looked up, the time limit already bounded. Paths are absolute file-system
// paths. `vaultRoot` is the root the working directory must lie in; the
// helper refuses work outside it.
struct CommandInvocation
{
    QUuid commandID;
    QString commandName;
    QString executablePath;
    QStringList resolvedArguments;
    std::optional<QByteArray> stdinBytes;
    QString workingDirectory;
    QMap<QString, QString> environment;
    std::chrono::nanoseconds timeout{0};
    QString vaultRoot;

    friend bool operator==(const CommandInvocation &, const CommandInvocation &) = default;
};

} // namespace Corvane
