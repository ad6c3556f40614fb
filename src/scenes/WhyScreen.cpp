#include "scenes/WhyScreen.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <tuple>

#include "platform/core/Engine.h"
#include "platform/core/FramePace.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusOnShow.h"
#include "platform/ui/RectLayout.h"

#include "gameplay/PlayerSpawn.h"
#include "gameplay/RunRecorder.h"
#include "scenes/GameData.h"
#include "scenes/Theme.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr std::size_t kMostRouteDots = 300;  // a long route is thinned to this many dots
constexpr float kFrame = 60;                 // physics steps per second

Entity& Layer(Entity& parent, const std::string& name) {
    if (Entity* e = parent.FindChild(name)) {
        // A copy: destroying a child takes it out of the list.
        const std::vector<Transform*> children = e->GetTransform().Children();
        for (Transform* child : children) Engine::Current().DestroyNow(child->GetEntity());
        return *e;
    }
    Entity& e = parent.GetScene()->CreateEntity(name, &parent);
    Stretch(e);
    return e;
}

// Shows the replay badge while the scene replays a run.
class ReplayBadgeView : public Component {
    SD_COMPONENT(ReplayBadgeView)
public:
    void OnUpdate() override {
        const RunRecorder* r = RunRecorder::FindLive();
        const GameManager* m = GameManager::FindLive();
        // Not over the screens that end the level.
        const bool show = r && r->replaying && m && !m->IsLevelFailed && !m->IsLevelPassed;
        Entity* badge = GetEntity().FindChild("Badge");
        if (badge && badge->ActiveSelf() != show) badge->SetActive(show);
        // The end of a replay plays at the normal pace again.
        if (!show)
            if (FramePace* pace = Engine::Current().FindService<FramePace>()) pace->speed = 1;
    }
};

constexpr float kMarkSize = 30;  // a numbered hit mark, reference pixels

// Where a hit's mark goes on the map (reference pixels): at the hit, or, where marks are
// already, the free place nearest to it on a grid of marks around it, so that every number
// shows, stays on the map and reads as near where the hit was (a scan along the row put a mark
// past the others, across the map from its hit).
Vector2 FreeSpot(Vector2 hit, const std::vector<Vector2>& placed, float mapSize) {
    const float half = kMarkSize / 2, step = kMarkSize;
    auto free = [&](Vector2 at) {
        return std::none_of(placed.begin(), placed.end(), [&](const Vector2& p) {
            return std::fabs(p.x - at.x) < step - 2 && std::fabs(p.y - at.y) < step - 2;
        });
    };
    if (free(hit)) return hit;
    auto onMap = [&](float v) { return v >= half && v <= mapSize - half; };
    const Vector2 from{std::clamp(hit.x, half, mapSize - half),
                       std::clamp(hit.y, half, mapSize - half)};
    const auto across = static_cast<int>(mapSize / step);
    std::vector<std::tuple<int, int, int>> around;  // squared distance in steps, row, column
    for (int dy = -across; dy <= across; ++dy)
        for (int dx = -across; dx <= across; ++dx) around.emplace_back(dx * dx + dy * dy, dy, dx);
    std::sort(around.begin(), around.end());
    for (const auto& [distance, dy, dx] : around) {
        const Vector2 at{from.x + step * static_cast<float>(dx),
                         from.y + step * static_cast<float>(dy)};
        if (onMap(at.x) && onMap(at.y) && free(at)) return at;
    }
    return hit;  // a full map: on the hit itself
}

}  // namespace

void WhyView::Mark(Entity& layer, Vector2 at, float size, Color color, const std::string& label) {
    Image& dot = MakeRect(layer, label.empty() ? "Dot" : "Hit" + label, color, size / 2);
    Place(dot.GetEntity(), BottomLeft, {size, size},
          {at.x * mapSize - size / 2, at.y * mapSize - size / 2});
    if (!label.empty()) {
        Text& number = MakeLabel(dot.GetEntity(), "Number", label, SmallSize, TextOnPanel, true);
        Stretch(number.GetEntity());
    }
}

void WhyView::OnEnable() {
    const RunRecorder* recorder = RunRecorder::FindLive();
    const PlayerSpawn* spawn = Engine::Current().FindFirst<PlayerSpawn>();
    const GameManager* manager = GameManager::FindLive();
    if (Text* t = reason.Get())
        t->text = manager && !manager->FailReason.empty() ? manager->FailReason
                                                          : GameManager::kCollisionLimitReason;
    const std::vector<RunHit> none;
    const std::vector<RunHit>& hits = recorder ? recorder->hits : none;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        std::array<std::string, 4> cells;
        if (i < hits.size()) {
            const RunHit& h = hits[i];
            char time[32], speed[32];
            std::snprintf(time, sizeof time, "%.2f s", h.seconds);
            std::snprintf(speed, sizeof speed, "%.0f km/h", static_cast<double>(h.speedKmh));
            cells = {std::to_string(h.number), time, speed, h.kind};
        } else if (i == 0) {
            cells[3] = "No collision was counted.";
        }
        for (std::size_t c = 0; c < 4; ++c)
            if (Text* t = rows[i][c].Get()) t->text = cells[c];
    }
    Image* picture = map.Get();
    if (!picture) return;
    const LevelsRef levels = GameData::Levels();
    if (levels && level >= 0 && level < static_cast<int>(levels->Thumnails.size()))
        if ((picture->sprite = levels->Thumnails[static_cast<std::size_t>(level)]))
            picture->color = Color::White();  // the picture as drawn, not tinted
    if (!spawn || !recorder) return;
    const LevelPictureFrame& frame = spawn->pictureFrame;
    Entity& route = Layer(picture->GetEntity(), "Route");
    const std::size_t every = recorder->route.size() / kMostRouteDots + 1;
    for (std::size_t i = 0; i < recorder->route.size(); i += every)
        Mark(route, frame.ToPicture(recorder->route[i]), 6, WithAlpha(TextOnPanel, 0.85f), "");
    Entity& marks = Layer(picture->GetEntity(), "Hits");
    std::vector<Vector2> placed;  // reference pixels on the map
    for (const RunHit& h : hits) {
        const Vector2 hit = frame.ToPicture(h.position) * mapSize;
        const Vector2 at = FreeSpot(hit, placed, mapSize);
        placed.push_back(at);
        Mark(marks, {at.x / mapSize, at.y / mapSize}, kMarkSize, Danger, std::to_string(h.number));
    }
}

void WhyView::ReplayLastSeconds() {
    const RunRecorder* recorder = RunRecorder::FindLive();
    if (!recorder) return;
    // From the failing hit back (or from where the run stopped, when no hit failed it).
    const uint32_t end = recorder->hits.empty() ? recorder->step : recorder->hits.back().step;
    const auto back = static_cast<uint32_t>(kReplaySeconds * kFrame);
    Engine& engine = Engine::Current();
    RunRecorder::SetNextReplay(engine, std::make_shared<InputLog>(recorder->log),
                               end > back ? end - back : 0);
    Time::SetTimeScale(1);
    engine.LoadScene(engine.ActiveSceneName());
}

void BuildWhyScreen(Entity& canvas, GameManager& manager, int level, int collisionLimit) {
    Scene& scene = *canvas.GetScene();
    // Over the road while a replay plays.
    Entity& badgeHolder = scene.CreateEntity(N::ReplayBadge, &canvas);
    Stretch(badgeHolder);
    badgeHolder.AddComponent<ReplayBadgeView>();
    Entity& badge =
        MakePanel(badgeHolder, "Badge", Top, {360, 88}, {0, -212});  // under the hit strip
    Text& badgeText = MakeLabel(badge, "Text", "REPLAY", ButtonSize, Primary, true, Align::Left);
    Place(badgeText.GetEntity(), Left, {160, 56}, {Margin, 0});
    // 1x and 4x; the HUD's pause button pauses it as it pauses a run.
    Button& speed = MakeButton(badge, N::ReplaySpeedButton, "4x", ButtonStyle::Secondary, Right,
                               {120, ButtonHeight - 16}, {-8, 0});
    OnTap(speed, [ref = Ref<Button>(&speed)] {
        FramePace& pace = Engine::Current().Service<FramePace>();
        pace.speed = pace.speed == 1 ? 4 : 1;
        if (Button* b = ref.Get())
            if (Entity* label = b->GetEntity().FindChild("Label"))
                if (auto* t = label->GetComponent<Text>()) t->text = pace.speed == 1 ? "4x" : "1x";
    });

    // The failure screen's panel: its first child holds the buttons, the panel is in there.
    Entity* failed = manager.LevelFailedUi.Get();
    Entity* panel = failed ? failed->FindChild("Content/Panel") : nullptr;

    Entity& screen = MakeScreen(canvas, N::WhyScreen);
    Image& dim = MakeRect(screen, "Dim", Dim);
    Stretch(dim.GetEntity());
    MakeTapTarget(dim);
    // Wide: the map left, the reason and the hits to its right. Upright (720x1280): the map
    // on top, the reason and the hits under it.
    constexpr Vector2 size{940, 640};       // fits a 4:3 window
    constexpr Vector2 tallSize{672, 1200};  // the width of a phone held upright, less margins
    constexpr float kTallMapScale = 1.3f;   // the map fills most of the upright sheet's width
    Entity& sheet = MakePanel(screen, "Panel", Center, size, {0, 0}, true);
    PlaceTall(sheet, Center, tallSize);
    Text& heading = MakeLabel(sheet, "Heading", "WHY?", HeadingSize, Danger, true);
    Place(heading.GetEntity(), Top, {size.x - 2 * Margin, 56}, {0, -20});
    PlaceTall(heading.GetEntity(), Top, {tallSize.x - 2 * Margin, 56}, {0, -20});
    WhyView& view = screen.AddComponent<WhyView>();
    view.level = level;
    Image& picture = MakeRect(sheet, "Map", Asphalt, 8);
    Place(picture.GetEntity(), TopLeft, {view.mapSize, view.mapSize}, {Margin, -96});
    PlaceTall(picture.GetEntity(), Top, {view.mapSize, view.mapSize}, {0, -96}, kTallMapScale);
    view.map = &picture;
    // Where the reason and the hit list start (from the sheet's top left) and how wide they are.
    struct Column {
        float left, top, width;
    };
    const Column wide{view.mapSize + 2 * Margin, -96, size.x - view.mapSize - 3 * Margin};
    const Column tall{Margin, -96 - view.mapSize * kTallMapScale - Gap, tallSize.x - 2 * Margin};
    Text& why = MakeLabel(sheet, "Reason", "", BodySize, TextOnPanel, true, Align::Left);
    Place(why.GetEntity(), TopLeft, {wide.width, 60}, {wide.left, wide.top});
    PlaceTall(why.GetEntity(), TopLeft, {tall.width, 60}, {tall.left, tall.top});
    view.reason = &why;
    // Columns: number, time, speed, what was hit (reference pixels from the column's left).
    static constexpr float kX[4] = {0, 44, 150, 260};
    const char* const kHeads[4] = {"hit", "time", "speed", "what was hit"};
    auto cellWidth = [](int c, const Column& column) {
        return c == 3 ? column.width - kX[3] : kX[c + 1] - kX[c];
    };
    for (int c = 0; c < 4; ++c) {
        Text& head = MakeLabel(sheet, std::string("Column") + kHeads[c], kHeads[c], SmallSize,
                               TextMuted, false, Align::Left);
        Place(head.GetEntity(), TopLeft, {cellWidth(c, wide), 24},
              {wide.left + kX[c], wide.top - 70});
        PlaceTall(head.GetEntity(), TopLeft, {cellWidth(c, tall), 24},
                  {tall.left + kX[c], tall.top - 70});
    }
    // The rows close up where the limit allows many hits, so the last stays above the buttons.
    constexpr float kRowHeight = 30;
    const float buttonsTop = Margin + ButtonHeight + Gap / 2;
    const float rows = static_cast<float>(std::max(1, collisionLimit));
    auto rowStep = [&](const Column& column, float sheetHeight) {
        const float room = sheetHeight - buttonsTop + column.top - 98 - kRowHeight;
        return std::min(31.0f, rows > 1 ? room / (rows - 1) : 31.0f);
    };
    const float wideStep = rowStep(wide, size.y), tallStep = rowStep(tall, tallSize.y);
    for (int i = 0; i < collisionLimit; ++i) {
        std::array<Ref<Text>, 4> row;
        const auto n = static_cast<float>(i);
        for (int c = 0; c < 4; ++c) {
            const std::string name = "Hit" + std::to_string(i + 1) + (c ? kHeads[c] : "");
            Text& cell = MakeLabel(sheet, name, "", BodySize, c == 3 ? TextOnPanel : TextMuted,
                                   c == 0, Align::Left);
            Place(cell.GetEntity(), TopLeft, {cellWidth(c, wide), kRowHeight},
                  {wide.left + kX[c], wide.top - 98 - wideStep * n});
            PlaceTall(cell.GetEntity(), TopLeft, {cellWidth(c, tall), kRowHeight},
                      {tall.left + kX[c], tall.top - 98 - tallStep * n});
            row[static_cast<std::size_t>(c)] = &cell;
        }
        view.rows.push_back(row);
    }
    Button& close = MakeButton(sheet, N::WhyBackButton, "BACK", ButtonStyle::Secondary, BottomLeft,
                               {240, ButtonHeight}, {Margin, Margin});
    PlaceTall(close.GetEntity(), BottomLeft, {200, ButtonHeight}, {Margin, Margin});
    OnTap(close, [ref = Ref<Entity>(&screen)] {
        if (ref) ref->SetActive(false);
    });
    Button& replay = MakeButton(sheet, N::WhyReplayButton, "REPLAY LAST 5 S", ButtonStyle::Primary,
                                BottomRight, {380, ButtonHeight}, {-Margin, Margin});
    PlaceTall(replay.GetEntity(), BottomRight, {380, ButtonHeight}, {-Margin, Margin});
    OnTap(replay, [ref = Ref<WhyView>(&view)] {
        if (WhyView* v = ref.Get()) v->ReplayLastSeconds();
    });
    screen.AddComponent<FocusOnShow>().target = &replay;

    if (!panel) return;
    Button& open = MakeButton(*panel, N::WhyButton, "WHY?", ButtonStyle::Secondary, TopRight,
                              {150, ButtonHeight}, {-Margin / 2, -Margin / 2});
    OnTap(open, [ref = Ref<Entity>(&screen)] {
        if (ref) ref->SetActive(true);
    });
}

}  // namespace sd
