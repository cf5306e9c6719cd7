#pragma once

// Makes every write of file contents in this process fail until release()
// (or destruction), the way a full disk would: the file-size limit is 0, so
// write() answers EFBIG (the signal that comes with it is ignored meanwhile).
// Creating, renaming and removing files still work. Unlike permission bits it
// holds for root too. Keep the block short: it covers every thread.

#include <csignal>

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace Corvane::Testing {

class FileWriteBlock
{
public:
    FileWriteBlock()
    {
        if (::getrlimit(RLIMIT_FSIZE, &m_saved) != 0) {
            ADD_FAILURE() << "getrlimit(RLIMIT_FSIZE) failed";
            return;
        }
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_saved;
        none.rlim_cur = 0;
        if (::setrlimit(RLIMIT_FSIZE, &none) != 0) {
            ADD_FAILURE() << "setrlimit(RLIMIT_FSIZE, 0) failed";
            std::signal(SIGXFSZ, m_previousHandler);
            return;
        }
        m_active = true;
    }
    ~FileWriteBlock() { release(); }
    FileWriteBlock(const FileWriteBlock &) = delete;
    FileWriteBlock &operator=(const FileWriteBlock &) = delete;

    void release()
    {
        if (!m_active)
            return;
        m_active = false;
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

} // namespace Corvane::Testing
