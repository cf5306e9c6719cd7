#pragma once

// What the highlights tab offers when a summary failed because the
// transcript's own language-model server could not be reached: a local or
// custom server (Ollama, LM Studio, a custom endpoint) whose last failure
// reads as a network error. The banner names the server's address, says how
// to start it (for Ollama, the "ollama serve" command, which it can copy),
// and offers to go back to the default provider.
//
// The summary view model owns it and feeds it the kind and address of the
// transcript's own provider and the last failure; the banner only reads it.
// Main thread only.

#include "Models/ProviderKind.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class LocalLLMRecoveryHint : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the transcript's summary view model")
    Q_PROPERTY(bool isShown READ isShown NOTIFY changed FINAL)
    Q_PROPERTY(bool canCopyServeCommand READ canCopyServeCommand NOTIFY changed FINAL)
    Q_PROPERTY(QString serverAddress READ serverAddress NOTIFY changed FINAL)
    Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
    Q_PROPERTY(QString fallbackLabel READ fallbackLabel CONSTANT FINAL)

public:
    // The command that starts an Ollama server, as the copy button puts it on the clipboard.
    static inline const QString serveCommand = QStringLiteral("ollama serve");

    // `defaultProviderName` names the provider that answers without the
    // transcript's own choice (the fallback button's label).
    explicit LocalLLMRecoveryHint(QString defaultProviderName, QObject *parent = nullptr);

    // The transcript's own provider (absent when it has none or it does not
    // run), its address as stored (empty for the kind's default), and the
    // message of the last failure (empty when there is none).
    void update(std::optional<ProviderKind> kind, const QString &address, const QString &failure);

    bool isShown() const;
    bool canCopyServeCommand() const { return isShown() && m_kind == ProviderKind::ollama; }
    QString serverAddress() const;
    // What went wrong and how to start the server; empty while not shown.
    QString message() const;
    QString fallbackLabel() const;

    // Replaces the clipboard's text with serveCommand.
    Q_INVOKABLE void copyServeCommand();

    // The kinds whose servers the user runs: a local or a custom server.
    static bool isUserRunServer(std::optional<ProviderKind> kind);

Q_SIGNALS:
    void changed();

private:
    QString m_defaultProviderName;
    std::optional<ProviderKind> m_kind;
    QString m_address;
    QString m_failure;
};

} // namespace Corvane
