// Objects that the engine can destroy (entities and components) and the weak handle `Ref<T>` that
// refers to them safely: a Ref to a destroyed object reads as empty instead of dangling.
#pragma once

#include <memory>
#include <type_traits>

namespace eyrie {

namespace detail {
// Shared between an object and every Ref to it; the object clears it when it is deleted.
struct Liveness {
    bool alive = true;
};
}  // namespace detail

class Object {
  public:
    Object() : liveness_(std::make_shared<detail::Liveness>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { liveness_->alive = false; }

    const std::shared_ptr<detail::Liveness>& liveness() const { return liveness_; }

  protected:
    // Refs read as empty from now on, before the object is freed (the engine frees torn-down
    // objects in batches, and a Ref must not tell the difference).
    void markGone() { liveness_->alive = false; }
    friend class Engine;

  private:
    std::shared_ptr<detail::Liveness> liveness_;
};

// A weak handle to an entity or component. Reads as empty once its target is deleted (at the end of
// the frame in which it was destroyed, or when its scene is unloaded).
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            liveness_ = static_cast<const Object*>(target)->liveness();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (liveness_ && liveness_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset() {
        ptr_ = nullptr;
        liveness_.reset();
    }

    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    template <class U>
    friend bool operator==(const Ref& a, const Ref<U>& b) {
        return a.get() == b.get();
    }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Liveness> liveness_;
};

}  // namespace eyrie
