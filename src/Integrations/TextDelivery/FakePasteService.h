#pragma once

// Tests and the demo build: remembers every paste; throws the given error
// instead when one was set.

#include "Integrations/TextDelivery/PasteService.h"

#include <QList>

#include <exception>

namespace Corvane {

class FakePasteService final : public PasteService
{
public:
    struct Paste
    {
        QString text;
        qint32 pid = 0;
        PasteMode mode = PasteMode::verbatim;
        quint32 window = 0;
        bool operator==(const Paste &) const = default;
    };

    explicit FakePasteService(std::exception_ptr errorToThrow = nullptr)
        : m_error(std::move(errorToThrow))
    {
    }

    QCoro::Task<void> paste(QString text, DictationTarget target, PasteMode mode) override;

    const QList<Paste> &pastes() const { return m_pastes; }

private:
    std::exception_ptr m_error;
    QList<Paste> m_pastes;
};

} // namespace Corvane
