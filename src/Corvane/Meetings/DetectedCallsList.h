#pragma once

// The detected calls the sidebar shows: one per source id (adding a call
// with an id already listed replaces it in place). Main thread.

#include "Corvane/AppState/DetectedCall.h"

namespace Corvane {

class DetectedCallsList
{
public:
    virtual ~DetectedCallsList() = default;
    virtual void add(const DetectedCall &call) = 0;
    virtual void remove(const QString &id) = 0;
    virtual void removeAll() = 0;
};

} // namespace Corvane
