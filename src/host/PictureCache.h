#pragma once

#include <cstddef>
#include <deque>
#include <utility>

namespace host {

// Pictures made so far (of a label's caption, of the ball at one place within a device pixel), up
// to a budget of memory; past it they are all forgotten and made afresh as needed. The ball's
// places within a pixel and the paddle's fit in a few; a score's captions seldom come back, and a
// linear search of a few dozen keys costs less than hashing a caption.
template <class Key, class Picture>
class PictureCache {
public:
    explicit PictureCache(std::size_t budgetBytes) : budget_(budgetBytes) {}

    // The picture for `key`, made by `make()` when there is none; `bytesOf(picture)` is its size.
    template <class Make, class BytesOf>
    const Picture& find(const Key& key, Make make, BytesOf bytesOf) {
        for (auto& [k, picture] : pictures_)
            if (k == key) return picture;
        if (bytes_ > budget_) {
            pictures_.clear();
            bytes_ = 0;
        }
        pictures_.emplace_back(key, make());
        bytes_ += std::size_t(bytesOf(pictures_.back().second));
        return pictures_.back().second;
    }

    std::size_t size() const { return pictures_.size(); }

private:
    std::deque<std::pair<Key, Picture>> pictures_;
    std::size_t bytes_ = 0;
    std::size_t budget_;
};

}  // namespace host
