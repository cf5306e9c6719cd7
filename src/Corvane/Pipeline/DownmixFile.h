#pragma once

// A temporary mixed file that is removed when its owner lets it go: the only
// file a mixed transcription makes, alive while it is transcribed and its
// speakers are separated, gone afterwards whatever happened.

#include <QString>

namespace Corvane {

class DownmixFile
{
public:
    DownmixFile() = default;
    explicit DownmixFile(QString path)
        : m_path(std::move(path))
    {
    }
    ~DownmixFile() { remove(); }
    DownmixFile(DownmixFile &&other) noexcept
        : m_path(std::exchange(other.m_path, QString()))
    {
    }
    DownmixFile &operator=(DownmixFile &&other) noexcept
    {
        if (this != &other) {
            remove();
            m_path = std::exchange(other.m_path, QString());
        }
        return *this;
    }
    DownmixFile(const DownmixFile &) = delete;
    DownmixFile &operator=(const DownmixFile &) = delete;

    const QString &path() const { return m_path; }
    bool isNull() const { return m_path.isEmpty(); }

    // Deletes the file now (errors ignored); the object then owns nothing.
    void remove();

private:
    QString m_path;
};

} // namespace Corvane
