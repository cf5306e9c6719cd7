#pragma once

#include <QObject>

#include <memory>

namespace Corvane {

// Owns a QObject that may still be inside one of its own signal emissions
// when its owner lets go (a network reply whose finished() resumed the
// awaiting coroutine): it is handed to the event loop with deleteLater()
// instead of being deleted on the spot.
struct DeleteLater
{
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};

template<typename T>
using DeleteLaterPtr = std::unique_ptr<T, DeleteLater>;

} // namespace Corvane
