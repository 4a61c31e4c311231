/*
 * Exercises the state container's three provider kinds. Provider builds one shared instance per
 * container; AsyncProvider runs a coroutine into an AsyncCell that keeps its last value while
 * reloading; StateProvider holds a settable value. Providers register dependencies with dependOn,
 * so invalidating one reruns or rebuilds its dependents. overrideProvider puts a given instance or
 * value in place of the factory. The global counters count factory runs and are reset by the tests
 * that check them.
 */
#include "core/state/container.h"
#include "support/await.h"

#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace zanthe::state;

namespace {

struct Counter {
    int value = 0;
};

// Counts counterProvider factory runs across the whole test binary; tests reset it before checking
// it.
int created = 0;
const Provider<Counter> counterProvider{{"counterProvider"}, [](Container&) {
                                            ++created;
                                            return std::make_shared<Counter>();
                                        }};

int computations = 0;
// Reads the counter when a run starts, then waits 5 ms so the run stays loading long enough to be
// invalidated. A negative base throws; otherwise the result is base + 42, so 0 gives 42 and 5
// gives 47.
const AsyncProvider<int> answerProvider{{"answerProvider"}, [](Container& c) -> QCoro::Task<int> {
                                            ++computations;
                                            const int base = c.read(counterProvider).value;
                                            QTimer timer;
                                            timer.start(5);
                                            co_await timer;
                                            if (base < 0) {
                                                throw zanthe::UserError(QStringLiteral("坏了"));
                                            }
                                            co_return base + 42;
                                        }};

const AsyncProvider<int> doubledProvider{{"doubledProvider"}, [](Container& c) -> QCoro::Task<int> {
                                             // Registers the answer as a dependency, so
                                             // invalidating answerProvider reruns this provider;
                                             // the result is twice the answer, e.g. 2 × 42 = 84.
                                             c.dependOn(doubledProvider, c.watch(answerProvider));
                                             co_return 2 * co_await c.future(answerProvider);
                                         }};

struct Holder {
    std::shared_ptr<Counter> counter;
};
const Provider<Holder> holderProvider{{"holderProvider"}, [](Container& c) {
                                          // Declaring the counter as a dependency is what lets an
                                          // override of the counter rebuild the holder.
                                          c.dependOn(holderProvider, counterProvider);
                                          return std::make_shared<Holder>(Holder{c.instance(counterProvider)});
                                      }};

const StateProvider<bool> flagProvider{{"flagProvider"}, [](Container&) { return true; }};

} // namespace

TEST(Container, CreatesAPlainInstanceOnceOnFirstRead) {
    Container container;
    created = 0;
    EXPECT_EQ(created, 0);
    // read returns the one shared instance, so a write through it is seen by the next read, and
    // the factory runs once.
    container.read(counterProvider).value = 7;
    EXPECT_EQ(container.read(counterProvider).value, 7);
    EXPECT_EQ(created, 1);
}

TEST(Container, AsyncValueLoadsAndKeepsPreviousDataWhileRecomputing) {
    Container container;
    // Watching starts the computation; the cell is loading with no value until the timer fires.
    AsyncCell<int>& cell = container.watch(answerProvider);
    EXPECT_TRUE(cell.isLoading());
    EXPECT_FALSE(cell.hasValue());
    EXPECT_EQ(zanthe::testing::await(container.future(answerProvider)), 42);

    container.read(counterProvider).value = 1;
    // After the counter becomes 1 the cell is loading again but keeps 42 until the rerun gives 43.
    container.invalidate(answerProvider);
    EXPECT_TRUE(cell.isLoading());
    EXPECT_EQ(cell.value(), 42);
    EXPECT_EQ(zanthe::testing::await(container.future(answerProvider)), 43);
    EXPECT_FALSE(cell.isLoading());
}

TEST(Container, ErrorsAreKeptAsTextAndFutureRethrows) {
    Container container;
    container.read(counterProvider).value = -100;
    // future rethrows the UserError, and the cell keeps its message as text.
    EXPECT_THROW(zanthe::testing::await(container.future(answerProvider)), zanthe::UserError);
    EXPECT_EQ(container.watch(answerProvider).error(), QStringLiteral("坏了"));
}

TEST(Container, OnlyTheNewestComputationReports) {
    Container container;
    computations = 0;
    container.watch(answerProvider);
    container.read(counterProvider).value = 5;
    // Watching started a run with base 0; this second run sees base 5. Both runs count, but only
    // the newer result, 5 + 42 = 47, is reported.
    container.invalidate(answerProvider);
    EXPECT_EQ(zanthe::testing::await(container.future(answerProvider)), 47);
    EXPECT_EQ(computations, 2);
}

TEST(Container, DerivedProvidersFollowTheirDependency) {
    Container container;
    EXPECT_EQ(zanthe::testing::await(container.future(doubledProvider)), 84);
    int notified = 0;
    QObject::connect(&container.watch(doubledProvider), &Cell::changed, [&] { ++notified; });
    // A counter of 8 gives an answer of 50, so the dependent reruns to 100 and emits changed.
    container.read(counterProvider).value = 8;
    container.invalidate(answerProvider);
    EXPECT_TRUE(QTest::qWaitFor([&] { return container.watch(doubledProvider).value() == 100; }, 5000));
    EXPECT_GT(notified, 0);
}

TEST(Container, OverridesReplaceInstancesAndState) {
    Container container;
    auto fake = std::make_shared<Counter>();
    fake->value = 99;
    container.overrideProvider(counterProvider, fake);
    // Overriding a StateProvider replaces its initial value, and set still works on it afterwards.
    container.overrideProvider(flagProvider, false);
    EXPECT_EQ(&container.read(counterProvider), fake.get());
    EXPECT_FALSE(container.state(flagProvider).value());
    container.state(flagProvider).set(true);
    EXPECT_TRUE(container.state(flagProvider).value());
}

TEST(Container, PlainProvidersAreRebuiltOnAReplacedDependency) {
    Container container;
    Holder* first = &container.read(holderProvider);
    EXPECT_EQ(&container.read(holderProvider), first);

    auto fake = std::make_shared<Counter>();
    // Overriding the dependency rebuilds the holder around the given instance.
    container.overrideProvider(counterProvider, fake);
    EXPECT_EQ(container.read(holderProvider).counter, fake);

    // Invalidating an overridden dependency changes nothing; the dependent's own
    // invalidation rebuilds it on the same dependency.
    Holder* second = &container.read(holderProvider);
    container.invalidate(counterProvider);
    EXPECT_EQ(&container.read(holderProvider), second);
    container.invalidate(holderProvider);
    EXPECT_EQ(container.read(holderProvider).counter, fake);
}
