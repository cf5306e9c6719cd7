/*
 * Finds properties by name and caches where each relationship's other end sits.
 */
#include "Platform/Store/EntityDescriptor.h"

namespace Corvane {

int EntityDescriptor::indexOf(const QString &propertyName) const
{
    for (size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].name == propertyName)
            return int(i);
    }
    return -1;
}

int EntityDescriptor::inverseIndex(int index) const
{
    // -2 marks an end not yet looked up, because -1 (no such property) is itself a cached answer.
    if (m_inverseCache.empty())
        m_inverseCache.assign(properties.size(), -2);
    int &cached = m_inverseCache[size_t(index)];
    if (cached == -2)
        cached = targetOf(index).indexOf(properties[size_t(index)].inverseName);
    return cached;
}

} // namespace Corvane
