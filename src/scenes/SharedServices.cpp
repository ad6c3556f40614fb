/*
 * Builds the services that scenes share and wires each to its canvas. AddSharedServices applies
 * the stored controls, then runs three helpers that return early when their instance already
 * lives, so each scene may call it. The ad client is made only when the environment gives a feed
 * address and the pass phrase can be configured; the same test sets the connectivity monitor's
 * WorkInEditor flag. Both canvases start disabled and are handed to the components that use them.
 */
#include "scenes/SharedServices.h"

#include <cstdlib>

#include "platform/audio/AudioSource.h"
#include "platform/audio/WavFile.h"
#include "platform/core/Entity.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Canvas.h"

#include "ads/InternetConnectivity.h"
#include "ads/NewA.h"
#include "ads/NewAd.h"
#include "ads/NewAdTimer.h"
#include "ads/NewCrypt.h"
#include "scenes/ControlPrefs.h"
#include "scenes/ScreenNames.h"
#include "scenes/Theme.h"
#include "ui/MusicPlayer.h"

namespace sd {
namespace {

using namespace Theme;
namespace N = ScreenNames;

constexpr int kAdCanvasOrder = 100;           // above every screen
constexpr int kConnectivityCanvasOrder = 90;  // above screens, below the full-screen ad

void AddMusicPlayer(Scene& scene) {
    if (MusicPlayer::Manager) return;
    Entity& e = scene.CreateEntity(N::MusicPlayerEntity);
    auto& source = e.AddComponent<AudioSource>();
    source.loop = true;  // each scene puts its own loop on it (SceneMusic)
    e.AddComponent<MusicPlayer>();
    e.AddComponent<ButtonTapSound>();
}

void AddAdClient(Scene& scene) {
    // The living instance is tested first, so a later scene does not configure the pass phrase
    // again here.
    if (NewAd::Singleton() || !AdsConfigured()) return;
    Entity& client = scene.CreateEntity(N::AdClient);

    Entity& canvasEntity = MakeCanvas(scene, N::FullScreenAdCanvas, kAdCanvasOrder, &client);
    auto& canvas = *canvasEntity.GetComponent<Canvas>();
    canvas.SetEnabled(false);
    Stretch(MakeRect(canvasEntity, "Backdrop", PanelSolid).GetEntity());

    Image& picture = MakeRect(canvasEntity, "FullScreenAd", Color::White());
    Stretch(picture.GetEntity());
    picture.preserveAspect = true;  // a wide or square window bands it, never stretches it
    picture.SetEnabled(false);
    // MakeRect lets taps pass through pictures, so without this the button added next would get
    // none.
    MakeTapTarget(picture);
    AddTapSound(picture.GetEntity().AddComponent<Button>());
    auto& view = picture.GetEntity().AddComponent<NewA>();
    view.AdType = AdTypes::FullScreen;

    // The countdown sits on the close button's place until the button may be used.
    Button& close =
        MakeButton(canvasEntity, N::FullScreenAdCloseButton, "X", ButtonStyle::Secondary, TopRight,
                   {ButtonHeight, ButtonHeight}, {-Margin, -Margin});
    // The listener holds a Ref and tests it, so a tap does nothing once the canvas is gone.
    Ref<Canvas> canvasRef(&canvas);
    OnTap(close, [canvasRef] {
        if (canvasRef) canvasRef->SetEnabled(false);
    });
    Text& count = MakeLabel(canvasEntity, "AdCountdown", "", ButtonSize, TextOnPanel, true);
    // One button width plus a gap left of the close button, so the two stand side by side.
    Place(count.GetEntity(), TopRight, {ButtonHeight, ButtonHeight},
          {-Margin - ButtonHeight - Gap, -Margin});
    auto& timer = count.GetEntity().AddComponent<NewAdTimer>();
    timer.timeText = &count;
    timer.adCloseBtn = &close.GetEntity();

    // Comes last because its fields point at the canvas and view made above.
    auto& ad = client.AddComponent<NewAd>();
    ad.fileUrl = ConfiguredAdFeedAddress();
    ad.fullscreenCanvas = &canvas;
    ad.fullscreenNewA = &view;
}

void AddConnectivityMonitor(Scene& scene) {
    if (InternetConnectivity::manager) return;
    Entity& monitor = scene.CreateEntity("ConnectivityMonitor");
    Entity& canvasEntity =
        MakeCanvas(scene, N::ConnectivityNotice, kConnectivityCanvasOrder, &monitor);
    auto& canvas = *canvasEntity.GetComponent<Canvas>();
    canvas.SetEnabled(false);
    Entity& panel = MakePanel(canvasEntity, "NoticePanel", Bottom, {520, 56}, {0, Margin});
    MakeLabel(panel, "NoticeText", "No internet connection", BodySize, TextOnPanel, true);

    auto& watch = monitor.AddComponent<InternetConnectivity>();
    watch.InternetConnectivityCanvas = &canvas;
    // Off the phone the notice matters only while the game has ads to fetch.
    watch.WorkInEditor = AdsConfigured();
}

}  // namespace

std::string ConfiguredAdFeedAddress() {
    const char* value = std::getenv(kAdFeedVariable);
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    return value ? std::string(value) : std::string();
}

bool AdsConfigured() {
    // With no address the pass phrase is not touched. AddAdClient and AddConnectivityMonitor can
    // both get here during one start, so ConfigurePassPhrase has to bear repeated calls.
    return !ConfiguredAdFeedAddress().empty() && NewCrypt::ConfigurePassPhrase();
}

void AddSharedServices(Scene& scene) {
    ControlPrefs::ApplyStored();  // the player's keys and pad, from the first frame on
    AddMusicPlayer(scene);
    AddAdClient(scene);
    AddConnectivityMonitor(scene);
}

}  // namespace sd
