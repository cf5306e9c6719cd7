#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace Corvane::CloudTest {

// Runs a task to its end on a nested event loop and hands back its value,
// rethrowing what it threw (QCoro::waitFor alone would never return).
template<typename T>
T blockingAwait(QCoro::Task<T> task)
{
    std::exception_ptr failure;
    auto guarded = [](QCoro::Task<T> inner, std::exception_ptr &error) -> QCoro::Task<std::optional<T>> {
        try {
            co_return co_await std::move(inner);
        } catch (...) {
            error = std::current_exception();
            co_return std::nullopt;
        }
    };
    std::optional<T> value = QCoro::waitFor(guarded(std::move(task), failure));
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*value);
}

// One part of a multipart/form-data body, as a server would read it.
struct FormPart
{
    QList<QByteArray> headerLines;
    QByteArray name;
    std::optional<QByteArray> filename; // still quoted-string escaped
    QByteArray contentType;
    QByteArray data;
};

// Splits a body by the boundary named in its Content-Type header. Returns
// nothing unless the body is exactly parts plus the closing delimiter.
std::optional<QList<FormPart>> parseMultipart(const QByteArray &contentType, const QByteArray &body);

// A file with the given bytes in a folder that lives as long as the object.
class TempAudioFile
{
public:
    TempAudioFile(const QString &fileName, const QByteArray &bytes);
    QUrl url() const;
    QString path() const;

private:
    QTemporaryDir m_dir;
    QString m_path;
};

// A few bytes that start like the container of each kind.
QByteArray wavBytes();
QByteArray m4aBytes();

} // namespace Corvane::CloudTest
