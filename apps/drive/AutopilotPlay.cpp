/*
 * Plays the active level scene to its end with a chosen driver and reports how it went. PlayLevel
 * does the work and the two shorter entry points only fill in its arguments: it waits for the
 * level scene, installs the driver, then steps frames until an end screen, an error or a time
 * limit stops the loop. Listeners on the game manager note when the level was passed or failed,
 * and the outcome is filled from the manager, the player's car and the run recorder before it is
 * returned. The outcome can then be turned into printable lines, and a scoped object keeps
 * information logging off stderr meanwhile.
 */
#include "drive/AutopilotPlay.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/core/Log.h"
#include "platform/input/PlayerVehicleInput.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistry.h"

#include "gameplay/Autopilot.h"
#include "gameplay/GameManager.h"
#include "gameplay/PlayerSpawn.h"
#include "gameplay/RunRecorder.h"
#include "scenes/BuildList.h"

namespace sd::drive {

namespace {

// The null test comes first, so a screen that is unset or already gone counts as not shown.
bool Shown(const Ref<Entity>& screen) { return screen && screen->ActiveSelf(); }

constexpr uint32_t kReplayRunOut = 600;  // physics steps (10 s) after a log's last input

// Counted collisions: the game manager holds the number of the next one, and the hit at the
// limit fails the level without being added.
int CountedCollisions(const GameManager& manager) {
    // With CollisionCount at 3, two hits have been counted while the level runs; if the third hit
    // fails it, the count stays at 3 and the flag adds one, giving 3.
    return manager.CollisionCount - 1 + (manager.IsLevelFailed ? 1 : 0);
}

}  // namespace

LevelOutcome PlayLevelWithAutopilot(Engine& engine, const std::function<bool()>& stepFrame,
                                    double timeLimit) {
    return PlayLevel(engine, stepFrame, LevelDriver::Autopilot, timeLimit);
}

LevelOutcome PlayLevelAsDriver(Engine& engine, const std::function<bool()>& stepFrame,
                               const DriverProfile& profile, double timeLimit) {
    return PlayLevel(engine, stepFrame, LevelDriver::Autopilot, timeLimit, profile);
}

LevelOutcome PlayLevel(Engine& engine, const std::function<bool()>& stepFrame, LevelDriver driver,
                       double timeLimit, const DriverProfile& profile) {
    // The default kind is Failed, so each way out below sets its own kind before leaving.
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
    // Any frame may leave the scene and destroy these objects, so after stepping the code asks the
    // Refs again and doesn't use the raw pointers.
    Ref<GameManager> managerRef = manager;
    Ref<PlayerSpawn> spawnRef = spawn;
    RunRecorder* recorder = engine.FindFirst<RunRecorder>();
    Ref<RunRecorder> recorderRef = recorder;
    // A replay needs a recorder that accepted the log. When the recorder left a mismatch message,
    // that text becomes the error, otherwise a general one does.
    if (driver == LevelDriver::Replay && (!recorder || !recorder->replaying)) {
        out.kind = LevelOutcome::Kind::NotBuilt;
        out.error = recorder && !recorder->mismatch.empty() ? recorder->mismatch
                                                            : "the level scene has no replay";
        return out;
    }
    // The player's controls would overwrite the driver's input.
    for (PlayerVehicleInput* player : engine.FindAll<PlayerVehicleInput>())
        player->SetEnabled(false);
    if (driver == LevelDriver::Autopilot)
        scene->CreateEntity("Autopilot").AddComponent<Autopilot>().profile = profile;

    // Seconds count from the scene's build, the one moment a recording and its replay share.
    const double start = recorder ? recorder->startTime : engine.GameTime();
    // Only the first event of each kind is kept. The loop waits for the end screen, but the
    // seconds come from the event: passed at 42.10 with the screen up at 44.00 reports 42.10.
    std::optional<double> completedAt, failedAt;
    const ListenerId completedId = manager->OnLevelCompleted.AddListener([&] {
        if (!completedAt) completedAt = engine.GameTime();
    });
    const ListenerId failedId = manager->OnLevelFailed.AddListener([&] {
        if (!failedAt) failedAt = engine.GameTime();
    });

    // The time limit is tested last, so a level whose end screen shows in the frame that crosses
    // the limit still counts as completed or failed.
    while (true) {
        // A closed game shares the kind TimedOut with the real time limits; the error text tells
        // them apart, and seconds stays 0.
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
        if (!s->buildError.empty()) {
            out.kind = LevelOutcome::Kind::NotBuilt;
            out.error = s->buildError;
            break;
        }
        out.collisions = CountedCollisions(*m);
        out.limit = m->MaxCollisionCount;
        // The event, the manager's flag and the visible screen must all agree before the run ends;
        // failure is looked at before completion.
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
        // A log that stops before the level ends (a player who left mid-level): once its car
        // has stood without input a while, the replay is over.
        if (driver == LevelDriver::Replay) {
            RunRecorder* r = recorderRef.Get();
            // For a log of 3630 steps the replay ends once step passes 4230, and the message says
            // 60 s, the fraction being dropped.
            if (r && r->step > r->log.Steps() + kReplayRunOut) {
                out.kind = LevelOutcome::Kind::TimedOut;
                out.seconds = engine.GameTime() - start;
                out.error = "the run's inputs end at " +
                            std::to_string(static_cast<int>(r->log.Steps() / 60)) +
                            " s, before the level did";
                break;
            }
        }
        if (engine.GameTime() - start > timeLimit) {
            out.kind = LevelOutcome::Kind::TimedOut;
            out.seconds = engine.GameTime() - start;
            out.error = "the autopilot did not reach the finish in " +
                        std::to_string(int(timeLimit)) + " s";
            break;
        }
    }
    // A closed game or a build error breaks out before that frame's counts are read, so they are
    // read once more here.
    if (GameManager* m = managerRef.Get()) {
        out.collisions = CountedCollisions(*m);
        out.limit = m->MaxCollisionCount;
        // The listeners point into this call's frame: the scene may live on after it.
        m->OnLevelCompleted.RemoveListener(completedId);
        m->OnLevelFailed.RemoveListener(failedId);
    }
    // Without an active player car hasPose stays false, and position and rotation mean nothing.
    if (VehicleController* car = VehicleRegistry::ActivePlayerVehicle(engine)) {
        out.hasPose = true;
        out.position = car->GetTransform().Position();
        out.rotation = car->GetTransform().Rotation();
    }
    // The log is copied, so the outcome stays usable after the scene and its recorder are gone.
    if (RunRecorder* r = recorderRef.Get()) {
        out.hits = r->hits;
        out.log = std::make_shared<InputLog>(r->log);
        // OutcomeLine knows only two words, so a run that timed out or was not built gets no
        // result in its log.
        if (out.kind == LevelOutcome::Kind::Completed || out.kind == LevelOutcome::Kind::Failed)
            out.log->result = OutcomeLine(out);
        out.log->hasPose = out.hasPose;
        out.log->position = out.position;
        out.log->rotation = out.rotation;
    }
    return out;
}

// Every kind but Completed reads "failed", a timeout too; callers that must tell them apart look
// at kind.
std::string OutcomeLine(const LevelOutcome& outcome) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", outcome.seconds);
    return std::string(outcome.kind == LevelOutcome::Kind::Completed ? "completed" : "failed") +
           " collisions=" + std::to_string(outcome.collisions) + " seconds=" + seconds;
}

std::vector<std::string> ExplainLines(const LevelOutcome& outcome) {
    std::vector<std::string> lines;
    for (const LevelHit& h : outcome.hits) {
        char buf[160];
        // snprintf cuts a long kind to fit the buffer; the limit note is added to the string
        // afterwards and is never cut.
        std::snprintf(buf, sizeof buf, "hit %d at %.2f s, %.0f km/h: %s", h.number, h.seconds,
                      static_cast<double>(h.speedKmh), h.kind.c_str());
        std::string line = buf;
        // With a limit of 3, hit 3 of a failed run gets the note; a completed run gets none.
        if (outcome.kind == LevelOutcome::Kind::Failed && h.number >= outcome.limit)
            line += " (the limit: the level failed)";
        lines.push_back(line);
    }
    return lines;
}

}  // namespace sd::drive

namespace sd::drive {

// The earlier setting is saved before stderr logging is turned off, so that the destructor can put
// back what it found, even if that was off.
QuietLog::QuietLog() : wasEnabled_(Log::StderrEnabled()) {
    Log::SetStderrEnabled(false);
    sink_ = Log::AddSink([](const LogLine& line) {
        if (line.level == LogLevel::Info || line.level == LogLevel::Debug) return;
        std::fprintf(stderr, "[%s] %s\n", ToString(line.level), line.text.c_str());
    });
}

QuietLog::~QuietLog() {
    // The sink goes first: with both active, a warning would be printed twice.
    Log::RemoveSink(sink_);
    Log::SetStderrEnabled(wasEnabled_);
}

}  // namespace sd::drive
