#include "ads/NewA.h"

#include <stdexcept>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Button.h"

#include "ads/NewASlave.h"
#include "ads/NewAd.h"

namespace sd {
namespace {

constexpr const char* kRegisterCall = "RegisterThis";

}  // namespace

void NewA::OnStart() {
    Image* image = nullptr;
    if (UserChild) {
        Transform& transform = GetTransform();
        if (transform.ChildCount() > 0) transform.GetChild(0).GetEntity().SetActive(true);
        image = GetEntity().GetComponentInChildren<Image>(false);
    } else {
        image = GetComponent<Image>();
    }
    if (!image) {
        throw std::runtime_error("NewA on '" + GetEntity().name + "': no image to show the ads on" +
                                 (UserChild ? " on the entity or below it" : " on the entity"));
    }
    UiImage = image;
    // A button the game gave the picture (with its tap sound) is kept.
    image->GetEntity().GetOrAddComponent<Button>().onClick.AddListener(this,
                                                                       &NewA::OnClickListener);

    if (!ads) {
        CallRepeating(kRegisterCall, 0, refreshRate, [this] { RegisterThis(); });
    } else if (!ads->empty()) {
        SetUi();
    }
}

void NewA::RegisterThis() {
    if (isRegistered) {
        // The repeating call ends itself on its first run after the ads have arrived.
        CancelCalls(kRegisterCall);
        return;
    }
    if (NewAd* client = Engine::Current().FindFirst<NewAd>()) client->RegisterAdObject(*this);
}

void NewA::SetAdDetails(std::vector<AdObjectPtr> adObject) {
    ads = std::move(adObject);
    isRegistered = true;
    SetUi();
}

void NewA::SetUi() {
    Image* image = UiImage.Get();
    // Before the view starts it has no image yet; it shows its ads when it starts.
    if (!ads || ads->empty() || !image) return;
    const std::vector<AdObjectPtr>& list = *ads;
    const int n = static_cast<int>(list.size());
    if (RandomAds) {
        image->SetEnabled(true);
        LinkIndex = Random::Range(0, n);
        if (UseAdsPriority) {
            // Cleared even when the index turns out to be invalid, so the warning comes once and
            // later picks are random.
            UseAdsPriority = false;
            if (PriorityIndex >= 0 && PriorityIndex < n) {
                LinkIndex = PriorityIndex;
            } else {
                Log::Warning("NewA on '" + GetEntity().name + "': PriorityIndex " +
                             std::to_string(PriorityIndex) + " is not below the " +
                             std::to_string(n) + " ads of its kind; showing a random one");
            }
        }
        image->sprite = list[LinkIndex]->adImage;
        if (AdType == AdTypes::Banner250x350) {
            // The further pictures take the ads following the main one, wrapping round: with 5 ads
            // and LinkIndex 4 they show ads 0, 1 and so on. They repeat when there are too few
            // ads.
            for (std::size_t k = 0; k < slaves.size(); ++k)
                if (NewASlave* slave = slaves[k].Get())
                    slave->SetAd(list[(static_cast<std::size_t>(LinkIndex) + 1 + k) % list.size()]);
        }
        // Exactly one show step is pending at any time, however often the view is shown.
        StopRoutine(shuffle_.handle);
        shuffle_.handle = StartRoutine(Shuffle());
    } else if (adindex >= 0 && adindex < n) {
        image->SetEnabled(true);
        image->sprite = list[adindex]->adImage;
        LinkIndex = adindex;
    } else {
        // The image stays as it is (an image without a sprite would draw a plain rectangle).
        LinkIndex = adindex;  // a tap then opens nothing
        Log::Warning("NewA on '" + GetEntity().name + "': adindex " + std::to_string(adindex) +
                     " is not below the " + std::to_string(n) + " ads of its kind; nothing shown");
    }
}

Routine NewA::Shuffle() {
    co_await Wait(refreshRate);
    // This routine ends here; the show step starts the next one.
    shuffle_.handle = RoutineHandle();
    // The handle is cleared before this call because SetUi stops the pending routine, which would
    // otherwise be this one.
    if (ads && !ads->empty()) SetUi();
}

void NewA::OnClickListener() {
    // Covers a tap before registration, an empty list and the out-of-range index that SetUi stores
    // for a bad adindex.
    if (!ads || LinkIndex < 0 || LinkIndex >= static_cast<int>(ads->size())) return;
    (*ads)[LinkIndex]->GoToAppLink();
}

}  // namespace sd
