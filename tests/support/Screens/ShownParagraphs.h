#pragma once

// The paragraphs a transcript page built last, read back from its log: the
// page logs each paragraph's speaker and words once private values are
// revealed (ScreenProgram::revealPrivateLog) and the category
// "com.norrik.Corvane.TranscriptReading" is on.

#include <QRegularExpression>
#include <QString>

#include <vector>

namespace Corvane::Testing {

struct ShownParagraph
{
    QString speaker;
    QString text;
};

// The paragraphs that follow the log's last "Built N blocks from M
// segments" line, in order; none before the page is built.
inline std::vector<ShownParagraph> shownParagraphs(const QString &log)
{
    static const QRegularExpression built(QStringLiteral("Built \\d+ blocks from \\d+ segments"));
    static const QRegularExpression paragraph(QStringLiteral("Paragraph at [^ ]+ by (.*?): ([^\\n]*)"));
    const qsizetype last = log.lastIndexOf(built);
    std::vector<ShownParagraph> shown;
    if (last < 0)
        return shown;
    for (auto it = paragraph.globalMatch(log, last); it.hasNext();) {
        const auto match = it.next();
        shown.push_back({match.captured(1), match.captured(2)});
    }
    return shown;
}

} // namespace Corvane::Testing
