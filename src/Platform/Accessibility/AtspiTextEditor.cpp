/*
 * Reads and edits the focused text element of another process through libatspi. Both entry points
 * take the same lock, find the application by its pid, walk its tree to the focused element, and
 * then ask that element for its text interfaces. Accessible objects met on the way are held by
 * ObjectRef, while interfaces, strings and ranges are released by hand, which has to happen before
 * an exception is thrown.
 */
#include "Platform/Accessibility/AtspiTextEditor.h"

#include "Platform/Accessibility/AccessibilityError.h"

#include <atspi/atspi.h>

#include <mutex>

namespace Corvane {

namespace {

// Visiting an object costs blocking calls to the other process, so these limits bound the work in
// a huge or very deeply nested tree.
constexpr int kMaxVisited = 4000;
constexpr int kMaxDepth = 40;

std::mutex &busMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Owns one GObject reference and drops it on destruction. It can be moved but not copied, so a
// reference is not released twice; move assignment swaps, leaving the old object to the source's
// destructor.
struct ObjectRef
{
    AtspiAccessible *object = nullptr;
    explicit ObjectRef(AtspiAccessible *o = nullptr)
        : object(o)
    {
    }
    ObjectRef(ObjectRef &&other) noexcept
        : object(std::exchange(other.object, nullptr))
    {
    }
    ObjectRef &operator=(ObjectRef &&other) noexcept
    {
        std::swap(object, other.object);
        return *this;
    }
    ~ObjectRef()
    {
        if (object)
            g_object_unref(object);
    }
};

// A GError pointer must be null when it is passed to the next call, so this frees the error and
// also resets the pointer.
void clear(GError *&error)
{
    if (error)
        g_error_free(error);
    error = nullptr;
}

void ensureInitialised()
{
    static const int status = atspi_init(); // 0 first time, 1 when already done
    if (status < 0)
        throw AccessibilityError(AccessibilityError::Code::busUnavailable,
                                 QStringLiteral("The accessibility bus cannot be reached"));
}

ObjectRef applicationOf(qint32 pid)
{
    ObjectRef desktop(atspi_get_desktop(0));
    if (!desktop.object)
        throw AccessibilityError(AccessibilityError::Code::busUnavailable, QStringLiteral("No accessibility desktop"));
    GError *error = nullptr;
    const int count = atspi_accessible_get_child_count(desktop.object, &error);
    clear(error);
    for (int i = 0; i < count; ++i) {
        ObjectRef application(atspi_accessible_get_child_at_index(desktop.object, i, &error));
        clear(error);
        if (!application.object)
            continue;
        const guint processID = atspi_accessible_get_process_id(application.object, &error);
        clear(error);
        if (qint32(processID) == pid)
            return application;
    }
    throw AccessibilityError(AccessibilityError::Code::noApplication,
                             QStringLiteral("No application of pid %1 on the accessibility bus").arg(pid));
}

bool isFocused(AtspiAccessible *object)
{
    AtspiStateSet *states = atspi_accessible_get_state_set(object);
    if (!states)
        return false;
    const bool focused = atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    g_object_unref(states);
    return focused;
}

// Depth-first search that returns the first focused object below the start; the application
// itself, at depth 0, is not a match. The visited count is shared by the whole walk, and a walk
// cut short by a limit looks the same as one that found nothing.
ObjectRef findFocused(AtspiAccessible *object, int depth, int &visited)
{
    if (++visited > kMaxVisited || depth > kMaxDepth)
        return ObjectRef();
    // The caller's own reference to this child is dropped when its loop iteration ends, so the
    // result takes another.
    if (depth > 0 && isFocused(object))
        return ObjectRef(ATSPI_ACCESSIBLE(g_object_ref(object)));
    GError *error = nullptr;
    const int count = atspi_accessible_get_child_count(object, &error);
    clear(error);
    for (int i = 0; i < count; ++i) {
        ObjectRef child(atspi_accessible_get_child_at_index(object, i, &error));
        clear(error);
        if (!child.object)
            continue;
        if (ObjectRef found = findFocused(child.object, depth + 1, visited); found.object)
            return found;
    }
    return ObjectRef();
}

struct Focus
{
    ObjectRef element;
    QString toolkit; // "Qt", "GTK", ...
};

// Callers hold busMutex(); it is not recursive, so it must not be locked again in here.
Focus focusedElement(qint32 pid)
{
    ensureInitialised();
    ObjectRef application = applicationOf(pid);
    int visited = 0;
    ObjectRef focused = findFocused(application.object, 0, visited);
    if (!focused.object)
        throw AccessibilityError(AccessibilityError::Code::noFocusedElement,
                                 QStringLiteral("The application of pid %1 has no focused element").arg(pid));
    GError *error = nullptr;
    gchar *toolkit = atspi_accessible_get_toolkit_name(application.object, &error);
    clear(error);
    Focus focus{std::move(focused), QString::fromUtf8(toolkit ? toolkit : "")};
    g_free(toolkit);
    return focus;
}

} // namespace

void AtspiTextEditor::insertAtCaret(qint32 pid, const QString &text)
{
    std::lock_guard lock(busMutex());
    const Focus focus = focusedElement(pid);
    const ObjectRef &focused = focus.element;
    AtspiEditableText *editable = atspi_accessible_get_editable_text_iface(focused.object);
    AtspiText *textInterface = atspi_accessible_get_text_iface(focused.object);
    if (!editable || !textInterface) {
        if (editable)
            g_object_unref(editable);
        if (textInterface)
            g_object_unref(textInterface);
        throw AccessibilityError(AccessibilityError::Code::notEditable,
                                 QStringLiteral("The focused element has no editable text"));
    }
    GError *error = nullptr;
    gint position = atspi_text_get_caret_offset(textInterface, &error);
    clear(error);
    // A selection is removed first, and its start becomes the insertion point: with 3 to 8
    // selected and the caret at 8, the text goes in at 3, since 8 may now lie past the end.
    if (atspi_text_get_n_selections(textInterface, &error) > 0) {
        clear(error);
        if (AtspiRange *range = atspi_text_get_selection(textInterface, 0, &error)) {
            if (range->end_offset > range->start_offset) {
                atspi_editable_text_delete_text(editable, range->start_offset, range->end_offset, &error);
                position = range->start_offset;
            }
            g_free(range);
        }
    }
    clear(error);
    const QByteArray utf8 = text.toUtf8();
    // The length is in bytes by the interface's word, but Qt reads it as its
    // own string length (UTF-16 units).
    const int length = focus.toolkit.compare(QLatin1String("Qt"), Qt::CaseInsensitive) == 0 ? int(text.size())
                                                                                            : int(utf8.size());
    // A negative caret offset becomes 0, the start of the text.
    const bool inserted = atspi_editable_text_insert_text(editable, std::max(position, 0), utf8.constData(), length,
                                                          &error);
    // Code and message are copied out because clear() frees the error before the exception is
    // built.
    const int code = error ? error->code : 0;
    const QString message = error ? QString::fromUtf8(error->message) : QString();
    clear(error);
    // The caret moves by code points: an "a" and one emoji outside the basic plane are 3 UTF-16
    // units and 5 UTF-8 bytes but 2 code points, so a caret at 10 is set to 12.
    if (inserted)
        atspi_text_set_caret_offset(textInterface, std::max(position, 0) + int(text.toUcs4().size()), &error);
    clear(error);
    g_object_unref(editable);
    g_object_unref(textInterface);
    if (!inserted)
        throw AccessibilityError(AccessibilityError::Code::requestFailed,
                                 QStringLiteral("The application refused the text: %1").arg(message), code);
}

QString AtspiTextEditor::focusedText(qint32 pid)
{
    std::lock_guard lock(busMutex());
    const Focus focus = focusedElement(pid);
    AtspiText *textInterface = atspi_accessible_get_text_iface(focus.element.object);
    if (!textInterface)
        throw AccessibilityError(AccessibilityError::Code::notEditable,
                                 QStringLiteral("The focused element has no text"));
    GError *error = nullptr;
    // An end offset of -1 asks for everything up to the end of the text.
    gchar *content = atspi_text_get_text(textInterface, 0, -1, &error);
    clear(error);
    const QString result = QString::fromUtf8(content ? content : "");
    g_free(content);
    g_object_unref(textInterface);
    return result;
}

} // namespace Corvane
