/*
 * Forgets the path once deletion was tried, so a second call does nothing.
 */
#include "Corvane/Pipeline/DownmixFile.h"

#include <QFile>

namespace Corvane {

void DownmixFile::remove()
{
    if (m_path.isEmpty())
        return;
    QFile::remove(m_path);
    m_path.clear();
}

} // namespace Corvane
