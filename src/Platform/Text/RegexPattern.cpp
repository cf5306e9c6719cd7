/*
 * Runs ICU regular expressions over QString text. The constructor compiles the pattern once into
 * an ICU handle that the object owns; searching and replacing attach a text to that handle, run
 * ICU on it and turn a failed status into a RegexPatternError. The handle carries the current text
 * and search position, so attaching has to come before the search. The two escaping helpers need
 * no object: they prepare literal text for use as an expression or as a replacement template.
 */
#include "Platform/Text/RegexPattern.h"

#include <unicode/uregex.h>
#include <unicode/utypes.h>

namespace Corvane {

namespace {

// Matcher steps a single search may take before it gives up; on the order of
// a few seconds of backtracking on current machines.
constexpr int32_t kMatchStepLimit = 5000;

const UChar *uchars(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.utf16());
}

QString errorText(UErrorCode status, const UParseError *where = nullptr)
{
    QString text = QString::fromLatin1(u_errorName(status));
    if (where && where->line > 0)
        text += QStringLiteral(" at line %1, column %2").arg(where->line).arg(where->offset + 1);
    else if (where && where->offset >= 0)
        text += QStringLiteral(" at offset %1").arg(where->offset);
    return text;
}

} // namespace

// Owns the ICU handle. It exists before the pattern is compiled, so when uregex_open fails and the
// constructor throws, the handle is still null and there is nothing to close.
struct RegexPattern::Compiled
{
    URegularExpression *expression = nullptr;
    ~Compiled()
    {
        if (expression)
            uregex_close(expression);
    }

    // Points the matcher at `text`, which must outlive the search.
    void attach(const QString &text) const
    {
        UErrorCode status = U_ZERO_ERROR;
        // ICU keeps the pointer instead of copying the characters. Setting a text also resets the
        // matcher, so the position an earlier search stopped at has no effect on the next one.
        uregex_setText(expression, uchars(text), int32_t(text.size()), &status);
        if (U_FAILURE(status))
            throw RegexPatternError(RegexPatternError::Code::matchFailed, errorText(status));
    }
};

RegexPattern::RegexPattern(const QString &pattern)
    : RegexPattern(pattern, Options{})
{
}

RegexPattern::RegexPattern(const QString &pattern, Options options)
    : m_pattern(pattern)
    , m_compiled(std::make_unique<Compiled>())
{
    uint32_t flags = 0;
    if (options.caseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options.syntax == Syntax::literal)
        flags |= UREGEX_LITERAL;
    // ICU refuses an empty literal (as an expression, "" matches everywhere).
    if (pattern.isEmpty() && options.syntax == Syntax::literal)
        throw RegexPatternError(RegexPatternError::Code::compileFailed, QStringLiteral("empty literal pattern"));
    UParseError where{};
    UErrorCode status = U_ZERO_ERROR;
    m_compiled->expression = uregex_open(uchars(pattern), int32_t(pattern.size()), flags, &where, &status);
    if (U_FAILURE(status))
        throw RegexPatternError(RegexPatternError::Code::compileFailed, errorText(status, &where));
    // The limit stays with the handle, so setting it once here covers later searches and
    // replacements; running into it shows up there as a failed status.
    uregex_setTimeLimit(m_compiled->expression, kMatchStepLimit, &status);
}

// Defined here because the unique_ptr needs the complete Compiled type to destroy it. A moved-from
// object has no handle left and must not be searched with until another pattern is assigned to it.
RegexPattern::RegexPattern(RegexPattern &&) noexcept = default;
RegexPattern &RegexPattern::operator=(RegexPattern &&) noexcept = default;
RegexPattern::~RegexPattern() = default;

bool RegexPattern::containsMatch(const QString &text) const
{
    m_compiled->attach(text);
    UErrorCode status = U_ZERO_ERROR;
    const bool found = uregex_find(m_compiled->expression, 0, &status);
    // A search that gave up also returns false; without this check it would pass for a text that
    // has no match.
    if (U_FAILURE(status))
        throw RegexPatternError(RegexPatternError::Code::matchFailed, errorText(status));
    return found;
}

std::vector<RegexMatch> RegexPattern::matches(const QString &text) const
{
    m_compiled->attach(text);
    std::vector<RegexMatch> found;
    UErrorCode status = U_ZERO_ERROR;
    // Each call goes on from the previous match. A failure ends the loop just as running out of
    // matches does; the check after it tells the two apart, so a partial list is never returned.
    while (uregex_findNext(m_compiled->expression, &status) && U_SUCCESS(status)) {
        const int32_t start = uregex_start(m_compiled->expression, 0, &status);
        const int32_t end = uregex_end(m_compiled->expression, 0, &status);
        if (U_FAILURE(status))
            break;
        // ICU's end is exclusive: "cd" in "abcd" has start 2 and end 4, stored as start 2, length
        // 2.
        found.push_back({start, end - start});
    }
    if (U_FAILURE(status))
        throw RegexPatternError(RegexPatternError::Code::matchFailed, errorText(status));
    return found;
}

QString RegexPattern::replaceAll(const QString &text, const QString &replacementTemplate) const
{
    m_compiled->attach(text);
    UErrorCode status = U_ZERO_ERROR;
    // The first pass measures (it reports a buffer overflow), the second writes.
    const int32_t length = uregex_replaceAll(m_compiled->expression, uchars(replacementTemplate),
                                             int32_t(replacementTemplate.size()), nullptr, 0, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        // The matcher runs inside the replacement too, so its time and stack limits are reported
        // as matchFailed; other errors are put down to the template.
        const auto code = status == U_REGEX_TIME_OUT || status == U_REGEX_STACK_OVERFLOW
            ? RegexPatternError::Code::matchFailed
            : RegexPatternError::Code::replaceFailed;
        throw RegexPatternError(code, errorText(status));
    }
    QString result(length, Qt::Uninitialized);
    // ICU functions return at once when handed a failed status, so the overflow from the measuring
    // pass must be cleared or nothing would be written.
    status = U_ZERO_ERROR;
    uregex_replaceAll(m_compiled->expression, uchars(replacementTemplate), int32_t(replacementTemplate.size()),
                      reinterpret_cast<UChar *>(result.data()), length, &status);
    // Filling the buffer exactly leaves no room for a terminator: not an error here.
    if (U_FAILURE(status))
        throw RegexPatternError(RegexPatternError::Code::replaceFailed, errorText(status));
    return result;
}

QString RegexPattern::escaped(const QString &literal)
{
    QString result;
    result.reserve(literal.size() * 2);
    for (const QChar c : literal) {
        // Letters and digits must stay bare, since a backslash can give them a meaning ("d" would
        // become the digit class). "a.b" becomes "a\.b"; non-ASCII characters, surrogates
        // included, pass unchanged.
        if (c.unicode() < 0x80 && !c.isLetterOrNumber() && c != u'_' && !c.isSpace())
            result += u'\\';
        result += c;
    }
    return result;
}

QString RegexPattern::escapedTemplate(const QString &literal)
{
    QString result;
    result.reserve(literal.size() + 8);
    for (const QChar c : literal) {
        // Only these two are special in a template: "$5" becomes "\$5", which inserts a dollar
        // sign and a 5 instead of group 5.
        if (c == u'\\' || c == u'$')
            result += u'\\';
        result += c;
    }
    return result;
}

} // namespace Corvane
