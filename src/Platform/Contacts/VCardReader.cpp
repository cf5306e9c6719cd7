/*
 * Turns vCard text into VCard values in one pass: folded lines are joined, each line is cut into
 * name, parameters and value, and the known properties fill the card opened by BEGIN until END
 * appends it. Properties outside a card and unknown ones are skipped, so malformed input yields
 * fewer cards or fields instead of an error. Photos are gathered as base64 text, which
 * decodePhoto() turns into bytes during the parse or when called later.
 */
#include "Platform/Contacts/VCardReader.h"

namespace Corvane::VCardReader {

namespace {

// Splits on unescaped `separator` and resolves the escapes.
QStringList components(const QString &value, QChar separator)
{
    // Starts with one empty part, so the result is never empty: with `;` as separator, "a;;b"
    // gives three parts and "a\;b;c" gives "a;b" and "c". A lone backslash at the end is kept as
    // it stands.
    QStringList out{QString()};
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar next = value.at(++i);
            out.last().append(next == QLatin1Char('n') || next == QLatin1Char('N') ? QChar(QLatin1Char('\n')) : next);
        } else if (c == separator) {
            out.append(QString());
        } else {
            out.last().append(c);
        }
    }
    return out;
}

QString unescaped(const QString &value)
{
    // Splitting on NUL leaves ordinary text in one piece, so only the escapes are resolved.
    return components(value, QChar(0)).join(QString());
}

// The base64 text of an inline photo; nothing for a URL (never fetched).
std::optional<QByteArray> inlinePhotoText(const QStringList &parameters, const QString &value)
{
    if (value.startsWith(QStringLiteral("data:"), Qt::CaseInsensitive)) {
        const int comma = value.indexOf(QLatin1Char(','));
        // For "data:image/png;base64,AAAA" the part before the comma passes and "AAAA" is
        // returned; a data URI without the base64 marker counts as no photo.
        if (comma < 0 || !value.left(comma).endsWith(QStringLiteral(";base64"), Qt::CaseInsensitive))
            return std::nullopt;
        return value.mid(comma + 1).toLatin1();
    }
    for (const QString &parameter : parameters) {
        const QString p = parameter.toUpper();
        if (p == QLatin1String("ENCODING=B") || p == QLatin1String("ENCODING=BASE64") || p == QLatin1String("BASE64"))
            return value.toLatin1();
    }
    return std::nullopt;
}

} // namespace

void decodePhoto(VCard &card)
{
    if (card.encodedPhoto.isEmpty())
        return;
    card.photo = QByteArray::fromBase64(card.encodedPhoto);
    card.encodedPhoto.clear();
}

QList<VCard> parse(const QByteArray &text, Photos photos)
{
    // Unfold: a line break followed by a space or tab continues the line.
    QString unfolded = QString::fromUtf8(text);
    // Has to come first: the two replacements below look for a bare line feed before the space or
    // tab.
    unfolded.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unfolded.replace(QStringLiteral("\n "), QString());
    unfolded.replace(QStringLiteral("\n\t"), QString());

    QList<VCard> cards;
    std::optional<VCard> current;
    for (const QString &line : unfolded.split(QLatin1Char('\n'))) {
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        QStringList head = line.left(colon).split(QLatin1Char(';'));
        QString name = head.takeFirst().toUpper();
        name = name.section(QLatin1Char('.'), -1); // drop a group prefix
        const QString value = line.mid(colon + 1);
        if (name == QLatin1String("BEGIN")
            && value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            // A BEGIN inside an open card discards what was gathered so far, and a card that never
            // reaches END is not returned.
            current.emplace();
            continue;
        }
        if (!current)
            continue;
        if (name == QLatin1String("END")) {
            cards.append(*current);
            current.reset();
        } else if (name == QLatin1String("UID")) {
            current->uid = unescaped(value).trimmed();
        } else if (name == QLatin1String("FN")) {
            current->formattedName = unescaped(value).trimmed();
        } else if (name == QLatin1String("N")) {
            const QStringList parts = components(value, QLatin1Char(';'));
            // value() gives an empty string for a missing component, so a short "Doe;Jane" still
            // sets both names and adds no others.
            current->familyName = parts.value(0).trimmed();
            current->givenName = parts.value(1).trimmed();
            for (const QString &extra : components(parts.value(2), QLatin1Char(','))) {
                if (!extra.trimmed().isEmpty())
                    current->additionalNames.append(extra.trimmed());
            }
        } else if (name == QLatin1String("NICKNAME")) {
            for (const QString &nick : components(value, QLatin1Char(','))) {
                if (!nick.trimmed().isEmpty())
                    current->nicknames.append(nick.trimmed());
            }
        } else if (name == QLatin1String("ORG")) {
            current->organization = components(value, QLatin1Char(';')).value(0).trimmed();
        } else if (name == QLatin1String("PHOTO")) {
            // The last PHOTO counts: one that holds a URL clears an earlier inline photo.
            current->photo.reset();
            current->encodedPhoto = inlinePhotoText(head, value.trimmed()).value_or(QByteArray());
            if (photos == Photos::decoded)
                decodePhoto(*current);
        }
    }
    return cards;
}

} // namespace Corvane::VCardReader
