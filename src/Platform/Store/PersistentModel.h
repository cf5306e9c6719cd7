#pragma once

#include "Platform/Observation/ObservationRegistrar.h"
#include "Platform/Store/BackingData.h"
#include "Platform/Store/EntityDescriptor.h"
#include "Platform/Store/PersistentIdentifier.h"

#include <memory>
#include <vector>

namespace Corvane {

class ModelContext;

// The base of every record class.
//
// Ownership: records are held by std::shared_ptr. A model context keeps the
// records it has inserted, changed or deleted alive until its next save, and
// otherwise refers to its records weakly (one object per stored row while
// anyone holds it). The owning end of a relationship (the end with the
// delete rule: a transcript's segments, a recording's transcript) holds its
// targets; the inverse end (a segment's transcript) does not, so records never
// keep each other alive in a cycle. A record is used only on the thread of
// the context that created or materialised it.
//
// Every read reports to the observation registrar; every write is bracketed
// by its before/after notices (equal values included) and marks the record
// changed for its context. Materialisation notifies nothing.
//
// Equality and hashing follow the persistent identity, never a field value.
class PersistentModel : public std::enable_shared_from_this<PersistentModel>
{
public:
    virtual ~PersistentModel();
    PersistentModel(const PersistentModel &) = delete;
    PersistentModel &operator=(const PersistentModel &) = delete;

    const EntityDescriptor &entity() const { return m_backing.entity(); }
    PersistentIdentifier persistentModelID() const;
    ModelContext *modelContext() const { return m_context; }
    bool isDeleted() const { return m_deleted; }
    bool hasChanges() const { return m_inserted || m_changedMask != 0 || m_deleted; }

    // Every value of the record (values a fetch left unread are read first).
    const BackingData &persistentBackingData() const
    {
        readUnread();
        return m_backing;
    }
    // One value of the record (read first when a fetch left it unread).
    const StoreValue &persistentValue(int index) const
    {
        if (m_unreadMask & (quint64(1) << index))
            readUnread();
        return m_backing.value(index);
    }
    // Adopts other backing data of the same record class; what the record
    // reads and writes from now on is that data.
    void setPersistentBackingData(BackingData data);

    ObservationRegistrar &observationRegistrar() const { return m_registrar; }

    friend bool operator==(const PersistentModel &a, const PersistentModel &b)
    {
        return &a == &b || a.persistentModelID() == b.persistentModelID();
    }
    size_t hashValue() const { return qHash(persistentModelID()); }

protected:
    explicit PersistentModel(BackingData data);

    template<typename R, typename T>
    T get(Key<R, T> key) const
    {
        m_registrar.access(this, key.index);
        if (m_unreadMask & (quint64(1) << key.index))
            readUnread();
        return ValueTraits<T>::fromStore(m_backing.value(key.index));
    }

    template<typename R, typename T>
    void set(Key<R, T> key, const T &value)
    {
        writeValue(key.index, ValueTraits<T>::toStore(value));
    }

    template<typename R, typename Target>
    std::shared_ptr<Target> get(Key<R, ToOne<Target>> key) const
    {
        return std::static_pointer_cast<Target>(readToOne(key.index));
    }

    template<typename R, typename Target>
    void set(Key<R, ToOne<Target>> key, const std::shared_ptr<Target> &target)
    {
        writeToOne(key.index, target);
    }

    template<typename R, typename Target>
    std::vector<std::shared_ptr<Target>> get(Key<R, ToMany<Target>> key) const
    {
        const auto &members = readToMany(key.index);
        std::vector<std::shared_ptr<Target>> result;
        result.reserve(members.size());
        for (const auto &member : members)
            result.push_back(std::static_pointer_cast<Target>(member));
        return result;
    }

    template<typename R, typename Target>
    void set(Key<R, ToMany<Target>> key, const std::vector<std::shared_ptr<Target>> &members)
    {
        writeToMany(key.index, std::vector<std::shared_ptr<PersistentModel>>(members.begin(), members.end()));
    }

private:
    friend class ModelContext;
    friend class RelationshipEditor;
    friend class PredicateNode;

    void writeValue(int index, StoreValue value);
    void readUnread() const;
    std::shared_ptr<PersistentModel> readToOne(int index) const;
    void writeToOne(int index, std::shared_ptr<PersistentModel> target);
    const std::vector<std::shared_ptr<PersistentModel>> &readToMany(int index) const;
    void writeToMany(int index, std::vector<std::shared_ptr<PersistentModel>> members);

    // Relationship bookkeeping without the caller-side semantics.
    std::shared_ptr<PersistentModel> linkTarget(int index) const;
    qint64 linkRowId(int index) const;
    void storeLink(int index, const std::shared_ptr<PersistentModel> &target);
    // After a save: every to-one link remembers its live target's final row
    // id, so the target can be loaded again once nobody holds it.
    void rememberLinkRowIds();
    void rawSetToOne(int index, const std::shared_ptr<PersistentModel> &target);
    void rawAddMember(int index, const std::shared_ptr<PersistentModel> &member);
    void rawRemoveMember(int index, const PersistentModel *member);
    ToManyLink &loadedMembers(int index) const;
    void detachFromInverse(int index, const std::shared_ptr<PersistentModel> &target);
    void adopt(const std::shared_ptr<PersistentModel> &other);
    void markChanged(int index);

    mutable BackingData m_backing;
    mutable ObservationRegistrar m_registrar;
    ModelContext *m_context = nullptr;
    qint64 m_rowId;            // negative: temporary, until inserted
    quint64 m_changedMask = 0; // properties written since the last save
    // Properties whose stored value was left out when the record was read
    // (beyond the JSON limits, or not decodable when read on first use):
    // saves leave their columns alone until the property is written.
    mutable quint64 m_withheldMask = 0;
    // Attributes a fetch did not read (FetchDescriptor::propertiesToFetch):
    // read from the store on first use; saves leave their columns alone.
    mutable quint64 m_unreadMask = 0;
    bool m_inserted = false; // inserted, not saved yet
    bool m_deleted = false;
};

// Hash functor for containers of records.
struct PersistentModelHash
{
    size_t operator()(const std::shared_ptr<PersistentModel> &model) const { return model ? model->hashValue() : 0; }
};

} // namespace Corvane
