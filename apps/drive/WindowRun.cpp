#include "drive/WindowRun.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include <SDL2/SDL.h>

#include "platform/app/AppServices.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePace.h"
#include "platform/core/FrameTimes.h"
#include "platform/core/Log.h"
#include "platform/input/WindowInput.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/QualityPresets.h"
#include "platform/ui/UiOverlay.h"
#include "platform/window/ScreenshotPath.h"
#include "platform/window/Window.h"

#include "drive/GameIcon.h"
#include "gameplay/PlayerSpawn.h"
#include "playthrough/PlayerTap.h"
#include "scenes/BuildList.h"
#include "scenes/LoadingScreen.h"
#include "scenes/QualityChoice.h"
#include "scenes/Theme.h"

namespace sd::drive {
namespace {

constexpr double kMaxFrameSeconds = 0.1;  // a stall (a drag, a breakpoint) is one slow frame
constexpr double kLoadStepMs = 12;        // of a frame, for loading work
constexpr int kMaxFramesPerStep = 3;      // fixed frames caught up per drawn one, at 1x
constexpr int kMaxFastFrames = 900;       // undrawn frames stepped at once, per call

constexpr long long kFirstTap = 60;   // frames: the first screen and its popups are up
constexpr long long kTapFrames = 20;  // a screen's fade-in is done well before the next tap

double Seconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

bool IsLoading(Engine& engine) {
    // The loading screen, over the menu and then over the level's first frames.
    if (engine.FindFirst<LoadingScreen>()) return true;
    if (engine.ActiveSceneIndex() != kLevelScene) return false;
    const PlayerSpawn* spawn = engine.FindFirst<PlayerSpawn>();
    return spawn && !spawn->playerCar && spawn->buildError.empty();
}

}  // namespace

std::string WindowSession::FrameReport(const std::string& scene) const {
    // The first second is start-up (shaders compiled, textures uploaded), not play.
    std::vector<double> main;
    std::vector<std::string> order;
    std::vector<std::vector<double>> perScene;
    for (const FrameSample& f : samples_) {
        if (scene.empty() ? f.runSeconds >= 1 : (f.scene == scene && f.sceneSeconds >= 1))
            main.push_back(f.ms);
        auto at = std::find(order.begin(), order.end(), f.scene);
        if (at == order.end()) {
            order.push_back(f.scene);
            perScene.emplace_back();
            at = order.end() - 1;
        }
        perScene[static_cast<size_t>(at - order.begin())].push_back(f.ms);
    }
    std::string out =
        FrameSummaryText(SummariseFrames(main)) + " quality=" + renderer_->settings.quality + "\n";
    for (size_t i = 0; i < order.size(); ++i)
        out += "scene=" + order[i] + " " + FrameSummaryText(SummariseFrames(perScene[i])) + "\n";
    std::vector<double> loading;
    double loadingMs = 0;
    for (const FrameSample& f : samples_) {
        if (!f.loading) continue;
        loading.push_back(f.ms);
        loadingMs += f.ms;
    }
    if (!loading.empty()) {
        char total[48];
        std::snprintf(total, sizeof total, " total_ms=%.0f", loadingMs);
        out += "loading " + FrameSummaryText(SummariseFrames(loading)) + total + "\n";
    }
    return out;
}

WindowSession::WindowSession(Engine& engine) : engine_(engine) {}

void WindowSession::KeepPlayedTime() {
    constexpr size_t kFewestFrames = 120;  // two seconds of play: fewer say little
    const std::optional<QualityPreset> preset = FindQualityPreset(playedQuality_);
    if (played_.size() >= kFewestFrames && preset) {
        const auto middle = played_.begin() + static_cast<std::ptrdiff_t>(played_.size() / 2);
        std::nth_element(played_.begin(), middle, played_.end());
        try {
            QualityChoice::StorePlayedTime(*preset, *middle);
        } catch (const std::exception& e) {  // also called on the way out: never a throw
            Log::Warning(std::string("frame time not kept: ") + e.what());
        }
    }
    played_.clear();
}

std::unique_ptr<WindowSession> WindowSession::Open(Engine& engine) {
    Engine::CurrentScope scope(engine);
    std::unique_ptr<WindowSession> s(new WindowSession(engine));
    try {
        s->window_ = std::make_unique<Window>();
    } catch (const WindowError& e) {
        std::fprintf(stderr, "drive: %s\n", e.what());
        return nullptr;
    }
    s->renderer_ = std::make_unique<GlRenderer>(*s->window_);
    s->interface_ = std::make_unique<UiOverlay>(*s->renderer_, Theme::InterfaceStyle());
    GlRenderer* renderer = s->renderer_.get();
    s->window_->AddEventHandler([renderer](const SDL_Event& e) {
        if (e.type != SDL_KEYDOWN || e.key.repeat || e.key.keysym.sym != SDLK_F12) return false;
        renderer->RequestScreenshot(NewScreenshotPath(std::time(nullptr)).string());
        return true;
    });
    s->input_ = InstallWindowInput(*s->window_);
    // Loading work (the level data read ahead in the menu) takes a share of each frame here.
    SetLoadStepBudgetMs(kLoadStepMs);
    s->last_ = std::chrono::steady_clock::now();
    return s;
}

WindowSession::~WindowSession() {
    // Everything before the window, which takes SDL down; all while their engine is current.
    Engine::CurrentScope scope(engine_);
    KeepPlayedTime();
    input_.reset();
    if (audioOpened_) AudioSystem::CloseDevice();
    interface_.reset();
    renderer_.reset();
    window_.reset();
}

bool WindowSession::Step(bool fixedTime) {
    // The icon once the first frame is on screen: decoding it is start-up time.
    if (framesDrawn_ && !iconSet_) {
        iconSet_ = true;
        SetGameIcon(window_->Native());
    }
    // Sound only where a player listens, opened once the first frame is on screen (and said
    // so) so that a slow or absent device does not hold up the menu.
    if (!fixedTime && framesDrawn_ && !audioOpened_) {
        audioOpened_ = true;
        AudioSystem::OpenDevice();
    }
    const auto now = std::chrono::steady_clock::now();
    const double real = std::min(Seconds(now - last_), kMaxFrameSeconds);
    last_ = now;
    if (samples_.empty()) runStart_ = now;
    const std::string scene = engine_.ActiveSceneName();
    if (samples_.empty() || scene != sceneName_) {
        KeepPlayedTime();
        sceneName_ = scene;
        sceneStart_ = now;
    }
    // The frame's own time leaves out the wait for the display's pace (60 fixed frames a
    // second): a frame report says what a frame costs, not how fast the game is paced.
    std::chrono::steady_clock::duration waited{};
    bool asPlayed = false;  // one frame of play in real time, no replay fast forward
    if (fixedTime) {
        engine_.StepFrame();
    } else {
        // Whole fixed frames only: what the physics and the game's timers see never depends on
        // the display's pace. A machine that falls behind drops the time, as a stall does.
        // Frames the game asked to pass unseen (a replay watched from its last seconds) go at
        // once, a few seconds' worth per call so that the window stays responsive.
        asPlayed = true;
        if (FramePace* pace = engine_.FindService<FramePace>(); pace && pace->fastFrames > 0) {
            asPlayed = false;
            renderer_->drawFrames = false;
            for (int i = 0; i < kMaxFastFrames && pace->fastFrames > 0; ++i) {
                --pace->fastFrames;
                engine_.StepFrame();
            }
            renderer_->drawFrames = true;
            owed_ = 0;
            last_ = std::chrono::steady_clock::now();
        }
        // A call steps at least one frame, waiting for it when the display runs ahead.
        const double frame = engine_.FixedFrameTime();
        const FramePace* pace = engine_.FindService<FramePace>();
        const int speed = std::max(speed_, pace ? pace->speed : 1);
        asPlayed = asPlayed && speed == 1;
        owed_ += real * speed;
        const auto waitStart = std::chrono::steady_clock::now();
        while (owed_ + 1e-6 < frame) {
            SDL_Delay(1);
            const auto later = std::chrono::steady_clock::now();
            owed_ += std::min(Seconds(later - last_), kMaxFrameSeconds) * speed;
            last_ = later;
        }
        waited = std::chrono::steady_clock::now() - waitStart;
        const int due =
            std::min(static_cast<int>((owed_ + 1e-6) / frame), kMaxFramesPerStep * speed);
        for (int i = 0; i < due; ++i) {
            renderer_->drawFrames = i == due - 1;
            engine_.StepFrame();
        }
        renderer_->drawFrames = true;
        owed_ = std::min(owed_ - due * frame, frame);
    }
    // A loading frame is one the loading screen is drawn in, from the start tap's frame to
    // the last one under the cover; the frame that first shows the level is the level's.
    const bool loading = IsLoading(engine_);
    if (!window_->IsMinimized()) {
        const double ms = Seconds(std::chrono::steady_clock::now() - now - waited) * 1000;
        samples_.push_back(
            {scene, ms, Seconds(now - runStart_), Seconds(now - sceneStart_), loading});
        // The level's own frames, after its first second, at the preset they were drawn with.
        if (asPlayed && scene == kLevelSceneName && !loading && Seconds(now - sceneStart_) >= 1) {
            if (renderer_->settings.quality != playedQuality_) {
                KeepPlayedTime();
                playedQuality_ = renderer_->settings.quality;
            }
            played_.push_back(ms);
        }
    }
    if (!window_->IsMinimized()) framesDrawn_ = true;
    // Nothing is drawn (so no vsync wait) while minimised: do not spin.
    if (window_->IsMinimized()) SDL_Delay(16);
    return !AppServices::QuitRequested();
}

int RunWindowed(Engine& engine, const WindowRunOptions& options) {
    std::unique_ptr<WindowSession> session = WindowSession::Open(engine);
    if (!session) return 1;

    const bool screenshotRun = !options.screenshot.empty();
    // A picture the same on every machine: no measurement choosing another preset.
    if (screenshotRun && !QualityChoice::Forced())
        QualityChoice::ForceForRun(kQualityPresets[kQualityPresetCount - 1]);
    const long long frames =
        options.frames >= 0
            ? options.frames
            : (screenshotRun ? kFirstTap + kTapFrames * static_cast<long long>(options.taps.size())
                             : -1);
    bool screenshotWritten = false;
    std::string screenshotMessage = "no frame was drawn";
    bool firstFrameLogged = false;

    for (long long f = 0; (frames < 0 || f < frames) && !AppServices::QuitRequested(); ++f) {
        if (screenshotRun && f == frames - 1) {
            session->Renderer().RequestScreenshot(options.screenshot,
                                                  [&](bool ok, const std::string& m) {
                                                      screenshotWritten = ok;
                                                      screenshotMessage = m;
                                                  });
        }
        const long long tap = (f - kFirstTap) / kTapFrames;
        if (f >= kFirstTap && (f - kFirstTap) % kTapFrames == 0 &&
            tap < static_cast<long long>(options.taps.size())) {
            const std::string& name = options.taps[static_cast<size_t>(tap)];
            const TapResult result = TapAsPlayer(engine, name);
            if (!result.tapped) Log::Warning("--tap: " + result.message + "; nothing tapped");
        }
        session->Step(screenshotRun);
        if (!firstFrameLogged && !session->GetWindow().IsMinimized()) {
            firstFrameLogged = true;
            Log::Info("first frame drawn " +
                      std::to_string(static_cast<int>(
                          Seconds(std::chrono::steady_clock::now() - options.started) * 1000)) +
                      " ms after start");
        }
    }
    if (options.frameReport) std::fputs(session->FrameReport().c_str(), stdout);
    if (screenshotRun) {
        if (!screenshotWritten) {
            std::fprintf(stderr, "drive: %s\n", screenshotMessage.c_str());
            return 1;
        }
        std::printf("%s\n", screenshotMessage.c_str());
    }
    return 0;
}

}  // namespace sd::drive
