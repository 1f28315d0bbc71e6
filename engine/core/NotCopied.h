/// Holds runtime state of a component that a copy must not share or duplicate: a copy starts
/// from a default value (components are copied when templates are instantiated).
#pragma once

#include <utility>

namespace engine {

template <class T>
class NotCopied {
public:
    NotCopied() = default;
    NotCopied(const NotCopied&) : value() {}
    NotCopied& operator=(const NotCopied&) {
        value = T();
        return *this;
    }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }

private:
    T value;
};

}  // namespace engine
