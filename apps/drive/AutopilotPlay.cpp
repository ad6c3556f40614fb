/*
 * Plays one level by stepping frames until a result screen shows, the level cannot go on or the
 * game clock passes the limit. Listeners on the game manager note when completion or failure
 * happens, while the frame loop waits for the matching screen, so the reported time is that of the
 * event and not of the screen. The result is formatted separately as a short line. A scoped log
 * filter replaces the stderr log while it exists and puts the former setting back.
 */
#include "drive/AutopilotPlay.h"

#include <cstdio>
#include <optional>

#include "platform/core/Log.h"
#include "platform/input/PlayerVehicleInput.h"

#include "gameplay/Autopilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerSpawn.h"
#include "scenes/BuildList.h"

namespace sd::drive {

namespace {

bool Shown(const Ref<Entity>& screen) { return screen && screen->ActiveSelf(); }

// Counted collisions: the game manager holds the number of the next one, and the hit at the
// limit fails the level without being added.
int CountedCollisions(const GameManager& manager) {
    // With a stored count of 3, a level still running gives 2, and a failed one gives 3, because
    // the hit that failed it was not added.
    return manager.CollisionCount - 1 + (manager.IsLevelFailed ? 1 : 0);
}

}  // namespace

LevelOutcome PlayLevelWithAutopilot(Engine& engine, const std::function<bool()>& stepFrame,
                                    double timeLimit) {
    LevelOutcome out;
    // A load asked for in this frame happens at its end.
    for (int i = 0; i < 4 && engine.ActiveSceneIndex() != kLevelScene; ++i)
        if (!stepFrame()) break;
    if (engine.ActiveSceneIndex() != kLevelScene) {
        out.kind = LevelOutcome::Kind::NotBuilt;
        out.error = "the level scene did not load";
        return out;
    }
    Scene* scene = engine.ActiveScene();
    GameManager* manager = engine.FindFirst<GameManager>();
    PlayerSpawn* spawn = engine.FindFirst<PlayerSpawn>();
    if (!manager || !spawn) {
        out.kind = LevelOutcome::Kind::NotBuilt;
        out.error = "the level scene has no game manager or player spawn";
        return out;
    }
    // Each step may destroy the scene's objects, so the loop asks these references again after
    // every frame and does not reuse the raw pointers.
    Ref<GameManager> managerRef = manager;
    Ref<PlayerSpawn> spawnRef = spawn;
    // The autopilot is the one driver: the player's controls would overwrite its input.
    for (PlayerVehicleInput* player : engine.FindAll<PlayerVehicleInput>())
        player->SetEnabled(false);
    scene->CreateEntity("Autopilot").AddComponent<Autopilot>();

    const double start = engine.GameTime();
    std::optional<double> completedAt, failedAt;
    // Only the first event sets the time, so a repeated one cannot move the result.
    const ListenerId completedId = manager->OnLevelCompleted.AddListener([&] {
        if (!completedAt) completedAt = engine.GameTime();
    });
    const ListenerId failedId = manager->OnLevelFailed.AddListener([&] {
        if (!failedAt) failedAt = engine.GameTime();
    });

    while (true) {
        if (!stepFrame()) {
            out.kind = LevelOutcome::Kind::TimedOut;
            out.error = "the game was closed";
            break;
        }
        GameManager* m = managerRef.Get();
        PlayerSpawn* s = spawnRef.Get();
        if (!m || !s) {
            out.kind = LevelOutcome::Kind::NotBuilt;
            out.error = "the level scene was left before the level ended";
            return out;
        }
        // A build error is checked before the results, so a level that was not fully built is
        // reported with its reason and not as played.
        if (!s->buildError.empty()) {
            out.kind = LevelOutcome::Kind::NotBuilt;
            out.error = s->buildError;
            break;
        }
        // Copied every frame, so the latest numbers are already in the outcome if the manager is
        // gone after a later step.
        out.collisions = CountedCollisions(*m);
        out.limit = m->MaxCollisionCount;
        // Event, flag and screen must all agree. With a start at 10.0 s, a failure at 52.5 s and
        // the screen up at 54 s, the level took 42.5 s.
        if (failedAt && m->IsLevelFailed && Shown(m->LevelFailedUi)) {
            out.kind = LevelOutcome::Kind::Failed;
            out.seconds = *failedAt - start;
            break;
        }
        if (completedAt && m->IsLevelPassed && Shown(m->GameOverUi)) {
            out.kind = LevelOutcome::Kind::Completed;
            out.seconds = *completedAt - start;
            break;
        }
        // Tested after both results, so a level whose screen appears in the very frame that passes
        // the limit still counts by its result.
        if (engine.GameTime() - start > timeLimit) {
            out.kind = LevelOutcome::Kind::TimedOut;
            out.seconds = engine.GameTime() - start;
            out.error = "the autopilot did not reach the finish in " +
                        std::to_string(int(timeLimit)) + " s";
            break;
        }
    }
    if (GameManager* m = managerRef.Get()) {
        out.collisions = CountedCollisions(*m);
        out.limit = m->MaxCollisionCount;
        // The listeners point into this call's frame: the scene may live on after it.
        m->OnLevelCompleted.RemoveListener(completedId);
        m->OnLevelFailed.RemoveListener(failedId);
    }
    return out;
}

std::string OutcomeLine(const LevelOutcome& outcome) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", outcome.seconds);
    // Kinds other than Completed all read "failed" here, and the error text is left out.
    return std::string(outcome.kind == LevelOutcome::Kind::Completed ? "completed" : "failed") +
           " collisions=" + std::to_string(outcome.collisions) + " seconds=" + seconds;
}

}  // namespace sd::drive

namespace sd::drive {

// The old setting is saved before stderr logging is turned off, and the sink then prints what is
// neither Info nor Debug.
QuietLog::QuietLog() : wasEnabled_(Log::StderrEnabled()) {
    Log::SetStderrEnabled(false);
    sink_ = Log::AddSink([](const LogLine& line) {
        if (line.level == LogLevel::Info || line.level == LogLevel::Debug) return;
        std::fprintf(stderr, "[%s] %s\n", ToString(line.level), line.text.c_str());
    });
}

// The sink goes first, so no line can be printed by both it and the restored stderr log.
QuietLog::~QuietLog() {
    Log::RemoveSink(sink_);
    Log::SetStderrEnabled(wasEnabled_);
}

}  // namespace sd::drive
