// Events and their scoped connections.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "platform/event.h"

using engine::Event;
using engine::ScopedConnection;

// Each test connects counting callbacks to an event, invokes it, and reads the counters together
// with the event's size. The connection object owns the listener's registration: when it is
// destroyed, reassigned or disconnected, the listener leaves the event. The cases cover scope
// exit, moves, either side dying first, removal in the middle of a call, and copying the event.
TEST(ScopedConnection, TheCallbackGoesWithItsConnection) {
    Event event;
    int calls = 0;
    {
        ScopedConnection connection = event.Connect([&] { ++calls; });
        event.Invoke();
        EXPECT_TRUE(connection.connected());
    }
    event.Invoke();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(event.empty());
}

TEST(ScopedConnection, MovesCarryTheCallbackAndAssigningEndsTheOldOne) {
    Event event;
    int first = 0, second = 0;
    ScopedConnection a = event.Connect([&] { ++first; });
    ScopedConnection b = std::move(a);
    event.Invoke();
    // Assigning drops the first callback, which had moved into b, so the next Invoke raises only
    // second and both counters end at 1.
    b = event.Connect([&] { ++second; });
    event.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(event.size(), 1u);
    b.Disconnect();
    EXPECT_TRUE(event.empty());
    EXPECT_FALSE(b.connected());
}

TEST(ScopedConnection, OutlivingItsEventIsHarmless) {
    ScopedConnection connection;
    {
        Event event;
        connection = event.Connect([] {});
    }
    EXPECT_FALSE(connection.connected());
    // Disconnecting must not touch the event, which is already destroyed here.
    connection.Disconnect();
}

TEST(ScopedConnection, AListenerMayEndItsOwnConnectionWhileCalled) {
    Event event;
    std::optional<ScopedConnection> self;
    int later = 0;
    // The optional lets the callback name its own connection before that exists, and destroy it
    // from inside the call.
    self = event.Connect([&] { self.reset(); });
    ScopedConnection other = event.Connect([&] { ++later; });
    // The first call runs both listeners although one removes itself midway; the second runs only
    // the other, so later reaches 2.
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(later, 2);
    EXPECT_EQ(event.size(), 1u);
}

TEST(ScopedConnection, ACopiedEventKeepsItsListenersButNotTheConnections) {
    Event event;
    int calls = 0;
    std::unique_ptr<Event> copy;
    {
        ScopedConnection connection = event.Connect([&] { ++calls; });
        copy = std::make_unique<Event>(event);
    }
    copy->Invoke();
    event.Invoke();
    EXPECT_EQ(calls, 1) << "the copy's listener stays; the original's went with the connection";
}
