#pragma once

#include "Platform/RawEnum.h"
#include "Platform/ValueCoding.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>
#include <vector>

namespace Corvane {

enum class TriggerEvent { onAutoExport };
CORVANE_RAW_ENUM_NAMES(TriggerEvent, onAutoExport)

enum class StdinPayload { none, rawNote, noteWithFrontmatter };
CORVANE_RAW_ENUM_NAMES(StdinPayload, none, rawNote, noteWithFrontmatter)

// What happens to a command's standard output.
struct DiscardStdout
{
    friend bool operator==(const DiscardStdout &, const DiscardStdout &) = default;
};
CORVANE_PAYLOAD_CASE(DiscardStdout, "discardStdout")
struct AppendToLog
{
    QString filename;
    friend bool operator==(const AppendToLog &, const AppendToLog &) = default;
};
CORVANE_PAYLOAD_CASE(AppendToLog, "appendToLog", filename)
struct WriteToWikiPage
{
    QString filenameTemplate;
    friend bool operator==(const WriteToWikiPage &, const WriteToWikiPage &) = default;
};
CORVANE_PAYLOAD_CASE(WriteToWikiPage, "writeToWikiPage", filenameTemplate)
using OutputBehavior = std::variant<DiscardStdout, AppendToLog, WriteToWikiPage>;

// The directory a command runs in.
struct VaultRootDirectory
{
    friend bool operator==(const VaultRootDirectory &, const VaultRootDirectory &) = default;
};
CORVANE_PAYLOAD_CASE(VaultRootDirectory, "vaultRoot")
struct HomeDirectory
{
    friend bool operator==(const HomeDirectory &, const HomeDirectory &) = default;
};
CORVANE_PAYLOAD_CASE(HomeDirectory, "homeDirectory")
struct CustomDirectory
{
    QString path;
    friend bool operator==(const CustomDirectory &, const CustomDirectory &) = default;
};
CORVANE_PAYLOAD_CASE(CustomDirectory, "custom", path)
using WorkingDirectory = std::variant<VaultRootDirectory, HomeDirectory, CustomDirectory>;

// The value of one environment variable: the text itself, or the keychain
// account that holds it.
struct LiteralValue
{
    QString value;
    friend bool operator==(const LiteralValue &, const LiteralValue &) = default;
};
CORVANE_PAYLOAD_CASE_UNLABELLED(LiteralValue, "literal", value)
struct KeychainReference
{
    QString account;
    friend bool operator==(const KeychainReference &, const KeychainReference &) = default;
};
CORVANE_PAYLOAD_CASE(KeychainReference, "keychainReference", account)
using EnvVarValue = std::variant<LiteralValue, KeychainReference>;

struct EnvVarSpec
{
    QString name;
    EnvVarValue value;
    friend bool operator==(const EnvVarSpec &, const EnvVarSpec &) = default;
};
CORVANE_VALUE_RECORD(EnvVarSpec, name, value)

// A command-line tool the user runs over a note after its automatic export.
// JSON: the eleven keys in declaration order, compact; "environmentVariables"
// is always written and reads as [] when missing or null.
struct LocalAICommand
{
    QUuid id;
    QString name;
    QString executablePath;
    QStringList argumentsTemplate;
    TriggerEvent triggerEvent = TriggerEvent::onAutoExport;
    OutputBehavior outputBehavior;
    StdinPayload stdinPayload = StdinPayload::none;
    WorkingDirectory workingDirectory;
    qint64 timeoutSeconds = 0;
    bool enabled = false;
    std::vector<EnvVarSpec> environmentVariables;

    friend bool operator==(const LocalAICommand &, const LocalAICommand &) = default;
};

void to_json(Json &json, const LocalAICommand &command);
void from_json(const Json &json, LocalAICommand &command);

// Hashes the coded form, which is equal exactly for equal commands.
size_t qHash(const LocalAICommand &command, size_t seed = 0);

} // namespace Corvane
