/*
 * Opens a UserDefaults store over a file in the fixture's own temporary folder, either with
 * nothing written there first or with given contents already in place.
 */
#include "support/TestUserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace Corvane::Testing {

namespace {

const QString kFileName = QStringLiteral("defaults.json");

} // namespace

// m_dir is declared before m_defaults, so the folder is there when the store opens and outlives
// it.
TestUserDefaults::TestUserDefaults()
    : m_defaults(std::make_unique<UserDefaults>(m_dir.filePath(kFileName)))
{
}

TestUserDefaults::TestUserDefaults(FromStored, const QByteArray &fileContents)
{
    m_dir.writeFile(kFileName, fileContents);
    m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(kFileName));
}

std::unique_ptr<TestUserDefaults> TestUserDefaults::withStoredNamed(const QString &name, const QByteArray &jsonValue)
{
    // Parsed as the single element of an array so that any JSON value passes.
    QJsonParseError error;
    const QJsonDocument wrapped = QJsonDocument::fromJson("[" + jsonValue + "]", &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << "not a JSON value: " << jsonValue.toStdString();
    QJsonObject file;
    // The text "1,2" parses as two elements, of which only the 1 is stored. Text that does not
    // parse fails the test and leaves an object without the key.
    if (wrapped.isArray() && !wrapped.array().isEmpty())
        file.insert(name, wrapped.array().first());
    return std::make_unique<TestUserDefaults>(FromStored(), QJsonDocument(file).toJson());
}

std::unique_ptr<UserDefaults> TestUserDefaults::reopened() const
{
    m_defaults->sync();
    return std::make_unique<UserDefaults>(m_defaults->filePath());
}

} // namespace Corvane::Testing
