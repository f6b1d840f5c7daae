/*
 * Lends out vectors whose memory is reused. Create takes a cell from the pool, fills its list and
 * wraps it in a Pooled handle; when the handle lets go, Dispose empties the list and Give puts the
 * cell back on the free stack. The mutex guards only the pool's own two vectors, so the contents
 * of a borrowed list are read and written without a lock. owned_ keeps every cell made, which
 * keeps the raw pointers in lRecycled valid.
 */
#pragma once

#include "geometry/CommonTool/Pooled.hpp"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <ranges>
#include <span>
#include <vector>

namespace Net3dBool::CommonTool {

// Reusable lists of T, one pool per element type, shared by every thread. A cell keeps its
// list's capacity between uses, so a warmed-up pool hands out lists without allocating.
template <class T>
class CollectionPool {
public:
    class ListCell {
    public:
        // A copy would be a cell the pool does not own, yet its Dispose could put it on the free
        // stack.
        ListCell(const ListCell&) = delete;
        ListCell& operator=(const ListCell&) = delete;

        static Pooled<ListCell> Create(std::size_t initLen = 0, const T& initValue = T()) {
            ListCell* cell = Pool().Take();
            // assign replaces the contents and allocates only when the kept capacity is too small.
            cell->list.assign(initLen, initValue);
            return Pooled<ListCell>(cell);
        }
        // Copies the elements of a range, such as an array of corners, so the source need not
        // outlive the cell.
        template <std::ranges::input_range Source>
        static Pooled<ListCell> Create(const Source& source) {
            ListCell* cell = Pool().Take();
            cell->list.assign(std::ranges::begin(source), std::ranges::end(source));
            return Pooled<ListCell>(cell);
        }

        // Only the first release of a hand-out counts; the list is emptied, its memory kept.
        void Dispose() {
            if (!active) return;
            // The flag and the list are settled before Give, because another thread may take the
            // cell as soon as it is on the free stack.
            active = false;
            list.clear();
            Pool().Give(this);
        }

        std::vector<T>& Body() { return list; }
        const std::vector<T>& Body() const { return list; }
        operator std::vector<T>&() { return list; }

        T& operator[](std::size_t index) { return list[index]; }
        const T& operator[](std::size_t index) const { return list[index]; }
        std::size_t Count() const { return list.size(); }
        bool IsReadOnly() const { return false; }
        void Add(const T& item) { list.push_back(item); }
        void Clear() { list.clear(); }
        bool Contains(const T& item) const { return IndexOf(item) >= 0; }
        template <class Equal>
        bool Contains(const T& item, Equal equal) const {
            return std::ranges::any_of(list, [&](const T& element) { return equal(element, item); });
        }
        // The array needs room for Count() items from arrayIndex on; subspan does not check this.
        void CopyTo(std::span<T> array, std::size_t arrayIndex) const {
            std::ranges::copy(list, array.subspan(arrayIndex, list.size()).begin());
        }
        auto begin() { return list.begin(); }
        auto end() { return list.end(); }
        auto begin() const { return list.begin(); }
        auto end() const { return list.end(); }
        // Position of the first equal element, or -1 when there is none.
        int IndexOf(const T& item) const {
            const auto found = std::ranges::find(list, item);
            return found == list.end() ? -1 : static_cast<int>(found - list.begin());
        }
        // An index equal to Count() appends; a larger one is not allowed.
        void Insert(std::size_t index, const T& item) { list.insert(list.begin() + index, item); }
        bool Remove(const T& item) {
            const int index = IndexOf(item);
            if (index < 0) return false;
            RemoveAt(static_cast<std::size_t>(index));
            return true;
        }
        void RemoveAt(std::size_t index) { list.erase(list.begin() + index); }

    private:
        friend class CollectionPool;
        ListCell() = default;

        std::vector<T> list;
        // True from Take until Dispose; it keeps a cell from being on the free stack twice.
        bool active = false;
    };

    // Free cells waiting for reuse, for tests and benchmarks.
    static std::size_t FreeCount() {
        auto& pool = Pool();
        std::lock_guard lock(pool.mutex_);
        return pool.lRecycled.size();
    }

private:
    // Lives for the whole process, so a cell released during shutdown still has its pool.
    static CollectionPool& Pool() {
        static auto* pool = new CollectionPool();
        return *pool;
    }

    ListCell* Take() {
        std::lock_guard lock(mutex_);
        ListCell* cell = nullptr;
        if (lRecycled.empty()) {
            // Growth of owned_ moves the unique_ptrs, not the cells, so pointers already handed
            // out stay valid.
            cell = owned_.emplace_back(new ListCell()).get();
        } else {
            // The cell returned last is lent out first.
            cell = lRecycled.back();
            lRecycled.pop_back();
        }
        cell->active = true;
        return cell;
    }

    void Give(ListCell* cell) {
        std::lock_guard lock(mutex_);
        lRecycled.push_back(cell);
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<ListCell>> owned_;
    std::vector<ListCell*> lRecycled;
};

}  // namespace Net3dBool::CommonTool
