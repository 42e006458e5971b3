// The asynchronous task library: the main apartment runs posted tasks on
// the GUI thread in order, continuations follow their futures, and the host
// may have no main apartment.
#include "mralite/kasynccontrol.h"

#include "kyextestutil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>

TEST(AsyncApartment, mainTasksRunLaterInOrderAndContinuationsFollow)
{
    kasync::Apartment *main = kasync::mainApartment();
    ASSERT_TRUE(main);
    QStringList order;
    auto future = kasync::post(main, [&] {
        order << "task";
        return 7;
    });
    kasync::post(main, [&] {
        order << "second";
        return 0;
    });
    future.then(main, [&](const int &value) {
        order << QStringLiteral("then %1").arg(value);
        EXPECT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread());
    });
    EXPECT_TRUE(order.isEmpty());
    ASSERT_TRUE(kyextest::waitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, (QStringList{"task", "second", "then 7"}));
    EXPECT_EQ(kasync::control::postedCount(), 3);
}

TEST(AsyncApartment, theHostMayHaveNoMainApartment)
{
    kasync::control::setMainApartmentAvailable(false);
    EXPECT_EQ(kasync::mainApartment(), nullptr);
    EXPECT_TRUE(kasync::currentApartment()); // the GUI thread runs an event loop
    std::atomic<bool> elsewhere{false};
    kasync::post(kasync::defaultMultiThreadedApartment(), [&] {
        elsewhere = QThread::currentThread() != QCoreApplication::instance()->thread();
        return true;
    });
    EXPECT_TRUE(kyextest::waitFor([&] { return elsewhere.load(); }));
    kasync::control::reset();
    EXPECT_TRUE(kasync::mainApartment());
}
