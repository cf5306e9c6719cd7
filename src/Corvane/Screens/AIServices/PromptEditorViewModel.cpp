/*
 * Holds the state of one editor sheet: whether it is open, which record it edits, and the two
 * texts. Opening replaces all of it, closing empties it, and the setters work only in between. One
 * shared signal announces every change.
 */
#include "Corvane/Screens/AIServices/PromptEditorViewModel.h"

#include "Platform/TextFormat.h"

namespace Corvane {

PromptEditorViewModel::PromptEditorViewModel(QObject *parent)
    : QObject(parent)
{
}

void PromptEditorViewModel::openCreate()
{
    m_open = true;
    // Having no id is what marks a new prompt; isEdit() and target() both go by it.
    m_editing.reset();
    m_title.clear();
    m_body.clear();
    Q_EMIT changed();
}

void PromptEditorViewModel::openEdit(const QUuid &id, const QString &title, const QString &body)
{
    m_open = true;
    m_editing = id;
    m_title = title;
    m_body = body;
    Q_EMIT changed();
}

void PromptEditorViewModel::close()
{
    if (!m_open)
        return;
    m_open = false;
    m_editing.reset();
    m_title.clear();
    m_body.clear();
    Q_EMIT changed();
}

QString PromptEditorViewModel::target() const
{
    if (!m_open)
        return {};
    return m_editing ? editTarget(*m_editing) : createTarget();
}

void PromptEditorViewModel::setTitle(const QString &value)
{
    // Input that arrives after close() is dropped. An equal value emits nothing, so a field bound
    // in both directions doesn't keep triggering itself.
    if (!m_open || value == m_title)
        return;
    m_title = value;
    Q_EMIT changed();
}

void PromptEditorViewModel::setBody(const QString &value)
{
    if (!m_open || value == m_body)
        return;
    m_body = value;
    Q_EMIT changed();
}

bool PromptEditorViewModel::canSave() const
{
    // Only spaces and tabs count as blank here: a title of line breaks is
    // not one a single-line field can produce.
    if (!m_open)
        return false;
    // " \t" can't be saved, " a" can; an empty title skips the loop and is refused too.
    for (const QChar c : m_title) {
        if (c != u' ' && c != u'\t')
            return true;
    }
    return false;
}

QString PromptEditorViewModel::createTarget()
{
    return QStringLiteral("create");
}

QString PromptEditorViewModel::editTarget(const QUuid &id)
{
    return QStringLiteral("edit-") + uuidText(id).toUpper();
}

} // namespace Corvane

#include "moc_PromptEditorViewModel.cpp"
