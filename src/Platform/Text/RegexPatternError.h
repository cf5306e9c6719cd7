#pragma once

#include "Platform/ComponentError.h"

namespace Corvane {

enum class RegexPatternErrorCode {
    compileFailed, // the expression is not valid ICU syntax
    replaceFailed, // the replacement template names a group the expression lacks, or ends in a lone "\"
    matchFailed,   // the matcher gave up (time or stack limit)
};

// A regular expression that cannot be used. The message is ICU's error name
// with the offending position where there is one, e.g.
// "U_REGEX_MISMATCHED_PAREN at line 1, column 4".
class RegexPatternError : public ComponentError<RegexPatternErrorCode>
{
public:
    using Code = RegexPatternErrorCode;

    RegexPatternError(Code code, const QString &message)
        : ComponentError(code, message, ErrorDomain::integration)
    {
    }
};

} // namespace Corvane
