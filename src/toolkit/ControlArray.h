#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

namespace tk {

// Controls of one kind that share a name and are told apart by an index from 0.
template <class T>
class ControlArray {
public:
    T& operator()(int index) const { return *items_.at(std::size_t(index)); }
    int count() const { return int(items_.size()); }

    // Puts `item` at `index`; the layout may make the items in any order.
    void place(int index, T& item) {
        if (index < 0) throw std::out_of_range("negative control array index");
        if (std::size_t(index) >= items_.size()) items_.resize(std::size_t(index) + 1, nullptr);
        items_[std::size_t(index)] = &item;
    }
    // True once every index from 0 to count() - 1 holds an item.
    bool isComplete() const {
        for (T* item : items_)
            if (!item) return false;
        return true;
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T*> items_;
};

}  // namespace tk
