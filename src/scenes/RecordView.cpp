/*
 * Shows a level's record on its tile and on the completion screen, and the driver level on a
 * label. MakeStarRow builds a row of dim stars, which ShowStars lights. RecordView takes its
 * figures from the live LevelRecords: OnEnable fills the texts and restarts the clock, then
 * OnUpdate counts the wallet from the balance before the reward to the one after. Without an offer
 * the texts are emptied and nothing is counted.
 */
#include "scenes/RecordView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/ui/RectLayout.h"

#include "economy/AmountText.h"
#include "economy/AssetsManagers.h"
#include "economy/CompletionRewards.h"
#include "scenes/LevelRecords.h"
#include "scenes/Theme.h"

namespace sd {

std::vector<Ref<Image>> MakeStarRow(Entity& parent, const std::string& name, float size,
                                    Vector2 anchor, Vector2 offset) {
    Entity& row = parent.GetScene()->CreateEntity(name, &parent);
    // Star centres lie 1.2 sizes apart, so three stars span 1.2 + 1.2 + 1 = 3.4 sizes: at size 14
    // the row is 47.6 wide, with centres at -16.8, 0 and 16.8.
    Theme::Place(row, anchor, {size * 3.4f, size}, offset);
    std::vector<Ref<Image>> stars;
    for (int i = 0; i < 3; ++i) {
        // ShowRecordOnTile finds the stars again by these names, "Star0" to "Star2"; changing them
        // here alone would leave the tiles' stars unlit.
        Image& star =
            Theme::MakePicture(row, "Star" + std::to_string(i), "icons/Star", Theme::Center,
                               {size, size}, {static_cast<float>(i - 1) * size * 1.2f, 0});
        star.preserveAspect = true;
        stars.emplace_back(&star);
    }
    ShowStars(stars, 0);
    return stars;
}

void ShowStars(const std::vector<Ref<Image>>& stars, int lit) {
    for (size_t i = 0; i < stars.size(); ++i)
        if (Image* star = stars[i].Get())
            star->color = static_cast<int>(i) < lit ? Theme::Primary : Theme::Track;
}

std::string RecordTime(int centiseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", centiseconds / 100.0);
    return text;
}

void ShowRecordOnTile(Entity& tile, const std::optional<BestRun>& best) {
    Entity* band = tile.FindChild("Record");
    if (!best) {
        if (band) band->SetActive(false);
        return;
    }
    if (!band) {
        band = &Theme::MakeRect(tile, "Record", Theme::WithAlpha(Theme::PanelSolid, 0.82f), 6)
                    .GetEntity();
        // Along the top: the number keeps the tile's foot.
        Theme::Place(*band, Theme::Top, {74, 38}, {0, -3});
        MakeStarRow(*band, "Stars", 14, Theme::Top, {0, -2});
        Text& time = Theme::MakeLabel(*band, "Time", "", Theme::SmallSize, Theme::TextOnPanel);
        Theme::Place(time.GetEntity(), Theme::Bottom, {74, 20}, {0, 1});
    }
    band->SetActive(true);
    std::vector<Ref<Image>> stars;
    if (Entity* row = band->FindChild("Stars"))
        for (int i = 0; i < 3; ++i)
            if (Entity* s = row->FindChild("Star" + std::to_string(i)))
                stars.emplace_back(s->GetComponent<Image>());
    ShowStars(stars, best->stars);
    if (Entity* t = band->FindChild("Time"))
        if (Text* label = t->GetComponent<Text>()) label->text = RecordTime(best->centiseconds);
}

void RecordView::OnEnable() {
    const LevelRecords* records = LevelRecords::FindLive();
    // Points into the records' own offer, so it is used only within this call; OnUpdate looks the
    // records up afresh.
    const RunOffer* offer = records && records->offer ? &*records->offer : nullptr;
    shown_ = 0;
    ShowStars(stars, offer ? offer->stars : 0);
    if (Text* reward = rewardText.Get())
        reward->text = offer ? "+" + AmountText(records->reward.coins) : "";
    if (Text* wallet = walletText.Get())
        wallet->text = offer ? AmountText(records->walletBefore) : "";
    Text* label = line.Get();
    // Stars, reward and wallet are filled by now, so a screen without this line still shows them.
    if (!label) return;
    if (!offer) {
        label->text = "";
    } else if (offer->newRecord) {
        label->text = offer->before ? "NEW RECORD   was " + RecordTime(offer->before->centiseconds)
                                    : "NEW RECORD   first finish";
        label->color = Theme::Primary;
    } else {
        label->text = "best " + RecordTime(offer->best.centiseconds) + "   with " +
                      std::to_string(offer->best.collisions) +
                      (offer->best.collisions == 1 ? " collision" : " collisions");
        label->color = Theme::TextMuted;
    }
}

void RecordView::OnUpdate() {
    const LevelRecords* records = LevelRecords::FindLive();
    Text* wallet = walletText.Get();
    if (!records || !records->offer || !wallet) return;
    // The coins count into the wallet, easing in at the end; real time, as the screen fades.
    shown_ += Engine::Current().UnscaledDeltaTime();
    // During the delay the quotient is negative and clamps to 0, which holds the old balance;
    // countSeconds must be above 0.
    const float t = std::clamp((shown_ - countDelay) / countSeconds, 0.0f, 1.0f);
    const float eased = 1 - (1 - t) * (1 - t) * (1 - t);
    // From 1000 to 1200, one second in with the defaults: t = 0.6 / 1.2 = 0.5, eased = 1 - 0.125 =
    // 0.875, so the wallet shows 1175.
    const int value =
        records->walletBefore +
        static_cast<int>(
            std::lround(eased * static_cast<float>(records->walletAfter - records->walletBefore)));
    std::string text = AmountText(value);
    if (wallet->text != text) wallet->text = std::move(text);
}

void DriverLevelView::OnEnable() {
    // Read only on enabling: XP gained while the label is up shows the next time it is enabled.
    if (Text* t = label.Get())
        t->text = "LV " + std::to_string(DriverLevel::Of(AssetsManagers::Get(Assets::XP)));
}

}  // namespace sd
