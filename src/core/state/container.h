#pragma once

#include "core/state/cell.h"
#include "core/state/provider.h"
#include "core/async/signal_wait.h"
#include "core/errors/user_error.h"

#include <QObject>
#include <QPointer>

#include <exception>
#include <unordered_map>
#include <unordered_set>

namespace zanthe::state {

// The one state container of the application. It creates each provider's instance
// on first use and keeps it for the run; tests build a fresh container and override
// providers with their own instances.
class Container : public QObject {
    Q_OBJECT
public:
    explicit Container(QObject* parent = nullptr) : QObject(parent) {}

    // Plain providers: the instance, created on first read.
    template <typename T>
    T& read(const Provider<T>& provider) {
        return *instance(provider);
    }

    template <typename T>
    std::shared_ptr<T> instance(const Provider<T>& provider) {
        auto found = instances_.find(&provider);
        if (found == instances_.end()) {
            auto override = overrides_.find(&provider);
            std::shared_ptr<void> created = override != overrides_.end()
                ? override->second
                : std::static_pointer_cast<void>(provider.create(*this));
            found = instances_.emplace(&provider, std::move(created)).first;
        }
        return std::static_pointer_cast<T>(found->second);
    }

    // Asynchronous providers: the cell, whose first computation starts on first watch.
    template <typename T>
    AsyncCell<T>& watch(const AsyncProvider<T>& provider) {
        auto found = instances_.find(&provider);
        if (found != instances_.end()) {
            return *std::static_pointer_cast<AsyncCell<T>>(found->second);
        }
        auto cell = std::make_shared<AsyncCell<T>>();
        instances_.emplace(&provider, cell);
        recomputers_[&provider] = [this, &provider] { startCompute(provider); };
        startCompute(provider);
        return *cell;
    }

    // Awaits the provider's current computation (or its value, once computed).
    template <typename T>
    QCoro::Task<T> future(const AsyncProvider<T>& provider) {
        AsyncCell<T>& cell = watch(provider);
        QPointer<AsyncCell<T>> guard(&cell);
        while (guard && guard->isLoading()) {
            co_await async::nextSignal(guard.data(), &Cell::changed);
        }
        if (!guard) {
            throw UserError(QStringLiteral("状态已被释放"));
        }
        if (guard->hasError()) {
            throw UserError(*guard->error());
        }
        co_return *guard->value();
    }

    // Settable state.
    template <typename T>
    StateCell<T>& state(const StateProvider<T>& provider) {
        auto found = instances_.find(&provider);
        if (found == instances_.end()) {
            auto override = overrides_.find(&provider);
            std::shared_ptr<void> cell = override != overrides_.end()
                ? override->second
                : std::make_shared<StateCell<T>>(provider.initial(*this));
            found = instances_.emplace(&provider, std::move(cell)).first;
        }
        return *std::static_pointer_cast<StateCell<T>>(found->second);
    }

    // Marks `dependent` as following `dependency`: whenever the dependency changes
    // (a new value, an error, or invalidation of a plain provider), the dependent
    // is invalidated. Call it from the dependent's compute function.
    void dependOn(const ProviderBase& dependent, Cell& dependency) {
        auto key = std::make_pair(&dependent, static_cast<const void*>(&dependency));
        if (!dependencies_.insert(key).second) {
            return;
        }
        connect(&dependency, &Cell::changed, this, [this, &dependent] { invalidate(dependent); });
    }

    // Marks `dependent` as built on the plain provider `dependency`: when the
    // dependency's instance is replaced (invalidated or overridden), the dependent is
    // invalidated too, so its next read builds it on the new instance. Call it from
    // the dependent's create or compute function.
    void dependOn(const ProviderBase& dependent, const ProviderBase& dependency) {
        plainDependents_[&dependency].insert(&dependent);
    }

    // Recomputes an asynchronous provider (keeping its previous data meanwhile), or
    // drops a plain provider's instance so that it is created afresh on next read.
    void invalidate(const ProviderBase& provider) {
        if (auto recompute = recomputers_.find(&provider); recompute != recomputers_.end()) {
            recompute->second();
            return;
        }
        if (overrides_.find(&provider) == overrides_.end()) {
            dropInstance(provider);
        }
    }

    // Tests: use this instance instead of the provider's own.
    template <typename T>
    void overrideProvider(const Provider<T>& provider, std::shared_ptr<T> instance) {
        overrides_[&provider] = instance;
        dropInstance(provider);
    }

    template <typename T>
    void overrideProvider(const StateProvider<T>& provider, T value) {
        overrides_[&provider] = std::make_shared<StateCell<T>>(std::move(value));
        instances_.erase(&provider);
    }

private:
    void dropInstance(const ProviderBase& provider) {
        if (instances_.erase(&provider) == 0) {
            return;
        }
        if (auto found = plainDependents_.find(&provider); found != plainDependents_.end()) {
            const std::unordered_set<const ProviderBase*> dependents = std::move(found->second);
            plainDependents_.erase(found);
            for (const ProviderBase* dependent : dependents) {
                invalidate(*dependent);
            }
        }
    }

    template <typename T>
    void startCompute(const AsyncProvider<T>& provider) {
        auto cell = std::static_pointer_cast<AsyncCell<T>>(instances_.at(&provider));
        const int generation = ++generations_[&provider];
        cell->setLoading();
        // Not awaited: the task ends by itself and reports into the cell, unless a
        // newer computation has started meanwhile.
        computeInto(QPointer<Container>(this), &provider, QPointer<AsyncCell<T>>(cell.get()), generation);
    }

    template <typename T>
    static QCoro::Task<> computeInto(QPointer<Container> self, const AsyncProvider<T>* provider,
                                     QPointer<AsyncCell<T>> cell, int generation) {
        std::optional<T> value;
        QString error;
        try {
            value = co_await provider->compute(*self);
        } catch (const std::exception& failure) {
            error = describeError(failure);
        }
        if (!self || !cell || self->generations_[provider] != generation) {
            co_return;
        }
        if (value) {
            cell->setValue(std::move(*value));
        } else {
            cell->setError(error);
        }
    }

    std::unordered_map<const void*, std::shared_ptr<void>> instances_;
    std::unordered_map<const void*, std::shared_ptr<void>> overrides_;
    std::unordered_map<const void*, std::function<void()>> recomputers_;
    std::unordered_map<const void*, int> generations_;
    std::unordered_map<const void*, std::unordered_set<const ProviderBase*>> plainDependents_;
    struct PairHash {
        size_t operator()(const std::pair<const void*, const void*>& p) const {
            return std::hash<const void*>()(p.first) ^ (std::hash<const void*>()(p.second) << 1);
        }
    };
    std::unordered_set<std::pair<const void*, const void*>, PairHash> dependencies_;
};

} // namespace zanthe::state
