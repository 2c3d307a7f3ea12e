#pragma once

#include <cstdlib>
#include <memory>

namespace qt {

// A reply of the server's, freed as it goes.
template <class T>
std::unique_ptr<T, decltype(&std::free)> owned(T* reply) {
    return {reply, &std::free};
}

}  // namespace qt
