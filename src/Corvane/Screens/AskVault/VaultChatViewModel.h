#pragma once

// The state behind the vault chat screen: it stores the user's question as a
// VaultChatMessage, streams the answer from the VaultChatService into
// inProgressContent/inProgressCitations, and stores the answer with its
// citations.
//
// - A blank question, or one asked while an answer is still being handled
//   (isSending), changes nothing.
// - The answer stored is the provider's completed message when one arrives;
//   otherwise (the stream ends early, it fails, or it is cancelled) the text
//   received so far, when there is any. Its citations are stored only when
//   there are some.
// - A failure sets errorMessage to the text of "vaultChat.error.*"
//   (contextWindowExceeded, cancelled, providerFailed); the next accepted
//   question clears it.
// - cancel() ends the answer at once, even while the provider is silent: the
//   text so far is stored, the state returns to idle and the stream is
//   dropped (which stops the request). Destroying the view model cancels too.
// - The history sent with a question is the stored conversation before it;
//   the service caps it.
// Save failures are logged; the conversation goes on. Main thread only.
//
// For the screen: the stored conversation as `messages` (oldest first, keyed
// by the message's id, following every save) with the roles "messageId",
// "isUser", "content", "styledText" (the content through the inline-only
// renderer, for answers) and "tokens" (for an answer with citations: its
// text split at the markers, each token a map with "isMarker",
// "styledText", and for a marker "number", "title" (the untitled text for an
// empty title), "percent", "snippet", "transcriptId", "segmentId"; empty
// otherwise). openCitation() logs the citation and, when transcripts can be
// opened (canOpenCitations), opens its transcript at the cited segment; a
// transcript deleted since the answer shows an error instead. A message's
// context menu copies it (copyMessage()).

#include "Integrations/Search/VaultChatStreamEvent.h"
#include "Models/VaultChatMessage.h"
#include "Platform/Cancellation.h"
#include "Platform/ViewModel/RecordListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <vector>

namespace Corvane {

class AppCoordinator;
class ModelContext;
class ScreenNavigator;
class VaultChatService;

class VaultChatViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application")
    Q_PROPERTY(QString inProgressContent READ inProgressContent NOTIFY inProgressContentChanged FINAL)
    Q_PROPERTY(QVariantList inProgressCitations READ inProgressCitationList NOTIFY inProgressCitationsChanged FINAL)
    Q_PROPERTY(bool isStreaming READ isStreaming NOTIFY isStreamingChanged FINAL)
    Q_PROPERTY(bool isSending READ isSending NOTIFY isSendingChanged FINAL)
    Q_PROPERTY(Corvane::RowListModel *messages READ messages CONSTANT FINAL)
    Q_PROPERTY(bool canOpenCitations READ canOpenCitations CONSTANT FINAL)

public:
    // `navigator` (opening citations) and `coordinator` (the segment to show)
    // may be null; both must outlive the view model.
    VaultChatViewModel(VaultChatService &service, ModelContext &context, ScreenNavigator *navigator = nullptr,
                       AppCoordinator *coordinator = nullptr, QObject *parent = nullptr);
    ~VaultChatViewModel() override;

    QString inProgressContent() const { return m_inProgressContent; }
    const std::vector<Citation> &inProgressCitations() const { return m_inProgressCitations; }
    QVariantList inProgressCitationList() const;
    bool isStreaming() const { return m_isStreaming; }
    bool isSending() const { return m_isSending; }
    RowListModel *messages() { return &m_messages; }
    bool canOpenCitations() const;

    // Asks with the stored conversation as history.
    Q_INVOKABLE void ask(const QString &question);
    // Asks with `history`: the messages shown so far, oldest first, without
    // the new question.
    void sendQuestion(const QString &question, const std::vector<std::shared_ptr<VaultChatMessage>> &history);
    Q_INVOKABLE void cancel();
    // Deletes every stored message; the answer in progress goes on.
    Q_INVOKABLE void clearHistory();
    Q_INVOKABLE void openCitation(const QString &transcriptId, const QString &segmentId);
    // Replaces the clipboard's content with `text` (a message's content).
    Q_INVOKABLE void copyText(const QString &text);
    // Replaces the clipboard's content with the stored text of the listed
    // message `messageId`, exactly as stored: citation markers as the "[n]"
    // the answer wrote, markup as typed. Nothing for a message not listed.
    Q_INVOKABLE void copyMessage(const QString &messageId);

    // The stored conversation, oldest first.
    std::vector<std::shared_ptr<VaultChatMessage>> storedMessages();

    static QString errorKey(const ChatError &error);

Q_SIGNALS:
    void inProgressContentChanged();
    void inProgressCitationsChanged();
    void isStreamingChanged();
    void isSendingChanged();

private:
    QCoro::Task<void> receive(VaultChatEventStream events, CancellationToken token);
    void persistAnswer(const QString &content, const std::vector<Citation> &citations);
    void handleFailure(const QString &description, const QString &message);
    void finishStreaming();
    void setInProgressContent(const QString &value);
    void setInProgressCitations(std::vector<Citation> value);
    void setStreaming(bool value);
    void setSending(bool value);

    VaultChatService &m_service;
    ModelContext &m_context;
    ScreenNavigator *m_navigator;
    AppCoordinator *m_coordinator;
    RecordListModel m_messages;
    QString m_inProgressContent;
    std::vector<Citation> m_inProgressCitations;
    bool m_isStreaming = false;
    bool m_isSending = false;
    std::unique_ptr<CancellationSource> m_answer;
};

} // namespace Corvane
