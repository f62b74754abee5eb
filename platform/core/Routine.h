#pragma once
// Timed routines as C++20 coroutines. A component starts one with StartCoroutine(); it
// runs inside that call up to its first wait, then resumes in the frame loop:
//   co_await WaitForSeconds{0.2f};   game time; resumes in a later frame, never the same
//   co_await NextFrame{};            the next frame's routine phase
//   co_await WaitForEndOfFrame{};    after this frame's late step
// It stops for good when its component's object is destroyed or deactivated.
#include <coroutine>
#include <cstdint>
#include <memory>

namespace tl {

class Component;
struct RoutineState;

class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state;
    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  Routine& operator=(Routine&&) = delete;
  ~Routine();

  Handle release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// What a started routine is known by, for StopCoroutine().
struct RoutineRef {
  std::weak_ptr<RoutineState> state;
};

enum class WaitKind { Seconds, NextFrame, EndOfFrame };

namespace detail {
void scheduleRoutine(RoutineState& state, WaitKind kind, double seconds);
}

template <WaitKind K>
struct RoutineWait {
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const {
    detail::scheduleRoutine(*h.promise().state, K, seconds);
  }
  void await_resume() const noexcept {}
};

struct WaitForSeconds : RoutineWait<WaitKind::Seconds> {
  explicit WaitForSeconds(double s) { seconds = s; }
};
struct NextFrame : RoutineWait<WaitKind::NextFrame> {};
struct WaitForEndOfFrame : RoutineWait<WaitKind::EndOfFrame> {};

}  // namespace tl
