#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace zanthe::state {

// The observable part of every value the container holds. Watching a value means
// connecting to `changed` with a widget as context, so the connection ends with it.
class Cell : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void changed();
};

// A settable piece of state.
template <typename T>
class StateCell : public Cell {
public:
    explicit StateCell(T initial) : value_(std::move(initial)) {}

    const T& value() const { return value_; }

    void set(T value) {
        value_ = std::move(value);
        emit changed();
    }

private:
    T value_;
};

// The value of an asynchronous provider: loading, data or error. While it
// recomputes it keeps the previous data (and reports isLoading()).
template <typename T>
class AsyncCell : public Cell {
public:
    bool isLoading() const { return loading_; }
    bool hasValue() const { return value_.has_value(); }
    bool hasError() const { return error_.has_value(); }
    const std::optional<T>& value() const { return value_; }
    const std::optional<QString>& error() const { return error_; }

    // Used by the container while it computes.
    void setLoading() {
        loading_ = true;
        emit changed();
    }
    void setValue(T value) {
        loading_ = false;
        error_.reset();
        value_ = std::move(value);
        emit changed();
    }
    void setError(QString error) {
        loading_ = false;
        error_ = std::move(error);
        emit changed();
    }

private:
    bool loading_ = true;
    std::optional<T> value_;
    std::optional<QString> error_;
};

} // namespace zanthe::state
