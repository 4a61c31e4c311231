#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <coroutine>

namespace zanthe::async {

// `co_await nextSignal(object, &Class::signal)` resumes after the next emission
// (or after the object is destroyed; check your QPointer). The coroutine resumes
// from the event loop, never inside the emission.
//
// Use this instead of qCoro(object, &signal): QCoro 0.8 queues one resume per
// emission, and a signal emitted twice before the first resume crashes.
template <typename T, typename Signal>
class SignalAwaiter {
public:
    SignalAwaiter(T* object, Signal signal) : object_(object), signal_(signal) {}
    // Moved only before it is awaited, when it holds no connection yet.
    SignalAwaiter(SignalAwaiter&& other) noexcept : object_(other.object_), signal_(other.signal_) {}
    SignalAwaiter(const SignalAwaiter&) = delete;
    SignalAwaiter& operator=(const SignalAwaiter&) = delete;
    ~SignalAwaiter() { disconnect(); }

    bool await_ready() const noexcept { return object_.isNull(); }

    void await_suspend(std::coroutine_handle<> waiting) {
        auto wake = [this, waiting] {
            disconnect();
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiting] { waiting.resume(); },
                                      Qt::QueuedConnection);
        };
        emitted_ = QObject::connect(object_.data(), signal_, QCoreApplication::instance(),
                                    [wake](auto&&...) { wake(); }, Qt::DirectConnection);
        destroyed_ = QObject::connect(object_.data(), &QObject::destroyed, QCoreApplication::instance(), wake,
                                      Qt::DirectConnection);
    }

    void await_resume() const noexcept {}

private:
    void disconnect() {
        QObject::disconnect(emitted_);
        QObject::disconnect(destroyed_);
    }

    QPointer<T> object_;
    Signal signal_;
    QMetaObject::Connection emitted_;
    QMetaObject::Connection destroyed_;
};

template <typename T, typename Signal>
SignalAwaiter<T, Signal> nextSignal(T* object, Signal signal) {
    return SignalAwaiter<T, Signal>(object, signal);
}

} // namespace zanthe::async
