#pragma once

// The ignored-segment rule editor over one open draft: every field writes
// straight into the draft; Save is offered once the pattern holds something
// besides white space (a bad expression can be saved: the engine skips it).
// A sample line shows live whether the rule would hide it, matched the way
// the engine matches (a literal as a whole word, case-insensitively), with
// ICU's message for an expression that does not compile or runs too long.
// The source is the raw name of a recording source, empty for every
// source. Main thread.

#include "Corvane/Screens/TranscriptRules/IgnoredRuleDraft.h"

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class IgnoredRuleEditorViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the ignored-segments pane")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed FINAL)
    Q_PROPERTY(bool isExisting READ isExisting NOTIFY changed FINAL)
    Q_PROPERTY(bool isSeeded READ isSeeded NOTIFY changed FINAL)
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY changed FINAL)
    Q_PROPERTY(bool regex READ regex WRITE setRegex NOTIFY changed FINAL)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed FINAL)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY changed FINAL)
    // The picker's options in order: maps of "value" (the raw name, empty
    // for every source) and "text".
    Q_PROPERTY(QVariantList sourceOptions READ sourceOptions CONSTANT FINAL)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)
    Q_PROPERTY(QString sampleText READ sampleText WRITE setSampleText NOTIFY changed FINAL)
    // Whether the rule would hide the sample (false without a sample).
    Q_PROPERTY(bool sampleHidden READ sampleHidden NOTIFY changed FINAL)
    Q_PROPERTY(QString patternError READ patternError NOTIFY changed FINAL)

public:
    explicit IgnoredRuleEditorViewModel(QObject *parent = nullptr);

    const std::optional<IgnoredRuleDraft> &draft() const { return m_draft; }
    void setDraft(std::optional<IgnoredRuleDraft> draft);

    bool isOpen() const { return m_draft.has_value(); }
    bool isExisting() const { return m_draft && m_draft->isExisting; }
    bool isSeeded() const { return m_draft && m_draft->isSeeded; }
    QString pattern() const { return m_draft ? m_draft->pattern : QString(); }
    void setPattern(const QString &value);
    bool regex() const { return m_draft && m_draft->regex; }
    void setRegex(bool value);
    QString language() const { return m_draft ? m_draft->language : QString(); }
    void setLanguage(const QString &value);
    QString source() const;
    // An unknown name is taken as every source.
    void setSource(const QString &value);
    static QVariantList sourceOptions();
    bool active() const { return m_draft && m_draft->active; }
    void setActive(bool value);
    bool canSave() const { return m_draft && m_draft->canSave(); }
    QString sampleText() const { return m_sampleText; }
    void setSampleText(const QString &value);
    bool sampleHidden() const { return m_sampleHidden; }
    QString patternError() const { return m_patternError; }

Q_SIGNALS:
    void changed();

private:
    template<typename T>
    void write(T IgnoredRuleDraft::*field, const T &value);
    void refresh();

    std::optional<IgnoredRuleDraft> m_draft;
    QString m_sampleText;
    bool m_sampleHidden = false;
    QString m_patternError;
};

} // namespace Corvane
