#pragma once

// The user's local AI commands in their own order. Every operation may throw
// LocalAICommandConfigStoreError.
//  - list(): the commands in order; stored commands that no longer decode
//    are left out (and stay stored);
//  - upsert(): replaces the command with the same id in place, else adds it
//    last;
//  - remove(): removes the command with that id; an unknown id is no error;
//  - reorder(): takes every stored id exactly once (undecodable ones too) in
//    the new order, else reorderMismatch and nothing changes.

#include "Models/LocalAICommand.h"

#include <QCoroTask>
#include <QList>
#include <QUuid>

#include <vector>

namespace Corvane {

class LocalAICommandConfigStore
{
public:
    virtual ~LocalAICommandConfigStore() = default;

    virtual QCoro::Task<std::vector<LocalAICommand>> list() = 0;
    virtual QCoro::Task<void> upsert(LocalAICommand command) = 0;
    virtual QCoro::Task<void> remove(QUuid id) = 0;
    virtual QCoro::Task<void> reorder(QList<QUuid> ids) = 0;
};

} // namespace Corvane
