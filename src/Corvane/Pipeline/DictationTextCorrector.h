#pragma once

// A language model asked for a plain-text correction: the instructions as its
// system prompt, the dictated text as the user's message, and the language
// the text is in. Returns the model's answer as it came; throws when the
// model cannot answer. The app binds it to the user's default language-model
// provider's plain-text request (never its summary request).

#include <QCoroTask>
#include <QString>

namespace Corvane {

class DictationTextCorrector
{
public:
    virtual ~DictationTextCorrector() = default;
    virtual QCoro::Task<QString> correct(QString instructions, QString text, QString language) = 0;
};

} // namespace Corvane
