/*
 * Passes control between nested coroutines and records what a suspended one waits for. The
 * routines of one nest share a RoutineState, whose leaf is the coroutine to resume next. Awaiting
 * a child makes it the leaf and starts it at once; its end hands control back to the parent. The
 * wait functions only build a Wake, which suspendOn completes and stores when the co_await
 * suspends.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>

#include "engine/core/engine.h"

namespace eyrie {

Routine& Routine::operator=(Routine&& other) noexcept {
    // Without this test, a self-move would destroy the coroutine frame and keep a handle to it.
    if (this != &other) {
        if (handle_)
            handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_)
        handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // Back to the awaiting routine, which becomes the innermost one again.
        if (p.state)
            p.state->leaf = p.continuation;
        return p.continuation;
    }
    // With no continuation this is the outermost routine; the no-op handle returns control to
    // whoever resumed it.
    if (p.state)
        p.state->finished = true;
    return std::noop_coroutine();
}

// The exception ends here: the coroutine goes on to its final suspend, so an awaiting parent
// resumes as after a normal end.
void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    if (state && state->engine)
        state->engine->log().error("routine stopped by an error: " + what);
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    auto& childPromise = child.handle_.promise();
    childPromise.state = parent.promise().state;
    childPromise.continuation = parent;
    if (childPromise.state)
        childPromise.state->leaf = child.handle_;
    return child.handle_;
}

namespace detail {

std::uint64_t currentFrame(const RoutineState& state) {
    return state.engine->clock().frameCount();
}
double scaledNow(const RoutineState& state) {
    return state.engine->clock().time();
}
double realNow(const RoutineState& state) {
    return state.engine->clock().realTime();
}

void suspendOn(Routine::Handle h, Wake wake) {
    RoutineState* state = h.promise().state;
    if (!state)
        return;  // a routine that was never started by a component cannot be resumed
    state->leaf = h;
    wake.frame = currentFrame(*state);
    // A duration becomes a point on the matching clock: wait(0.5) begun at scaled time 12.0 stores
    // 12.5.
    if (wake.kind == WakeKind::ScaledTime)
        wake.until += scaledNow(*state);
    if (wake.kind == WakeKind::RealTime)
        wake.until += realNow(*state);
    state->wake = std::move(wake);
}

}  // namespace detail

namespace {
detail::Wake wakeOf(detail::WakeKind kind) {
    detail::Wake w;
    w.kind = kind;
    return w;
}
}  // namespace

detail::WakeAwaiter nextFrame() {
    return {wakeOf(detail::WakeKind::NextFrame)};
}

detail::WakeAwaiter wait(double seconds) {
    detail::Wake w = wakeOf(detail::WakeKind::ScaledTime);
    w.until = seconds;
    return {std::move(w)};
}

detail::WakeAwaiter waitReal(double seconds) {
    detail::Wake w = wakeOf(detail::WakeKind::RealTime);
    w.until = seconds;
    return {std::move(w)};
}

detail::WakeAwaiter until(std::function<bool()> predicate) {
    detail::Wake w = wakeOf(detail::WakeKind::Predicate);
    w.predicate = std::move(predicate);
    return {std::move(w)};
}

detail::WakeAwaiter operator co_await(const std::shared_ptr<SceneLoad>& load) {
    detail::Wake w = wakeOf(detail::WakeKind::Load);
    // Shared ownership keeps the load object alive while the routine waits on it.
    w.load = load;
    return {std::move(w)};
}

}  // namespace eyrie
