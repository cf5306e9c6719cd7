#pragma once

// The app's English text table, installed once per test program, for tests
// that compare texts the app takes from it (notices, reasons, captions).

#include "Platform/Localization/Translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace Corvane::Testing {

inline void installTextTable()
{
    static const bool installed = installTranslations(*QCoreApplication::instance());
    ASSERT_TRUE(installed);
}

} // namespace Corvane::Testing
