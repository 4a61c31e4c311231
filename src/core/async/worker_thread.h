#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

namespace zanthe::async {

namespace detail {

// Starts the thread only once the awaiting coroutine is suspended, and the thread
// itself posts the resume after the work: the wake-up cannot come before the wait.
// (Waiting for QThread::finished after checking isFinished() can miss it: the
// thread may finish between the check and the connection, and then no signal ever
// comes.)
class WorkerThreadAwaiter {
public:
    explicit WorkerThreadAwaiter(std::function<void()> work) : run_(std::make_shared<Run>()) {
        run_->work = std::move(work);
    }

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiting) {
        QObject* loop = QCoreApplication::instance();
        const std::shared_ptr<Run> run = run_;
        run->thread.reset(QThread::create([run, waiting, loop] {
            try {
                run->work();
            } catch (...) {
                run->failure = std::current_exception();
            }
            QMetaObject::invokeMethod(loop, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        }));
        run->thread->start();
    }

    void await_resume() {
        run_->thread->wait();  // it has posted the resume: only its own end is left
        run_->thread.reset();  // and with it the work, which holds this run
        if (run_->failure) {
            std::rethrow_exception(run_->failure);
        }
    }

private:
    // Shared with the thread, whatever copies of the awaiter the coroutine makes.
    struct Run {
        std::function<void()> work;
        std::exception_ptr failure;
        std::unique_ptr<QThread> thread;
    };
    std::shared_ptr<Run> run_;
};

} // namespace detail

// Runs `work` on a thread of its own and completes (on the event loop) when it has
// ended, rethrowing what it threw. For long file work only: `work` must not touch
// objects of the event loop's thread.
inline QCoro::Task<> runOnWorkerThread(std::function<void()> work) {
    // A named awaiter, never a temporary inside the co_await expression: GCC 12
    // destroys such a temporary twice.
    detail::WorkerThreadAwaiter awaiter(std::move(work));
    co_await awaiter;
}

} // namespace zanthe::async
