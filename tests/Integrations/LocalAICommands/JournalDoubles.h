/*
 * Wraps the fakes for secrets and for commands so that a test can read from one list in which
 * order the two were changed. Both doubles hold a reference to a journal that the test owns, which
 * has to outlive them. Where a change has a failure switch, the switch is checked first, then the
 * call is noted and handed to the inner fake, so a call told to fail leaves neither an entry nor a
 * change. Reads go to the fakes without an entry.
 */
#pragma once

// A keychain and a command store that record every call, in order, into one
// journal, and can be told to fail: for the tests of saving commands with
// their secrets.

#include "Integrations/LocalAICommands/FakeLocalAICommandConfigStore.h"
#include "Integrations/LocalAICommands/LocalAICommandConfigStoreError.h"
#include "Platform/Credentials/FakeKeychainCredentialStore.h"
#include "Platform/Credentials/KeychainError.h"

#include <QStringList>

#include <stdexcept>

namespace Corvane::Testing {

class JournalKeychain final : public KeychainCredentialStore
{
public:
    explicit JournalKeychain(QStringList &journal)
        : m_journal(journal)
    {
    }
    QCoro::Task<void> write(QString value, CredentialKey key) override
    {
        // The co_await below makes this a coroutine, so the exception is kept in the task and
        // reaches whoever awaits it.
        if (key.rawValue == failWritesTo)
            throw std::runtime_error("keychain locked");
        m_journal << QStringLiteral("write ") + key.rawValue;
        auto writing = m_inner.write(value, key);
        co_await std::move(writing);
    }
    QCoro::Task<std::optional<QString>> retrieve(CredentialKey key) override { return m_inner.retrieve(key); }
    QCoro::Task<void> remove(CredentialKey key) override
    {
        m_journal << QStringLiteral("remove ") + key.rawValue;
        return m_inner.remove(key);
    }
    QCoro::Task<QList<CredentialKey>> keys() override { return m_inner.keys(); }
    const FakeKeychainCredentialStore::Storage &storage() const { return m_inner.storage(); }

    QString failWritesTo;

private:
    QStringList &m_journal;
    FakeKeychainCredentialStore m_inner;
};

class JournalStore final : public LocalAICommandConfigStore
{
public:
    explicit JournalStore(QStringList &journal)
        : m_journal(journal)
    {
    }
    QCoro::Task<std::vector<LocalAICommand>> list() override
    {
        if (failLists)
            throw LocalAICommandConfigStoreError::persistenceFailed(QStringLiteral("database locked"));
        return m_inner.list();
    }
    QCoro::Task<void> upsert(LocalAICommand command) override
    {
        // Without a co_await this is a plain function: the exception leaves the call itself,
        // before there is a task to await.
        if (failUpserts)
            throw LocalAICommandConfigStoreError::persistenceFailed(QStringLiteral("disk full"));
        m_journal << QStringLiteral("upsert");
        return m_inner.upsert(std::move(command));
    }
    QCoro::Task<void> remove(QUuid id) override
    {
        if (failUpserts)
            throw LocalAICommandConfigStoreError::persistenceFailed(QStringLiteral("disk full"));
        m_journal << QStringLiteral("delete");
        return m_inner.remove(id);
    }
    QCoro::Task<void> reorder(QList<QUuid> ids) override
    {
        if (failUpserts)
            throw LocalAICommandConfigStoreError::persistenceFailed(QStringLiteral("disk full"));
        m_journal << QStringLiteral("reorder");
        return m_inner.reorder(std::move(ids));
    }

    bool failUpserts = false; // every write fails
    // Makes list throw but leaves the stored commands alone, so a later load finds them again.
    bool failLists = false;

private:
    QStringList &m_journal;
    FakeLocalAICommandConfigStore m_inner;
};

} // namespace Corvane::Testing
