#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace sd::testing {

// A fresh engine per test with a fixed frame time of 1/60 s and stderr muted.
class EngineTest : public ::testing::Test {
protected:
    EngineTest() { Log::SetStderrEnabled(false); }
    ~EngineTest() override { Log::SetStderrEnabled(true); }

    Scene& MakeScene() { return engine.CreateScene("Test"); }
    void Step(float seconds) { engine.StepSeconds(seconds); }

    LogCapture log;
    std::vector<std::string> journal;  // before the engine: its teardown still writes here
    Engine engine;
};

// Records lifecycle calls into a shared journal.
class Recorder : public Component {
    SD_COMPONENT(Recorder)
public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "r";

    void Note(const std::string& what) {
        if (journal) journal->push_back(label + ":" + what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnUpdate() override { Note("update"); }
    void OnLateUpdate() override { Note("late"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
};

}  // namespace sd::testing
