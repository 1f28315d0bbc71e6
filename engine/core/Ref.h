/// Ref<T>: how anything holds a scene object or component across frames. Reads as missing
/// once its target is destroyed, and tells "never set" (IsEmpty) from "set but gone".
#pragma once

#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr(target) {
        if (target) token = target->Token();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr(other.Raw()), token(other.RawToken()) {}

    /// The target, or nullptr when empty or destroyed.
    T* Get() const { return ptr && !token.expired() ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// Never set (or set to nothing); a destroyed target is missing, not empty.
    bool IsEmpty() const { return ptr == nullptr; }
    bool IsMissing() const { return ptr != nullptr && token.expired(); }
    void Reset() { *this = Ref(); }

    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

    T* Raw() const { return ptr; }
    const std::weak_ptr<const void>& RawToken() const { return token; }

private:
    T* ptr = nullptr;
    std::weak_ptr<const void> token;
};

}  // namespace engine
