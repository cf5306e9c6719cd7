#pragma once

#include "Platform/ComponentError.h"

#include <cstdint>

namespace Corvane {

// The errors of the keychain store. They carry no message text of their own;
// shown or logged, an error reads as its case name with its payload
// ("osStatus(2)", "invalidStoredData", "encodingFailed").
class KeychainError : public CorvaneError
{
public:
    enum class Case {
        osStatus,          // the keychain refused a call; status is its error code, unchanged
        invalidStoredData, // an item exists but its data is not UTF-8 text
        encodingFailed,    // the value to write cannot be encoded as UTF-8
    };

    static KeychainError osStatus(std::int32_t status) { return KeychainError(Case::osStatus, status); }
    static KeychainError invalidStoredData() { return KeychainError(Case::invalidStoredData, 0); }
    static KeychainError encodingFailed() { return KeychainError(Case::encodingFailed, 0); }

    Case errorCase() const { return m_case; }
    std::int32_t status() const { return m_status; } // meaningful for osStatus only

    bool operator==(const KeychainError &other) const { return m_case == other.m_case && m_status == other.m_status; }

    QString description() const { return message(); }

private:
    KeychainError(Case c, std::int32_t status);

    Case m_case;
    std::int32_t m_status;
};

} // namespace Corvane
