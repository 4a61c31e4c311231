#pragma once

#include <qcoro/qcorotask.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <type_traits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace zanthe::testing {

// How long `await` lets a task run before it fails the test: far above what any
// test needs, far below CTest's own limit, so a hang names itself.
inline constexpr std::chrono::milliseconds awaitLimit{std::chrono::seconds(60)};

namespace detail {

template <typename T>
struct AwaitState {
    bool done = false;
    std::exception_ptr failure;
    std::optional<T> value;
    QEventLoop* loop = nullptr;
};

struct Nothing {};

// Runs `task` in an event loop of its own until it ends or `limit` passes. On time-out
// the task is left running (and its frame alive) and the caller fails the test.
template <typename T, typename Store>
std::shared_ptr<AwaitState<T>> runToEnd(QCoro::Task<Store> task, std::chrono::milliseconds limit) {
    auto state = std::make_shared<AwaitState<T>>();
    auto wrapped = [](QCoro::Task<Store> inner, std::shared_ptr<AwaitState<T>> s) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<Store>) {
                co_await std::move(inner);
                s->value.emplace();
            } else {
                s->value.emplace(co_await std::move(inner));
            }
        } catch (...) {
            s->failure = std::current_exception();
        }
        s->done = true;
        if (s->loop) {
            s->loop->quit();
        }
    };
    auto* running = new QCoro::Task<>(wrapped(std::move(task), state));
    if (!state->done) {
        QEventLoop loop;
        state->loop = &loop;
        QTimer::singleShot(limit, &loop, &QEventLoop::quit);
        loop.exec();
        state->loop = nullptr;
    }
    if (!state->done) {
        throw std::runtime_error("testing::await: the task did not end within " +
                                 std::to_string(limit.count()) + " ms");
    }
    delete running;
    if (state->failure) {
        std::rethrow_exception(state->failure);
    }
    return state;
}

} // namespace detail

// Runs a task to its end and returns its value or rethrows its failure; a task that
// does not end within `limit` fails the test with a message.
template <typename T>
T await(QCoro::Task<T> task, std::chrono::milliseconds limit = awaitLimit) {
    return std::move(*detail::runToEnd<T, T>(std::move(task), limit)->value);
}

inline void await(QCoro::Task<> task, std::chrono::milliseconds limit = awaitLimit) {
    detail::runToEnd<detail::Nothing, void>(std::move(task), limit);
}

} // namespace zanthe::testing
