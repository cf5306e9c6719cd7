/*
 * Holds one record's values and links in memory, fetches through its context what has not been
 * read yet, and reports changes back to it. writeToOne and writeToMany keep both ends of a
 * relationship in step; they change the far end through the raw functions, which touch one end
 * only and so never call back into them. A relationship change is marked on the record holding the
 * to-one link, not on the one holding the list. Masks with one bit per property track what is
 * changed, unread or withheld.
 */
#include "Platform/Store/PersistentModel.h"

#include "Platform/Store/ModelContext.h"

#include <atomic>
#include <unordered_set>

namespace Corvane {

namespace {
// Counts down, and fetch_sub returns the value before the subtraction: the first record gets -1,
// the next -2. Being atomic, it gives distinct ids even when records are built on several threads.
std::atomic<qint64> s_nextTemporaryId{-1};
}

PersistentModel::PersistentModel(BackingData data)
    : m_backing(std::move(data))
    , m_rowId(s_nextTemporaryId.fetch_sub(1))
{
}

PersistentModel::~PersistentModel() = default;

PersistentIdentifier PersistentModel::persistentModelID() const
{
    if (m_rowId < 0)
        return {QString(), entity().name, m_rowId};
    // A record with a real row id but no context reports an empty store, so its identity then
    // differs from the one it had inside the context.
    return {m_context ? m_context->storeIdentifier() : QString(), entity().name, m_rowId};
}

void PersistentModel::setPersistentBackingData(BackingData data)
{
    // Descriptors are compared by address, so each record class must have exactly one descriptor
    // object.
    if (&data.entity() != &entity())
        throw std::invalid_argument("backing data of another record class");
    m_backing = std::move(data);
    // The new data counts as complete; a bit left set would let readUnread() replace one of its
    // values.
    m_unreadMask = 0;
}

void PersistentModel::readUnread() const
{
    if (m_unreadMask == 0)
        return;
    if (m_context) {
        m_context->readUnread(*this);
        return;
    }
    // Left by its context with its row gone (a rolled-back record deleted
    // elsewhere): nothing can read the values any more.
    for (size_t i = 0; i < entity().properties.size(); ++i) {
        if (m_unreadMask & (quint64(1) << i))
            m_backing.value(int(i)) = entity().properties[i].standInValue();
    }
    m_withheldMask |= m_unreadMask;
    m_unreadMask = 0;
}

void PersistentModel::markChanged(int index)
{
    // The shift needs an index from 0 to 63.
    m_changedMask |= quint64(1) << index;
    if (m_context)
        m_context->noteChanged(*this);
}

void PersistentModel::writeValue(int index, StoreValue value)
{
    m_registrar.willSet(this, index);
    m_backing.value(index) = std::move(value);
    // Without this, a later readUnread() would still treat the property as unread and could
    // overwrite the value just written.
    m_unreadMask &= ~(quint64(1) << index);
    markChanged(index);
    m_registrar.didSet(this, index);
}

// ---- relationships -----------------------------------------------------------

std::shared_ptr<PersistentModel> PersistentModel::linkTarget(int index) const
{
    auto &link = std::get<ToOneLink>(m_backing.value(index));
    if (link.strong)
        return link.strong;
    if (auto target = link.weak.lock())
        return target;
    // Reached when no live target is held. Row id 0 means no target; a positive one is resolved
    // again, so a weakly held target may be released and come back later. When resolving fails the
    // row id stays, and the next read tries again.
    if (link.rowId > 0 && m_context) {
        auto target = m_context->resolve(entity().targetOf(index), link.rowId);
        if (target) {
            if (entity().properties[size_t(index)].ownsTarget())
                link.strong = target;
            link.weak = target;
        }
        return target;
    }
    return nullptr;
}

qint64 PersistentModel::linkRowId(int index) const
{
    const auto &link = std::get<ToOneLink>(m_backing.value(index));
    // A live target outranks the remembered row id: one with temporary id -5 gives 0, not the old
    // number. Nothing is loaded here.
    if (auto target = link.strong ? link.strong : link.weak.lock())
        return target->m_rowId > 0 ? target->m_rowId : 0;
    return link.rowId;
}

void PersistentModel::storeLink(int index, const std::shared_ptr<PersistentModel> &target)
{
    auto &link = std::get<ToOneLink>(m_backing.value(index));
    link.strong = entity().properties[size_t(index)].ownsTarget() ? target : nullptr;
    link.weak = target;
    // A target not stored yet is remembered as 0, so until rememberLinkRowIds() runs it can be
    // reached only through the pointers.
    link.rowId = target && target->m_rowId > 0 ? target->m_rowId : 0;
}

void PersistentModel::rememberLinkRowIds()
{
    const auto &properties = entity().properties;
    for (size_t i = 0; i < properties.size(); ++i) {
        if (properties[i].kind != PropertyKind::toOne)
            continue;
        auto &link = std::get<ToOneLink>(m_backing.value(int(i)));
        // Once the target has a real row id, the link must hold it, or a weakly held target could
        // not be found again after its release. Links without a live target keep the id they have.
        if (auto target = link.strong ? link.strong : link.weak.lock(); target && target->m_rowId > 0)
            link.rowId = target->m_rowId;
    }
}

ToManyLink &PersistentModel::loadedMembers(int index) const
{
    auto &link = std::get<ToManyLink>(m_backing.value(index));
    if (!link.loaded) {
        // Set before loading, so a call that arrives during the load returns the list as it stands
        // instead of starting a second load.
        link.loaded = true;
        if (m_context && m_rowId > 0 && !m_inserted)
            link.members = m_context->loadMembers(entity().targetOf(index), entity().inverseIndex(index), m_rowId);
    }
    return link;
}

std::shared_ptr<PersistentModel> PersistentModel::readToOne(int index) const
{
    m_registrar.access(this, index);
    return linkTarget(index);
}

const std::vector<std::shared_ptr<PersistentModel>> &PersistentModel::readToMany(int index) const
{
    m_registrar.access(this, index);
    // The reference is to the live list, which later link changes alter; copy it before a loop
    // that changes relationships.
    return loadedMembers(index).members;
}

void PersistentModel::rawSetToOne(int index, const std::shared_ptr<PersistentModel> &target)
{
    m_registrar.willSet(this, index);
    storeLink(index, target);
    markChanged(index);
    m_registrar.didSet(this, index);
}

void PersistentModel::rawAddMember(int index, const std::shared_ptr<PersistentModel> &member)
{
    // Loading must come before the append: a first load afterwards would assign over the list and
    // lose the new member.
    auto &link = loadedMembers(index);
    m_registrar.willSet(this, index);
    link.members.push_back(member);
    m_registrar.didSet(this, index);
}

void PersistentModel::rawRemoveMember(int index, const PersistentModel *member)
{
    auto &link = loadedMembers(index);
    m_registrar.willSet(this, index);
    // Members are usually removed newest first (undo, re-ask), so search from the back.
    for (auto it = link.members.rbegin(); it != link.members.rend(); ++it) {
        if (it->get() == member) {
            // A reverse iterator's base() lies one element further on, hence the step first: for c
            // in [a, b, c], std::next(it).base() points at c itself.
            link.members.erase(std::next(it).base());
            break;
        }
    }
    m_registrar.didSet(this, index);
}

// Takes this record out of the other end of relationship `index`, whose
// current target is `target`.
void PersistentModel::detachFromInverse(int index, const std::shared_ptr<PersistentModel> &target)
{
    const int inverse = entity().inverseIndex(index);
    if (inverse < 0 || !target)
        return;
    if (target->entity().properties[size_t(inverse)].kind == PropertyKind::toOne)
        target->rawSetToOne(inverse, nullptr);
    else if (!target->m_deleted) // a deleted owner drops its whole list at once
        target->rawRemoveMember(inverse, this);
}

void PersistentModel::adopt(const std::shared_ptr<PersistentModel> &other)
{
    // Two records without a context also pass here and may be linked; they join one later.
    if (!other || other->m_context == m_context)
        return;
    if (m_context && !other->m_context)
        m_context->insert(other);
    else if (!m_context && other->m_context)
        other->m_context->insert(shared_from_this());
    else
        throw std::logic_error("records of two model contexts cannot be related");
}

void PersistentModel::writeToOne(int index, std::shared_ptr<PersistentModel> target)
{
    m_registrar.willSet(this, index);
    const auto old = linkTarget(index);
    if (old != target) {
        // Runs before either end is changed, so the exception for records of two contexts leaves
        // the old links in place.
        if (target)
            adopt(target);
        const int inverse = entity().inverseIndex(index);
        if (old)
            detachFromInverse(index, old);
        // One-to-one example: A points at X and B at Y, and A is set to Y. X has already lost A;
        // now B loses Y, Y points at A, and the store below points A at Y.
        if (target && inverse >= 0) {
            const auto self = shared_from_this();
            if (target->entity().properties[size_t(inverse)].kind == PropertyKind::toOne) {
                // One-to-one: the target's previous partner loses it.
                if (auto previous = target->linkTarget(inverse); previous && previous.get() != this)
                    previous->rawSetToOne(index, nullptr);
                target->rawSetToOne(inverse, self);
            } else {
                // This record was not in the target's list (it pointed elsewhere).
                target->rawAddMember(inverse, self);
            }
        }
    }
    storeLink(index, target);
    markChanged(index);
    m_registrar.didSet(this, index);
}

// The inverse must be an existing to-one property, as its index is used unchecked. Replacing [a,
// b] with [b, c, c, null] unlinks a, leaves b alone, links c once and ends as [b, c].
void PersistentModel::writeToMany(int index, std::vector<std::shared_ptr<PersistentModel>> members)
{
    m_registrar.willSet(this, index);
    auto &link = loadedMembers(index);
    const int inverse = entity().inverseIndex(index);

    std::unordered_set<const PersistentModel *> wanted;
    std::vector<std::shared_ptr<PersistentModel>> unique;
    unique.reserve(members.size());
    for (auto &member : members) {
        if (member && wanted.insert(member.get()).second)
            unique.push_back(std::move(member));
    }
    std::unordered_set<const PersistentModel *> current;
    for (const auto &member : link.members)
        current.insert(member.get());

    const auto self = shared_from_this();
    // The copy keeps removed members alive and the loop's range fixed while links change.
    const auto previousMembers = link.members;
    for (const auto &member : previousMembers) {
        if (!wanted.contains(member.get()))
            member->rawSetToOne(inverse, nullptr);
    }
    for (const auto &member : unique) {
        if (current.contains(member.get()))
            continue;
        adopt(member);
        // The old owner must be looked up before the member's link is overwritten, or its list
        // would keep the member.
        if (auto previousOwner = member->linkTarget(inverse); previousOwner && previousOwner.get() != this)
            previousOwner->rawRemoveMember(index, member.get());
        member->rawSetToOne(inverse, self);
    }
    link.members = std::move(unique);
    // This record may have joined a context part-way through the loop above
    // (adopted by a member that already belonged to one); members handled
    // before that point must join it too, or the save would leave them out.
    if (m_context) {
        const auto members = link.members;
        for (const auto &member : members) {
            if (!member->m_context)
                m_context->insert(member);
        }
    }
    m_registrar.didSet(this, index);
}

} // namespace Corvane
