#pragma once
// Weak references to scene objects and components. A handle tests empty once its
// target has been destroyed (at the end of the frame in which Destroy was asked),
// so game code can hold references across frames without owning anything.
#include <memory>

namespace sf {

namespace detail {
struct Life {};
}  // namespace detail

// Something a handle can point to. Owners reset the token when the target dies.
class Lifetime {
public:
    Lifetime() : _life(std::make_shared<detail::Life>()) {}
    Lifetime(const Lifetime&) : _life(std::make_shared<detail::Life>()) {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    const std::shared_ptr<detail::Life>& LifeToken() const { return _life; }
    bool IsAlive() const { return _life != nullptr; }

protected:
    void EndLife() { _life.reset(); }

private:
    std::shared_ptr<detail::Life> _life;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) { Reset(target); }
    Handle(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : _life(other.LifeWeak()), _ptr(other.Raw()) {}

    void Reset(T* target = nullptr) {
        _ptr = target;
        _life = target ? std::weak_ptr<detail::Life>(static_cast<const Lifetime*>(target)->LifeToken())
                       : std::weak_ptr<detail::Life>();
    }
    // The liveness test: false for an empty handle and for a destroyed target.
    bool Alive() const { return _ptr != nullptr && !_life.expired(); }
    explicit operator bool() const { return Alive(); }
    T* Get() const { return Alive() ? _ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return !Alive(); }

    // For copying and remapping: the pointer even when dead (never dereference it).
    T* Raw() const { return _ptr; }
    const std::weak_ptr<detail::Life>& LifeWeak() const { return _life; }

private:
    std::weak_ptr<detail::Life> _life;
    T* _ptr = nullptr;
};

}  // namespace sf
