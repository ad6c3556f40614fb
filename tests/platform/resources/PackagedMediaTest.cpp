// Every shipped picture and clip loads through the packaged resources under the name the
// screens and the game use, and has the shape its users rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources/PackagedImages.h"
#include "platform/resources/Resources.h"

namespace sd {
namespace {

struct PictureCase {
    const char* name;
    int width, height;  // pixels
    bool nineSlice;     // stretched with a 24-pixel border: the middle must be uniform
};

const PictureCase kPictures[] = {
    // Stretchable buttons and panels (rounded 16, border 24).
    {"ui/ButtonPrimary", 64, 64, true},
    {"ui/ButtonPrimaryPressed", 64, 64, true},
    {"ui/ButtonSecondary", 64, 64, true},
    {"ui/ButtonSecondaryPressed", 64, 64, true},
    {"ui/ButtonSuccess", 64, 64, true},
    {"ui/ButtonDanger", 64, 64, true},
    {"ui/ButtonLocked", 64, 64, true},
    {"ui/Panel", 64, 64, true},
    {"ui/PanelSolid", 64, 64, true},
    {"ui/Tile", 64, 64, true},
    {"ui/Shadow", 64, 64, true},
    // Fixed-size parts.
    {"ui/BarBack", 64, 24, false},
    {"ui/BarFill", 64, 24, false},
    {"ui/ToggleOn", 96, 48, false},
    {"ui/ToggleOff", 96, 48, false},
    {"ui/Pip", 32, 32, false},
    {"ui/PipEmpty", 32, 32, false},
    {"ui/Circle", 64, 64, false},
    {"ui/TouchPad", 160, 160, false},
    {"ui/SteeringWheel", 256, 256, false},
    // Icons.
    {"icons/Lock", 128, 128, false},
    {"icons/Ad", 128, 128, false},
    {"icons/Coin", 128, 128, false},
    {"icons/Diamond", 128, 128, false},
    {"icons/Xp", 128, 128, false},
    {"icons/Back", 128, 128, false},
    {"icons/Forward", 128, 128, false},
    {"icons/ChevronLeft", 128, 128, false},
    {"icons/ChevronRight", 128, 128, false},
    {"icons/Settings", 128, 128, false},
    {"icons/Music", 128, 128, false},
    {"icons/MusicOff", 128, 128, false},
    {"icons/Sound", 128, 128, false},
    {"icons/SoundOff", 128, 128, false},
    {"icons/Pause", 128, 128, false},
    {"icons/Play", 128, 128, false},
    {"icons/Next", 128, 128, false},
    {"icons/Retry", 128, 128, false},
    {"icons/Menu", 128, 128, false},
    {"icons/Close", 128, 128, false},
    {"icons/Check", 128, 128, false},
    {"icons/Star", 128, 128, false},
    {"icons/Gas", 128, 128, false},
    {"icons/Brake", 128, 128, false},
    {"icons/Gift", 128, 128, false},
    {"icons/User", 128, 128, false},
    {"icons/Car", 128, 128, false},
    {"icons/GameIcon", 256, 256, false},
    // Registration avatars and mode pictures.
    {"ui/avatars/Avatar0", 256, 256, false},
    {"ui/avatars/Avatar1", 256, 256, false},
    {"ui/avatars/Avatar2", 256, 256, false},
    {"ui/avatars/Avatar3", 256, 256, false},
    {"ui/avatars/Avatar4", 256, 256, false},
    {"ui/avatars/Avatar5", 256, 256, false},
    {"ui/modes/ModeNewbie", 384, 256, false},
    {"ui/modes/ModeTalented", 384, 256, false},
    {"ui/modes/ModeSkilled", 384, 256, false},
};

class PackagedMediaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::Reset();
        UnloadPackagedImages();
    }
};

TEST_F(PackagedMediaTest, EveryInterfacePictureLoadsWithItsSize) {
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Sprite> sprite = LoadPackagedSprite(c.name);
        ASSERT_TRUE(sprite && sprite->texture);
        const Texture& t = *sprite->texture;
        EXPECT_EQ(t.Width(), c.width);
        EXPECT_EQ(t.Height(), c.height);
        EXPECT_EQ(sprite->rect.width, c.width);
        // Something is drawn.
        int opaque = 0;  // pixels of at least 1/8 opacity
        for (const Rgba8& p : t.Pixels()) opaque += p.a >= 32;
        EXPECT_GT(opaque, c.width * c.height / 20);
        if (c.nineSlice) {
            // The stretched middle must repeat cleanly: every column of a row alike, and the
            // middle of every column alike where nothing changes with height.
            for (int y = 0; y < c.height; ++y) {
                for (int x = 25; x < c.width - 25; ++x)
                    ASSERT_EQ(t.GetRgba8(x, y), t.GetRgba8(24, y)) << x << "," << y;
            }
        }
    }
}

TEST_F(PackagedMediaTest, PicturesAreSharedAndBareNamesFindThem) {
    auto lock = LoadPackagedTexture("icons/Lock");
    EXPECT_EQ(LoadPackagedTexture("icons/Lock"), lock);
    EXPECT_EQ(LoadPackagedTexture("Lock"), lock);  // the base name is unique in the assets
    EXPECT_EQ(lock->Name(), "Lock");
}

TEST_F(PackagedMediaTest, MissingOrBrokenPictureNamesTheResource) {
    try {
        LoadPackagedSprite("icons/NoSuchIcon");
        FAIL() << "expected a ResourceError";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("icons/NoSuchIcon"), std::string::npos);
    }
    Resources::Redirect("icons/Broken", SD_ASSETS_DIR "/steady-drive.desktop");
    try {
        LoadPackagedSprite("icons/Broken");
        FAIL() << "expected a ResourceError";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("icons/Broken"), std::string::npos);
    }
}

}  // namespace
}  // namespace sd
