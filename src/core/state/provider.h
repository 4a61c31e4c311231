#pragma once

#include "core/state/cell.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zanthe::state {

class Container;

// Providers are declared once, as constants, and identified by their address.
struct ProviderBase {
    const char* name;
};

// A plain provider: one instance (a service or a state holder) for the whole run,
// created the first time it is read.
template <typename T>
struct Provider : ProviderBase {
    std::function<std::shared_ptr<T>(Container&)> create;
};

// An asynchronous provider: a value computed by a task, recomputed when the
// provider (or a provider it watched while computing) is invalidated.
template <typename T>
struct AsyncProvider : ProviderBase {
    std::function<QCoro::Task<T>(Container&)> compute;
};

// Settable state with an initial value.
template <typename T>
struct StateProvider : ProviderBase {
    std::function<T(Container&)> initial;
};

} // namespace zanthe::state
