#pragma once

#include "Platform/CorvaneError.h"

#include <string>
#include <vector>

namespace Corvane {

enum class DecodingErrorReason {
    KeyNotFound,   // a required key is missing
    TypeMismatch,  // a value has the wrong JSON type, or a payload enum has not one case key
    DataCorrupted, // the value has the right type but no valid meaning (bad raw value, bad UUID, not JSON,
                   // beyond the parse limits)
};

// The one error every JSON decoder in the app throws: stored records,
// sidecars, settings and server answers alike (storage domain, no kind of its
// own: a caller that reports it names what it was reading). `what()` is the
// plain description (for payload enumerations exactly "Invalid number of keys
// found, expected one."); the path to the failing value is kept apart so
// nested decoders can add their key without changing the description.
class DecodingError : public ComponentError<DecodingErrorReason>
{
public:
    using Reason = DecodingErrorReason;

    DecodingError(Reason reason, const std::string &description, std::vector<std::string> codingPath = {});

    Reason reason() const noexcept { return code(); }

    // Keys (and "[index]" for arrays) from the outermost value to the failing one.
    const std::vector<std::string> &codingPath() const noexcept { return m_codingPath; }

    // "a.b[2].c" or "" at the top level.
    std::string codingPathText() const
    {
        std::string text;
        for (const auto &part : m_codingPath) {
            if (!text.empty() && (part.empty() || part.front() != '['))
                text += '.';
            text += part;
        }
        return text;
    }

    // The description with the path in front, for logs and user-facing detail.
    std::string fullDescription() const
    {
        const std::string path = codingPathText();
        return path.empty() ? std::string(what()) : path + ": " + what();
    }

    // The same error one level further out (the caller's key in front).
    DecodingError nestedIn(std::string key) const
    {
        std::vector<std::string> path;
        path.reserve(m_codingPath.size() + 1);
        path.push_back(std::move(key));
        path.insert(path.end(), m_codingPath.begin(), m_codingPath.end());
        DecodingError nested(code(), what(), std::move(path));
        nested.m_beyondLimits = m_beyondLimits;
        return nested;
    }

    // Bytes refused for their size or nesting before they were read (a
    // DataCorrupted error): the document may be fine, only larger than the
    // reader accepts. Stored values written by another version or by a
    // writer without these limits can be such.
    static DecodingError beyondLimits(const std::string &description)
    {
        DecodingError error(Reason::DataCorrupted, description);
        error.m_beyondLimits = true;
        return error;
    }
    bool isBeyondLimits() const noexcept { return m_beyondLimits; }

private:
    std::vector<std::string> m_codingPath;
    bool m_beyondLimits = false;
};

} // namespace Corvane
