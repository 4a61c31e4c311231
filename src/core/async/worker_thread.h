#pragma once

#include "core/async/signal_wait.h"

#include <QPointer>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>

namespace zanthe::async {

// Runs `work` on a thread of its own and completes (on the event loop) when it has
// ended, rethrowing what it threw. For long file work only: `work` must not touch
// objects of the event loop's thread.
inline QCoro::Task<> runOnWorkerThread(std::function<void()> work) {
    auto failure = std::make_shared<std::exception_ptr>();
    std::unique_ptr<QThread> thread(QThread::create([work = std::move(work), failure] {
        try {
            work();
        } catch (...) {
            *failure = std::current_exception();
        }
    }));
    QThread* running = thread.get();
    running->start();
    while (!running->isFinished()) {
        co_await nextSignal(running, &QThread::finished);
    }
    running->wait();
    if (*failure) {
        std::rethrow_exception(*failure);
    }
}

} // namespace zanthe::async
