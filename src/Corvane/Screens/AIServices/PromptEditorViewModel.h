#pragma once

// The prompt editor sheet: what it works on ("create", or "edit-" and the
// record's id in upper case), the title and the prompt text as typed. Every
// presentation starts from its target (the record's values, or empty), never
// from earlier, abandoned input. Save is offered once the title holds
// something besides spaces and tabs; the prompt text may be empty. Main
// thread.

#include <QObject>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace Corvane {

class PromptEditorViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the prompts pane")
    Q_PROPERTY(bool open READ isOpen NOTIFY changed FINAL)
    Q_PROPERTY(bool isEdit READ isEdit NOTIFY changed FINAL)
    Q_PROPERTY(QString target READ target NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString body READ body WRITE setBody NOTIFY changed FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed FINAL)

public:
    explicit PromptEditorViewModel(QObject *parent = nullptr);

    // Opens on a new prompt / on a stored record's values.
    void openCreate();
    void openEdit(const QUuid &id, const QString &title, const QString &body);
    void close();

    bool isOpen() const { return m_open; }
    bool isEdit() const { return m_editing.has_value(); }
    const std::optional<QUuid> &editing() const { return m_editing; }
    QString target() const;
    QString title() const { return m_title; }
    void setTitle(const QString &value);
    QString body() const { return m_body; }
    void setBody(const QString &value);
    bool canSave() const;

    static QString createTarget();
    static QString editTarget(const QUuid &id);

Q_SIGNALS:
    void changed();

private:
    bool m_open = false;
    std::optional<QUuid> m_editing;
    QString m_title;
    QString m_body;
};

} // namespace Corvane
