#pragma once

// The application's automation interface on the session bus (the bus is the
// user's own, so every caller is the same user): the operations of
// AutomationOperations as methods. Work that waits (export, search,
// transcription) answers later through a delayed reply; the event loop never
// blocks. Until the services are installed every method fails with
// ServicesNotAvailable; failures use the error names of AutomationErrorTable.
// A call over BusCallLimit (4 MB of arguments, 1 000 items in a list) is
// refused with InvalidParameter before anything uses its arguments, and the
// bus stays responsive after calls of any size.
//
// Interface "com.norrik.Corvane.Automation" at "/com/norrik/Corvane/Automation":
//   Search(s query) -> s                  JSON array of transcripts, best first
//   Export(s id, s folder) -> s           the note's path; an empty folder: the vault
//   Transcribe(s path) -> s               JSON of the new transcript
//   TranscribeData(s name, ay bytes) -> s the same for a file handed over as bytes
//   OpenLastTranscript() -> s             JSON of the transcript shown, "" when none
//   OpenTranscript(s id), ShowSearch(s query), NewVoiceMemo(s title)
//   Transcript(s id) -> s                 JSON of the transcript's properties
//   Lookup(s kind, as ids) -> s, Suggest(s kind) -> s, Find(s kind, s text) -> s
//                                         kind: "transcripts", "recordings" or "meetings"

#include <QDBusContext>
#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

namespace Corvane {

class AutomationOperations;

class AutomationBus : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norrik.Corvane.Automation")

public:
    static constexpr char objectPath[] = "/com/norrik/Corvane/Automation";
    static constexpr char interfaceName[] = "com.norrik.Corvane.Automation";

    explicit AutomationBus(QObject *parent = nullptr);

    // Registers the object on the session bus; false without one.
    bool registerOnSessionBus();
    void install(std::shared_ptr<AutomationOperations> operations);

public Q_SLOTS:
    Q_SCRIPTABLE QString Search(const QString &query);
    Q_SCRIPTABLE QString Export(const QString &id, const QString &folder);
    Q_SCRIPTABLE QString Transcribe(const QString &path);
    Q_SCRIPTABLE QString TranscribeData(const QString &name, const QByteArray &bytes);
    Q_SCRIPTABLE QString OpenLastTranscript();
    Q_SCRIPTABLE void OpenTranscript(const QString &id);
    Q_SCRIPTABLE void ShowSearch(const QString &query);
    Q_SCRIPTABLE void NewVoiceMemo(const QString &title);
    Q_SCRIPTABLE QString Transcript(const QString &id);
    Q_SCRIPTABLE QString Lookup(const QString &kind, const QStringList &ids);
    Q_SCRIPTABLE QString Suggest(const QString &kind);
    Q_SCRIPTABLE QString Find(const QString &kind, const QString &text);

private:
    // Answers InvalidParameter and returns true when the call's arguments are
    // too large to use.
    bool refuseOversized();
    // The operations, or null after answering ServicesNotAvailable.
    std::shared_ptr<AutomationOperations> ready();
    // Runs `work` and answers the caller with its text or its error.
    void answerLater(QCoro::Task<QString> work);
    // Runs a synchronous operation, answering errors; returns its text.
    template<typename F>
    QString answerNow(F &&work);

    std::shared_ptr<AutomationOperations> m_operations;
};

} // namespace Corvane
