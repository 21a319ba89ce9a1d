#pragma once
// A wait that keeps the windows painted but handles no user input, such as the
// wait for the updater. Timers still fire during it; work that must not nest
// inside such a wait (the blocking new-version request) asks In_Busy_Wait() and
// comes back later.

namespace kt::ui {

namespace detail {
inline int busy_wait_depth = 0;
}

/// Marks a busy wait for its lifetime.
class Busy_Wait_Scope {
public:
    Busy_Wait_Scope() { ++detail::busy_wait_depth; }
    ~Busy_Wait_Scope() { --detail::busy_wait_depth; }
    Busy_Wait_Scope(const Busy_Wait_Scope&) = delete;
    Busy_Wait_Scope& operator=(const Busy_Wait_Scope&) = delete;
};

inline bool In_Busy_Wait() {
    return detail::busy_wait_depth > 0;
}

} // namespace kt::ui
