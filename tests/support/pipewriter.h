#pragma once
// A named pipe's other end for tests of code that must never open a pipe
// and wait: it opens the pipe for writing, again and again until destroyed,
// without ever waiting. An open for reading that waits for a writer is let
// go (and then reads nothing), so code that would hang there fails instead.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace rq7test {

class PipeWriter {
public:
    explicit PipeWriter(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_thread = std::thread([this] {
            while (!m_stop) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                std::this_thread::yield();
            }
        });
    }
    ~PipeWriter()
    {
        m_stop = true;
        m_thread.join();
    }
    PipeWriter(const PipeWriter &) = delete;
    PipeWriter &operator=(const PipeWriter &) = delete;

private:
    QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace rq7test
