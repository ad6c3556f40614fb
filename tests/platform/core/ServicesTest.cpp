/*
 * Checks how an engine hands out services: one object per type, made on the first Service call,
 * held by that engine alone and destroyed with it. Destructors write to a global journal, because
 * the order of teardown can only be read once the engine is gone.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sd {
namespace {

std::vector<std::string> g_journal;

struct Counter {
    int value = 0;
};

// Made from the engine, asks for another service while made, and notes its end.
struct Dependent {
    explicit Dependent(Engine& e) : engine(&e), counter(&e.Service<Counter>()) {}
    ~Dependent() { g_journal.push_back("dependent:" + std::to_string(counter->value)); }
    Engine* engine;
    Counter* counter;  // made first, so still alive in our destructor
};

// Made through Service like a plain struct, but as an EngineSystem it is also called in every
// frame.
struct Ticker : EngineSystem {
    ~Ticker() override { g_journal.push_back("ticker"); }
    void OnFrameEnd() override { ++frames; }
    int frames = 0;
};

TEST(Services, MadeOnceOnFirstUseAndFoundAfterwards) {
    Engine engine;
    EXPECT_EQ(engine.FindService<Counter>(), nullptr);
    Counter& c = engine.Service<Counter>();
    c.value = 7;
    EXPECT_EQ(&engine.Service<Counter>(), &c);
    EXPECT_EQ(engine.FindService<Counter>(), &c);
    // A second object of the same type is refused, and the next line shows that the first keeps
    // its value.
    EXPECT_THROW(engine.AddService(std::make_unique<Counter>()), std::logic_error);
    EXPECT_EQ(engine.Service<Counter>().value, 7);
}

TEST(Services, EachEngineHasItsOwn) {
    Engine first;
    first.Service<Counter>().value = 1;
    {
        Engine second;
        // FindService only looks and makes nothing, so null here proves that the first engine's
        // Counter is not shared.
        EXPECT_EQ(second.FindService<Counter>(), nullptr);
        second.Service<Counter>().value = 2;
        EXPECT_EQ(first.Service<Counter>().value, 1);
    }
    EXPECT_EQ(first.Service<Counter>().value, 1);
}

TEST(Services, SystemsRunInTheFrameAndAllEndNewestFirst) {
    g_journal.clear();
    {
        Engine engine;
        Dependent& d = engine.Service<Dependent>();  // makes Counter before itself
        EXPECT_EQ(d.engine, &engine);
        d.counter->value = 3;
        Ticker& t = engine.Service<Ticker>();
        engine.StepFrames(2);
        EXPECT_EQ(t.frames, 2);
    }
    // Ticker was made last and goes first. Dependent then still reads 3 from Counter, which was
    // finished before it and so outlives it.
    EXPECT_EQ(g_journal, (std::vector<std::string>{"ticker", "dependent:3"}));
}

}  // namespace
}  // namespace sd
