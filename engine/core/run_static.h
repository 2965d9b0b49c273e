// Class-wide values that live for one run of the game (a single-instance reference, a first-time
// flag). Their storage belongs to the running Engine, so a new run starts with fresh defaults.
//
//   static inline RunStatic<Ref<LevelManager>> instance;   ...   instance = this;  if (*instance) ...
#pragma once

#include "engine/core/engine.h"

namespace eyrie {

template <class T>
class RunStatic {
  public:
    RunStatic() = default;
    explicit RunStatic(T initial) : initial_(std::move(initial)) {}
    RunStatic(const RunStatic&) = delete;
    RunStatic& operator=(const RunStatic&) = delete;

    T& get() const { return Engine::current().runSlot<T>(this, initial_); }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }
    template <class U>
    RunStatic& operator=(U&& value) {
        get() = std::forward<U>(value);
        return *this;
    }

  private:
    T initial_{};
};

}  // namespace eyrie
