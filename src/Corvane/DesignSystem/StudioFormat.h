#pragma once

// The texts design-system components derive from their inputs (QML singleton
// `StudioFormat`); pure functions.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace Corvane {

class StudioFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // A person's initials: the name trimmed, split at spaces (U+0020 only,
    // empty pieces dropped), the first character of each of the first two
    // words in upper case. Blank names have none.
    Q_INVOKABLE static QString initials(const QString &name);

    // Elapsed time as MM:SS: minutes at least two digits and never carried
    // into hours, seconds rounded to the nearest whole second (halves to
    // even). Negative and non-finite times show 00:00.
    Q_INVOKABLE static QString elapsed(double seconds);

    // A job's progress as drawn: clamped to 0…1; not a number counts as 0.
    Q_INVOKABLE static double unitFraction(double progress);

    // A fraction as a whole percentage of the current locale (0.5 gives
    // "50%" in English), from the progress as drawn.
    Q_INVOKABLE static QString percent(double progress);

    // What a job row reads out after its file name: the status alone while
    // indeterminate or while the progress is not a number, else the whole
    // percentage (truncated), "% — ", the status.
    Q_INVOKABLE static QString jobAccessibleValue(double progress, const QString &status, bool isIndeterminate);

    // `text` as it fits in `maxLines` lines `width` wide in `font`, wrapped
    // as a wrapping Text wraps (at word boundaries, else anywhere): whole
    // when it fits, else with characters taken out of its middle and "…" in
    // their place, as much of its end kept as of its start and never less
    // than a file name's extension. A width or line count of zero or less
    // gives the text whole.
    Q_INVOKABLE static QString middleElided(const QString &text, const QFont &font, double width, int maxLines);

    // A count as a whole number of the current locale (with its grouping).
    Q_INVOKABLE static QString count(qint64 value);

    // The 1-based position of the last step that is not pending (state 0),
    // or 1 when every step is pending or there are none.
    Q_INVOKABLE static int currentStep(const QVariantList &states);

    // `text` as StyledText with every occurrence of each token (searched
    // without regard to case, inside longer words too, each search going on
    // right after the previous occurrence) in bold and `color`; overlapping
    // occurrences simply share the highlight. Everything else is escaped, so
    // the text's own markup shows as written.
    Q_INVOKABLE static QString highlighted(const QString &text, const QStringList &tokens, const QColor &color);

    // The avatar diameter for a raw value: the value when it is exactly one of
    // 14, 16, 18, 20, 22; else 0 (no size).
    Q_INVOKABLE static double avatarDiameter(double raw);

    // A speaker's initials: the name split at any white space, the first
    // user-perceived character of each of the first two words, upper-cased;
    // "•" when there are none.
    Q_INVOKABLE static QString speakerInitials(const QString &name);
    // The colour a stored hex text names (ColorHex.h), or `fallback`.
    Q_INVOKABLE static QColor hexColor(const QString &text, const QColor &fallback);

    // Model output as StyledText with inline marks only (InlineMarkdown.h).
    Q_INVOKABLE static QString inlineMarkdown(const QString &text);
    // Whether a view may open this link: http or https with a host.
    Q_INVOKABLE static bool isWebLink(const QString &address);
};

} // namespace Corvane
