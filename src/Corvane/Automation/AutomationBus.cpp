/*
 * Serves automation requests arriving over D-Bus by passing them to the installed operations and
 * turning results into text, mostly compact JSON, and failures into named D-Bus errors. Each slot
 * first refuses oversized arguments, then asks ready() for the operations, which are absent until
 * install() has run. Queries that finish at once go through answerNow() and are answered by the
 * slot's return; tasks go through answerLater(), and sendWhenDone() sends their reply. Once an
 * error has been sent or the reply is delayed, QtDBus ignores what the slot returns, so the empty
 * strings returned there do not reach the caller.
 */
#include "Corvane/Automation/AutomationBus.h"

#include "Corvane/Automation/AutomationErrorTable.h"
#include "Corvane/Automation/AutomationLog.h"
#include "Corvane/Automation/AutomationOperations.h"
#include "Platform/DBus/BusCallLimit.h"
#include "Platform/DBus/BusReceiveLimit.h"
#include "Platform/Logging/Logger.h"
#include "Platform/TextFormat.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QJsonArray>
#include <QJsonDocument>

namespace Corvane {

namespace {

using Code = AutomationErrorCode;

QString errorName(Code code)
{
    return QString::fromLatin1(AutomationErrorTable::mapping(code).busErrorName);
}

// Throws rather than returning a null id, so it has to be called inside answerNow(), which turns
// the exception into an error reply.
QUuid requireId(const QString &text, const QString &parameter)
{
    const auto id = parseUuid(text);
    if (!id)
        throw automationError(Code::missingParameter, parameter);
    return *id;
}

// An empty list gives "[]", so a caller can tell a query without matches from an empty answer.
template<typename Entity>
QString jsonList(const std::vector<Entity> &entities)
{
    QJsonArray array;
    for (const Entity &entity : entities)
        array.append(entity.toJson());
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

// The answer for one of the record kinds the queries know ("transcripts",
// "recordings", "meetings"); any other kind is an invalid parameter.
template<typename Transcripts, typename Recordings, typename Meetings>
QString perKind(const QString &kind, Transcripts transcripts, Recordings recordings, Meetings meetings)
{
    // The three arguments are callables, so only the query of the matching kind runs.
    if (kind == QLatin1String("transcripts"))
        return jsonList(transcripts());
    if (kind == QLatin1String("recordings"))
        return jsonList(recordings());
    if (kind == QLatin1String("meetings"))
        return jsonList(meetings());
    throw automationError(Code::invalidParameter, QStringLiteral("kind"));
}

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Takes its arguments by value because they must live in the coroutine's frame: when a suspended
// task resumes, the slot has returned and its D-Bus context is gone.
QCoro::Task<void> sendWhenDone(QDBusConnection connection, QDBusMessage request, QCoro::Task<QString> work)
{
    QDBusMessage reply;
    try {
        const QString result = co_await std::move(work);
        reply = request.createReply(result);
    } catch (const AutomationError &error) {
        reply = request.createErrorReply(errorName(error.code()), error.message());
    } catch (const std::exception &error) {
        reply = request.createErrorReply(errorName(Code::pipelineFailed), errorDescription(error));
    }
    if (reply.type() == QDBusMessage::ErrorMessage)
        automationLog().error(u"Automation request %1 failed: %2", pub(request.member()), reply.errorMessage());
    connection.send(reply);
}

// The shared pointer and the copied query stay in this coroutine's frame. Both therefore outlast
// the slot, whose reference arguments do not, even if install() replaces the operations meanwhile.
QCoro::Task<QString> searchJson(std::shared_ptr<AutomationOperations> operations, QString query)
{
    auto searching = operations->search(query);
    co_return jsonList(co_await std::move(searching));
}

QCoro::Task<QString> exportNote(std::shared_ptr<AutomationOperations> operations, QUuid id, QString folder)
{
    // D-Bus arguments cannot be left out, so an empty folder is what selects the vault export.
    if (folder.isEmpty()) {
        auto exporting = operations->exportToVault(id);
        co_return co_await std::move(exporting);
    }
    auto exporting = operations->exportToFolder(id, folder);
    co_return co_await std::move(exporting);
}

QCoro::Task<QString> transcribeJson(std::shared_ptr<AutomationOperations> operations,
                                    QCoro::Task<TranscriptEntity> work)
{
    const TranscriptEntity entity = co_await std::move(work);
    Q_UNUSED(operations) // kept alive until the transcription is done
    co_return json(entity.toJson());
}

QCoro::Task<QString> failed(AutomationError error)
{
    throw error;
    // Never reached, but its co_return makes this function a coroutine: the exception is stored in
    // the task and comes out at the co_await in sendWhenDone(). Without it the throw would leave
    // failed() directly, inside the slot.
    co_return QString();
}

} // namespace

AutomationBus::AutomationBus(QObject *parent)
    : QObject(parent)
{
}

// Returns false when there is no session bus or the object cannot be registered. It only exports
// the object and requests no service name.
bool AutomationBus::registerOnSessionBus()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    // Any program may call with arguments of any size: one over libdbus's
    // usual limit must not leave the connection deaf (see BusReceiveLimit);
    // oversized arguments are refused below.
    BusReceiveLimit::raise(bus);
    return bus.registerObject(QString::fromLatin1(objectPath), QString::fromLatin1(interfaceName), this,
                              QDBusConnection::ExportScriptableSlots);
}

void AutomationBus::install(std::shared_ptr<AutomationOperations> operations)
{
    m_operations = std::move(operations);
}

bool AutomationBus::refuseOversized()
{
    // A direct C++ call has no message to measure; message() is meaningful only during a D-Bus
    // call.
    if (!calledFromDBus())
        return false;
    const QString refusal = BusCallLimit::refusal(message());
    if (refusal.isEmpty())
        return false;
    automationLog().error(u"Automation request %1 refused: %2", pub(message().member()), pub(refusal));
    sendErrorReply(errorName(Code::invalidParameter), refusal);
    return true;
}

// A null result means that the error reply has already been sent, so the slot has only to return.
std::shared_ptr<AutomationOperations> AutomationBus::ready()
{
    if (!m_operations) {
        sendErrorReply(errorName(Code::servicesNotAvailable), QStringLiteral("Corvane is still starting."));
        return nullptr;
    }
    return m_operations;
}

void AutomationBus::answerLater(QCoro::Task<QString> work)
{
    // Must be set while the slot is still running; otherwise QtDBus would answer with the slot's
    // empty string on return, ahead of the real result.
    setDelayedReply(true);
    // The returned task is dropped on purpose of nothing awaiting it: QCoro starts a coroutine at
    // once and lets it run to its end without an owner.
    sendWhenDone(connection(), message(), std::move(work));
}

template<typename F>
QString AutomationBus::answerNow(F &&work)
{
    try {
        return work();
    } catch (const AutomationError &error) {
        sendErrorReply(errorName(error.code()), error.message());
    } catch (const std::exception &error) {
        sendErrorReply(errorName(Code::pipelineFailed), errorDescription(error));
    }
    return {};
}

QString AutomationBus::Search(const QString &query)
{
    if (refuseOversized())
        return {};
    if (const auto operations = ready())
        answerLater(searchJson(operations, query));
    return {};
}

QString AutomationBus::Export(const QString &id, const QString &folder)
{
    if (refuseOversized())
        return {};
    const auto operations = ready();
    if (!operations)
        return {};
    const QUuid transcript = parseUuid(id).value_or(QUuid());
    // The bad id goes through a failing task rather than answerNow(), so sendWhenDone() logs and
    // answers it like a failure of the export itself.
    if (transcript.isNull())
        answerLater(failed(automationError(Code::missingParameter, QStringLiteral("transcript"))));
    else
        answerLater(exportNote(operations, transcript, folder));
    return {};
}

QString AutomationBus::Transcribe(const QString &path)
{
    if (refuseOversized())
        return {};
    if (const auto operations = ready())
        answerLater(transcribeJson(operations, operations->transcribeFile(path)));
    return {};
}

QString AutomationBus::TranscribeData(const QString &name, const QByteArray &bytes)
{
    if (refuseOversized())
        return {};
    if (const auto operations = ready())
        answerLater(transcribeJson(operations, operations->transcribeData(name, bytes)));
    return {};
}

QString AutomationBus::OpenLastTranscript()
{
    if (refuseOversized())
        return {};
    const auto operations = ready();
    if (!operations)
        return {};
    return answerNow([&] {
        const auto shown = operations->openLastTranscript();
        // An empty string, not an error, tells the caller that no transcript was shown.
        return shown ? json(shown->toJson()) : QString();
    });
}

void AutomationBus::OpenTranscript(const QString &id)
{
    if (refuseOversized())
        return;
    if (const auto operations = ready())
        answerNow([&] {
            operations->openTranscript(requireId(id, QStringLiteral("transcript")));
            return QString();
        });
}

void AutomationBus::ShowSearch(const QString &query)
{
    if (refuseOversized())
        return;
    if (const auto operations = ready())
        answerNow([&] {
            if (query.isEmpty())
                throw automationError(Code::missingParameter, QStringLiteral("for"));
            operations->showSearch(query);
            return QString();
        });
}

void AutomationBus::NewVoiceMemo(const QString &title)
{
    if (refuseOversized())
        return;
    if (const auto operations = ready())
        operations->newVoiceMemo(title);
}

QString AutomationBus::Transcript(const QString &id)
{
    if (refuseOversized())
        return {};
    const auto operations = ready();
    if (!operations)
        return {};
    return answerNow(
        [&] { return json(operations->transcriptProperties(requireId(id, QStringLiteral("transcript")))); });
}

QString AutomationBus::Lookup(const QString &kind, const QStringList &ids)
{
    if (refuseOversized())
        return {};
    const auto operations = ready();
    if (!operations)
        return {};
    return answerNow([&] {
        QList<QUuid> uuids;
        // An id that does not parse becomes a null UUID instead of an error, so one bad entry does
        // not end the request here and the list keeps its length: "x" and a valid id give a null
        // UUID followed by that id.
        for (const QString &id : ids)
            uuids.append(parseUuid(id).value_or(QUuid()));
        const EntityQueries queries = operations->queries();
        return perKind(
            kind, [&] { return queries.transcripts(uuids); }, [&] { return queries.recordings(uuids); },
            [&] { return queries.meetings(uuids); });
    });
}

QString AutomationBus::Suggest(const QString &kind)
{
    if (refuseOversized())
        return {};
    const auto operations = ready();
    if (!operations)
        return {};
    return answerNow([&] {
        const EntityQueries queries = operations->queries();
        return perKind(
            kind, [&] { return queries.suggestedTranscripts(); }, [&] { return queries.suggestedRecordings(); },
            [&] { return queries.suggestedMeetings(); });
    });
}

QString AutomationBus::Find(const QString &kind, const QString &text)
{
    if (refuseOversized())
        return {};
    const auto operations = ready();
    if (!operations)
        return {};
    return answerNow([&] {
        const EntityQueries queries = operations->queries();
        // The lambdas hold `queries` and `text` by reference; perKind() calls the chosen one
        // before it returns, while both still exist.
        return perKind(
            kind, [&] { return queries.matchingTranscripts(text); }, [&] { return queries.matchingRecordings(text); },
            [&] { return queries.matchingMeetings(text); });
    });
}

} // namespace Corvane

#include "moc_AutomationBus.cpp"
