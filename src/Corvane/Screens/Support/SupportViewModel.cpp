#include "Corvane/Screens/Support/SupportViewModel.h"

#include "Platform/TextFormat.h"

#include <QUrlQuery>

namespace Corvane {

const std::vector<SupportFAQ> &SupportFAQ::all()
{
    static const std::vector<SupportFAQ> faqs = [] {
        const std::vector<std::pair<const char *, const char *>> keys{
            //% "How do I record a voice memo?"
            {QT_TRID_NOOP("support.faq.voiceMemo.question"),
             //% "Press Record on Home. While you record you can add markers, write notes and start a new take; the memo is transcribed when you stop."
             QT_TRID_NOOP("support.faq.voiceMemo.answer")},
            //% "Which speech model should I use?"
            {QT_TRID_NOOP("support.faq.models.question"),
             //% "Smaller models are quicker and fine for clear speech; larger ones are more accurate and need more memory. Settings → Local Models marks the one recommended for this computer."
             QT_TRID_NOOP("support.faq.models.answer")},
            //% "Which languages can Corvane transcribe?"
            {QT_TRID_NOOP("support.faq.languages.question"),
             //% "The on-device models recognise about a hundred languages and find the spoken one by themselves; the English-only models are smaller and quicker for English. Cloud services have their own lists."
             QT_TRID_NOOP("support.faq.languages.answer")},
            //% "Corvane does not hear my microphone. What can I do?"
            {QT_TRID_NOOP("support.faq.micPermission.question"),
             //% "Choose the right input in Settings → Microphone and watch its level move while you speak. If no input is listed, check that the sound server (PipeWire or PulseAudio) is running."
             QT_TRID_NOOP("support.faq.micPermission.answer")},
            //% "Does my audio leave this computer?"
            {QT_TRID_NOOP("support.faq.privacy.question"),
             //% "Not when you transcribe on this computer: recordings, transcripts and the library stay here. Audio or text goes only to a cloud speech or AI service you set up yourself, and its key stays in the system keyring."
             QT_TRID_NOOP("support.faq.privacy.answer")},
            //% "How do transcripts reach my notes vault?"
            {QT_TRID_NOOP("support.faq.obsidian.question"),
             //% "Choose your vault in Settings → Export. Every finished transcript is written there as a Markdown note that Obsidian and other Markdown tools open."
             QT_TRID_NOOP("support.faq.obsidian.answer")},
            //% "Can Corvane transcribe files I drop into a folder?"
            {QT_TRID_NOOP("support.faq.watchFolder.question"),
             //% "Yes. Add the folder in Settings → Watched Folders: new audio and video files in it are imported and transcribed, also while the window is closed if the background watcher is on."
             QT_TRID_NOOP("support.faq.watchFolder.answer")},
            //% "Where are my recordings and transcripts kept?"
            {QT_TRID_NOOP("support.faq.fileLocation.question"),
             //% "The library and its recordings are in the Corvane folder of your data folder (usually ~/.local/share/Corvane). Notes go to the vault chosen in Settings → Export."
             QT_TRID_NOOP("support.faq.fileLocation.answer")},
            //% "Should I transcribe on this computer or in the cloud?"
            {QT_TRID_NOOP("support.faq.engineSelection.question"),
             //% "On this computer works offline and keeps everything private. A cloud service can be quicker on a slow computer; set one up in Settings → Cloud Models and choose it as the engine."
             QT_TRID_NOOP("support.faq.engineSelection.answer")},
            //% "Can other programs start Corvane actions?"
            {QT_TRID_NOOP("support.faq.deepLink.question"),
             //% "Yes, with corvane:// links, for example corvane://search?q=budget or corvane://transcribe?file=/path/to/file.m4a. Settings → Advanced lists them."
             QT_TRID_NOOP("support.faq.deepLink.answer")},
            //% "Which export formats are there?"
            {QT_TRID_NOOP("support.faq.exportFormats.question"),
             //% "Markdown notes, SRT and VTT subtitles, CSV and Logseq pages, and pages in a Notion database."
             QT_TRID_NOOP("support.faq.exportFormats.answer")},
            //% "How do I send a problem report?"
            {QT_TRID_NOOP("support.faq.diagnostics.question"),
             //% "Turn on diagnostic reports in Settings → Privacy. After a problem, E-mail Latest Report there starts a message to support and shows the report's file so you can attach it. Reports never hold your recordings or transcripts."
             QT_TRID_NOOP("support.faq.diagnostics.answer")},
        };
        std::vector<SupportFAQ> list;
        for (const auto &[question, answer] : keys)
            list.push_back({QUuid::createUuid(), question, answer});
        return list;
    }();
    return faqs;
}

SupportViewModel::Endpoints SupportViewModel::Endpoints::product()
{
    // No community chat yet: its row stays hidden until there is one.
    return {QStringLiteral("support@corvane.app"), QString(), QStringLiteral("https://corvane.app/manual")};
}

SupportViewModel::SupportViewModel(Endpoints endpoints, std::function<void(const QUrl &)> openUrl, QObject *parent)
    : ViewModel(parent)
    , m_supportEmail(std::move(endpoints.supportEmail))
    , m_communityChat(link(endpoints.communityChat))
    , m_userManual(link(endpoints.userManual))
    , m_openUrl(std::move(openUrl))
    , m_faqs({"faqId", "question", "answer"})
    , m_log(Logger::make(QStringLiteral("SupportViewModel")))
{
    std::vector<RowListModel::Row> rows;
    for (const SupportFAQ &faq : SupportFAQ::all()) {
        const QString id = uuidText(faq.id);
        rows.push_back({id, {id, qtTrId(faq.questionKey), qtTrId(faq.answerKey)}});
    }
    m_faqs.setRows(std::move(rows));
}

std::optional<QUrl> SupportViewModel::mailUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    //% "Corvane support"
    query.addQueryItem(QStringLiteral("subject"), qtTrId("support.mail.subject"));
    url.setQuery(query);
    if (address.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> SupportViewModel::link(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}

void SupportViewModel::contactEmail()
{
    const std::optional<QUrl> url = mailUrl(m_supportEmail);
    if (!url) {
        m_log.error(u"contactEmail — failed to build mailto URL for %1", pub(m_supportEmail));
        return;
    }
    m_openUrl(*url);
}

void SupportViewModel::openDiscord()
{
    openLink(m_communityChat, u"openDiscord — discordURL is nil");
}

void SupportViewModel::openUserManual()
{
    openLink(m_userManual, u"openUserManual — userManualURL is nil");
}

void SupportViewModel::openLink(const std::optional<QUrl> &url, QStringView missing)
{
    if (!url) {
        m_log.error(missing);
        return;
    }
    m_log.info(u"Opening %1", pub(url->toString()));
    m_openUrl(*url);
}

} // namespace Corvane

#include "moc_SupportViewModel.cpp"
