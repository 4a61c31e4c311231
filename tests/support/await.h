#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>

namespace zanthe::testing {

// Runs a task to its end and returns its value or rethrows its failure.
// (QCoro::waitFor never returns when the task throws.)
template <typename T>
T await(QCoro::Task<T> task) {
    std::exception_ptr failure;
    auto wrapped = [](QCoro::Task<T> inner, std::exception_ptr* error) -> QCoro::Task<std::optional<T>> {
        try {
            co_return std::optional<T>(co_await std::move(inner));
        } catch (...) {
            *error = std::current_exception();
            co_return std::nullopt;
        }
    };
    std::optional<T> result = QCoro::waitFor(wrapped(std::move(task), &failure));
    if (failure) {
        std::rethrow_exception(failure);
    }
    return std::move(*result);
}

inline void await(QCoro::Task<> task) {
    std::exception_ptr failure;
    auto wrapped = [](QCoro::Task<> inner, std::exception_ptr* error) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
            *error = std::current_exception();
        }
    };
    QCoro::waitFor(wrapped(std::move(task), &failure));
    if (failure) {
        std::rethrow_exception(failure);
    }
}

} // namespace zanthe::testing
