#pragma once

#include "geometry/CommonTool/Pooled.hpp"

#include <cstddef>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Net3dBool::CommonTool {

// Reusable objects of one type, shared by every thread. The pool owns every object it makes
// and keeps it for the life of the process; users borrow an object until they release it.
// Only objects the pool made can be recycled, and each is free at most once, so no object is
// ever handed to two users at the same time.
template <Releasable T>
class ObjectPool {
public:
    // A free object, or false when none is free.
    static bool GetInstance(T*& cell) {
        cell = Pool().Pop();
        return cell != nullptr;
    }

    // A free object, or a new one from construct (returning std::unique_ptr<T>), not tracked.
    template <class Construct>
    static T* Create(Construct&& construct) {
        if (T* free = Pool().Pop()) return free;
        return Pool().Adopt(construct(), false);
    }

    // A free object re-initialised by initFromPool(T&), or a new tracked one from construct.
    template <class Init, class Construct>
    static T* Create(Init&& initFromPool, Construct&& construct) {
        if (T* free = Pool().Pop()) {
            initFromPool(*free);
            return free;
        }
        return Pool().Adopt(construct(), true);
    }

    static void Recycle(T* cell) { Pool().Push(cell); }

    // Releases every tracked object and makes each free exactly once. Only safe while none of
    // them is in use.
    static void RecycleAll() {
        for (T* item : Pool().TakeTracked(false)) {
            item->Dispose();
            Recycle(item);
        }
    }

    // Releases every tracked object and stops tracking them. Objects whose release returns them
    // to the pool stay free for reuse; memory is kept, since a released object may still be
    // referenced (and released again) by its last user.
    static void Clear() {
        for (T* item : Pool().TakeTracked(true)) item->Dispose();
        Pool().Trim();
    }

    static std::size_t FreeCount() {
        auto& pool = Pool();
        std::lock_guard lock(pool.mutex_);
        return pool.m_recycled.size();
    }

    static std::size_t TrackedCount() {
        auto& pool = Pool();
        std::lock_guard lock(pool.mutex_);
        return pool.m_created.size();
    }

private:
    struct Entry {
        std::unique_ptr<T> object;
        bool free = false;
    };

    static ObjectPool& Pool() {
        static auto* pool = new ObjectPool();
        return *pool;
    }

    T* Pop() {
        std::lock_guard lock(mutex_);
        if (m_recycled.empty()) return nullptr;
        T* item = m_recycled.back();
        m_recycled.pop_back();
        owned_.at(item).free = false;
        return item;
    }

    void Push(T* item) {
        std::lock_guard lock(mutex_);
        const auto found = owned_.find(item);
        if (found == owned_.end() || found->second.free) return;
        found->second.free = true;
        m_recycled.push_back(item);
    }

    T* Adopt(std::unique_ptr<T> object, bool track) {
        T* item = object.get();
        std::lock_guard lock(mutex_);
        owned_.emplace(item, Entry{std::move(object), false});
        if (track) m_created.insert(item);
        return item;
    }

    // The tracked objects (forgotten when untrack). Objects already free stay on the free stack
    // as they are: releasing them again adds nothing, and dropping them would strand them.
    std::vector<T*> TakeTracked(bool untrack) {
        std::lock_guard lock(mutex_);
        std::vector<T*> tracked(m_created.begin(), m_created.end());
        if (untrack) m_created.clear();
        return tracked;
    }

    void Trim() {
        std::lock_guard lock(mutex_);
        m_recycled.shrink_to_fit();
    }

    std::mutex mutex_;
    std::unordered_map<T*, Entry> owned_;
    std::vector<T*> m_recycled;
    std::unordered_set<T*> m_created;
};

}  // namespace Net3dBool::CommonTool
