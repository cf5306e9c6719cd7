#pragma once

// The support page: three ways to reach help (an e-mail to support, the
// community chat, the user manual; the last two only when their link
// parses) and twelve common questions whose answers open in place. Nothing
// on it changes while it is shown. The links are handed to the desktop,
// which opens the mail program or the browser. Main thread.

#include "Platform/Logging/Logger.h"
#include "Platform/ViewModel/RowListModel.h"
#include "Platform/ViewModel/ViewModel.h"

#include <QUrl>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace Corvane {

// One common question and its answer, by text id.
struct SupportFAQ
{
    QUuid id;
    const char *questionKey;
    const char *answerKey;

    // The twelve questions, in the order the page lists them.
    static const std::vector<SupportFAQ> &all();
};

class SupportViewModel : public Corvane::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the app")
    // Roles "faqId", "question", "answer".
    Q_PROPERTY(Corvane::RowListModel *faqs READ faqs CONSTANT FINAL)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT FINAL)
    Q_PROPERTY(bool hasCommunityChat READ hasCommunityChat CONSTANT FINAL)
    Q_PROPERTY(bool hasUserManual READ hasUserManual CONSTANT FINAL)

public:
    // Where help is: a bare e-mail address, and the texts of the two links.
    struct Endpoints
    {
        QString supportEmail;
        QString communityChat;
        QString userManual;

        // The product's own.
        static Endpoints product();
    };

    SupportViewModel(Endpoints endpoints, std::function<void(const QUrl &)> openUrl, QObject *parent = nullptr);

    // "mailto:<address>?subject=Corvane%20support"; none when that is no URL.
    static std::optional<QUrl> mailUrl(const QString &address);
    // A link's text as a URL with a scheme; none when it does not parse.
    static std::optional<QUrl> link(const QString &text);

    RowListModel *faqs() { return &m_faqs; }
    QString supportEmail() const { return m_supportEmail; }
    bool hasCommunityChat() const { return m_communityChat.has_value(); }
    bool hasUserManual() const { return m_userManual.has_value(); }

    Q_INVOKABLE void contactEmail();
    Q_INVOKABLE void openDiscord();
    Q_INVOKABLE void openUserManual();

private:
    void openLink(const std::optional<QUrl> &url, QStringView missing);

    QString m_supportEmail;
    std::optional<QUrl> m_communityChat;
    std::optional<QUrl> m_userManual;
    std::function<void(const QUrl &)> m_openUrl;
    RowListModel m_faqs;
    Logger m_log;
};

} // namespace Corvane
