#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace lb {

/// C++ callbacks of a control (a button's click, a slider's change), next to
/// its content-bound SceneEvent. The owner of a listener removes it before it
/// goes away; the list cannot tell when a captured object dies.
template <class... Args>
class ListenerList {
public:
    using Fn = std::function<void(Args...)>;

    /// Adds a listener; returns its id for Remove (ids are never reused).
    int Add(Fn fn) {
        const int id = ++m_lastId;
        m_items.emplace_back(id, std::move(fn));
        return id;
    }
    void Remove(int id) {
        std::erase_if(m_items, [id](const auto& item) { return item.first == id; });
    }
    void Clear() { m_items.clear(); }
    bool Empty() const { return m_items.empty(); }
    size_t Count() const { return m_items.size(); }

    /// Calls every listener in the order added. A listener may add or remove
    /// listeners: one removed during the call is not called, one added is
    /// called from the next Call.
    void Call(Args... args) const {
        std::vector<int> ids;
        ids.reserve(m_items.size());
        for (const auto& item : m_items) ids.push_back(item.first);
        for (int id : ids) {
            Fn fn;
            for (const auto& item : m_items)
                if (item.first == id) fn = item.second;
            if (fn) fn(args...);
        }
    }

private:
    std::vector<std::pair<int, Fn>> m_items;
    int m_lastId = 0;
};

}  // namespace lb
