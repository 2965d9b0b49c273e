// Routines: C++20 coroutines that a component starts and the frame loop resumes after onFrame.
//
//   Routine Component::Blink() {
//       co_await wait(0.5);        // scaled seconds; stands still at time scale 0
//       co_await waitReal(1.0);    // real seconds; runs during a freeze
//       co_await nextFrame();
//       co_await until([&] { return ready; });
//       co_await otherRoutine();   // runs a nested routine to its end
//   }
//   startRoutine(Blink());
//
// Every wait resumes on a later frame, never in the frame it began (a wait of 0 resumes next frame).
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace eyrie {

class Component;
class Engine;
class SceneLoad;

using RoutineId = std::uint64_t;

namespace detail {

enum class WakeKind { Now, NextFrame, ScaledTime, RealTime, Predicate, Load };

struct Wake {
    WakeKind kind = WakeKind::Now;
    std::uint64_t frame = 0;  // the frame in which the wait began
    double until = 0;         // target time, scaled or real
    std::function<bool()> predicate;
    std::shared_ptr<SceneLoad> load;
};

struct RoutineState;

}  // namespace detail

class Routine {
  public:
    struct promise_type {
        detail::RoutineState* state = nullptr;  // the top-level routine this one runs inside
        std::coroutine_handle<> continuation;   // the routine awaiting this one, if nested

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }
    Handle handle() const { return handle_; }

    // Awaiting a routine runs it inside the awaiting one until it ends.
    struct NestedAwaiter {
        Routine& child;
        bool await_ready() const noexcept { return child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() & { return NestedAwaiter{*this}; }
    NestedAwaiter operator co_await() && { return NestedAwaiter{*this}; }

  private:
    Handle handle_;
};

namespace detail {

struct RoutineState {
    Engine* engine = nullptr;
    Component* owner = nullptr;
    RoutineId id = 0;
    Routine top;
    std::coroutine_handle<> leaf;  // the innermost routine, where execution resumes
    Wake wake;
    bool finished = false;
    bool cancelled = false;
};

// Records how the suspending routine wants to be woken.
void suspendOn(Routine::Handle h, Wake wake);
std::uint64_t currentFrame(const RoutineState& state);
double scaledNow(const RoutineState& state);
double realNow(const RoutineState& state);

struct WakeAwaiter {
    Wake wake;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { suspendOn(h, std::move(wake)); }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Resumes on the next frame.
detail::WakeAwaiter nextFrame();
// Resumes once `seconds` of scaled game time have passed (never in the same frame).
detail::WakeAwaiter wait(double seconds);
// Resumes once `seconds` of real time have passed, whatever the time scale.
detail::WakeAwaiter waitReal(double seconds);
// Resumes on the first later frame on which `predicate` holds (checked once per frame).
detail::WakeAwaiter until(std::function<bool()> predicate);
// Awaiting an asynchronous scene load resumes when it is done.
detail::WakeAwaiter operator co_await(const std::shared_ptr<SceneLoad>& load);

}  // namespace eyrie
