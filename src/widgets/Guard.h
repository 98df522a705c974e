#pragma once

#include <functional>

// The one place where a failing handler is caught: the error's own text goes to the default error
// report and the program goes on with what the steps before the error left.
namespace Guard {
// Runs f; returns false when it failed and the failure was reported.
bool run(const std::function<void()>& f);

// Wraps a handler for connect(): connect(button, &QPushButton::clicked, this, Guard::wrap([this] { ... }));
template <class F> auto wrap(F f)
{
    return [f]() { run(f); };
}
} // namespace Guard
