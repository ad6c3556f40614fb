// Every shipped picture and clip loads through the packaged resources under the name the
// screens and the game use, and has the shape its users rely on.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/audio/OggFile.h"
#include "platform/audio/WavFile.h"
#include "platform/resources/AssetDatabase.h"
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
        AssetDatabase::Reset();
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
    Resources::Redirect("icons/Broken", SD_ASSETS_DIR "/README.md");
    try {
        LoadPackagedSprite("icons/Broken");
        FAIL() << "expected a ResourceError";
    } catch (const ResourceError& e) {
        EXPECT_NE(std::string(e.what()).find("icons/Broken"), std::string::npos);
    }
}

struct TextureCase {
    const char* id;
    const char* material;  // a material that shows it
    bool tilesVertically;  // the sky only repeats sideways
    Rgba8 mean;            // the palette colour it should average to; none when a = 0
};

const TextureCase kTextures[] = {
    {"tex/asphalt", "mat/road_asphalt", true, {0x3A, 0x3D, 0x42, 255}},
    {"tex/lane_marking", "mat/road_line_white", true, {0xF0, 0xF0, 0xF0, 255}},
    {"tex/grass", "mat/grass_green", true, {0x6D, 0xBE, 0x45, 255}},
    {"tex/gravel", "mat/gravel", true, {}},
    {"tex/concrete", "mat/wall_grey", true, {}},
    {"tex/finish_checker", "mat/finish_checker", true, {}},
    {"tex/crate_wood", "mat/crate_wood", true, {}},
    {"tex/sky", "mat/sky", false, {}},
};

// Mean absolute channel difference between two pixels.
float Diff(Rgba8 a, Rgba8 b) {
    return (std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b)) / 3.0f;
}

// Mean change across the step from column (or row) i to i + 1, wrapping at the end.
float Step(const Texture& t, bool across, int i) {
    const int w = t.Width(), h = t.Height();
    const int n = across ? h : w, size = across ? w : h;
    float sum = 0;
    for (int k = 0; k < n; ++k) {
        int j = (i + 1) % size;
        sum += across ? Diff(t.GetRgba8(i, k), t.GetRgba8(j, k))
                      : Diff(t.GetRgba8(k, i), t.GetRgba8(k, j));
    }
    return sum / n;
}
float WrapStep(const Texture& t, bool across) {
    return Step(t, across, (across ? t.Width() : t.Height()) - 1);
}
float LargestStep(const Texture& t, bool across) {
    float most = 0;
    for (int i = 0; i + 1 < (across ? t.Width() : t.Height()); ++i)
        most = std::max(most, Step(t, across, i));
    return most;
}

TEST_F(PackagedMediaTest, EveryCatalogTextureLoadsTilesAndKeepsItsColour) {
    for (const TextureCase& c : kTextures) {
        SCOPED_TRACE(c.id);
        std::shared_ptr<Texture> t = AssetDatabase::GetTexture(c.id);
        EXPECT_EQ(AssetDatabase::GetMaterial(c.material)->mainTexture, t);
        ASSERT_GE(t->Width(), 16);
        // A seam shows where the wrap from the last column to the first changes more than
        // any step between neighbouring columns inside the picture (a checker's square edge
        // is such a step, so hard patterns pass where they meet cleanly).
        EXPECT_LE(WrapStep(*t, true), 1.1f * LargestStep(*t, true) + 1)
            << "left and right edges do not meet";
        if (c.tilesVertically) {
            EXPECT_LE(WrapStep(*t, false), 1.1f * LargestStep(*t, false) + 1)
                << "top and bottom edges do not meet";
        }
        double sum[3] = {0, 0, 0};
        for (const Rgba8& p : t->Pixels()) {
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            ASSERT_EQ(p.a, 255);
        }
        const double n = static_cast<double>(t->Pixels().size());
        if (c.mean.a == 0) continue;
        EXPECT_NEAR(sum[0] / n, c.mean.r, 12);
        EXPECT_NEAR(sum[1] / n, c.mean.g, 12);
        EXPECT_NEAR(sum[2] / n, c.mean.b, 12);
    }
}

TEST_F(PackagedMediaTest, SkyRunsFromTheZenithToTheHorizon) {
    std::shared_ptr<Texture> sky = AssetDatabase::GetTexture("tex/sky");
    const Rgba8 top = sky->GetRgba8(0, sky->Height() - 1),
                horizon = sky->GetRgba8(0, 0);  // row 0 is the bottom
    EXPECT_LE(Diff(top, {0x5B, 0xA7, 0xE6, 255}), 3);
    EXPECT_LE(Diff(horizon, {0xCF, 0xE8, 0xF7, 255}), 3);
}

TEST_F(PackagedMediaTest, EveryTextureTheCatalogNamesLoads) {
    // Also those added later by hand: a catalogue entry whose file is missing fails here.
    int textures = 0;
    for (const auto& [kind, id] : AssetDatabase::AllIds()) {
        if (kind != AssetKind::Texture) continue;
        SCOPED_TRACE(id);
        EXPECT_NO_THROW(AssetDatabase::GetTexture(id));
        ++textures;
    }
    EXPECT_GE(textures, static_cast<int>(std::size(kTextures)));
}

struct ClipCase {
    const char* name;
    bool loop;
    bool music;
    float minSeconds, maxSeconds;
};

const ClipCase kClips[] = {
    {"Audio/EngineLoop", true, false, 0.5f, 4},
    {"Audio/TyreSkid", true, false, 0.5f, 4},
    {"Audio/CollisionThump", false, false, 0.1f, 1},
    {"Audio/BreakableCrash", false, false, 0.2f, 1.5f},
    {"Audio/FinishJingle", false, false, 0.5f, 3},
    {"Audio/Failure", false, false, 0.5f, 3},
    {"Audio/Unlock", false, false, 0.2f, 2},
    {"Audio/Reward", false, false, 0.2f, 2},
    {"Audio/ButtonTap", false, false, 0.02f, 0.3f},
    {"Audio/MenuMusic", true, true, 30, 60},
    {"Audio/DriveMusic", true, true, 30, 60},
};

struct Levels {
    float peak = 0, rms = 0;
};

Levels Measure(const AudioClip& clip) {
    Levels l;
    double power = 0;
    for (float v : clip.samples) {
        l.peak = std::max(l.peak, std::abs(v));
        power += static_cast<double>(v) * v;
    }
    l.rms = static_cast<float>(std::sqrt(power / clip.samples.size()));
    return l;
}

TEST_F(PackagedMediaTest, EverySoundLoadsCleanAndLoopsWithoutAClick) {
    float quietestEffect = 1, loudestMusic = 0;
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.name);
        AudioClipRef clip = LoadPackagedClip(c.name);
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->sampleRate, 44100);
        ASSERT_EQ(clip->channels, 1);
        EXPECT_GE(clip->duration, c.minSeconds);
        EXPECT_LE(clip->duration, c.maxSeconds);
        const std::vector<float>& s = clip->samples;
        ASSERT_GT(s.size(), 100u);
        Levels l = Measure(*clip);
        EXPECT_LT(l.peak, 0.99f) << "clipped";
        EXPECT_GT(l.peak, 0.3f) << "too quiet to normalise";
        if (c.music) {
            loudestMusic = std::max(loudestMusic, l.peak);
        } else {
            quietestEffect = std::min(quietestEffect, l.peak);
        }
        if (c.loop) {
            // The jump from the last sample back to the first must be no larger than the
            // signal's ordinary steps.
            double steps = 0;
            for (size_t i = 0; i + 1 < s.size(); ++i) steps += std::abs(s[i + 1] - s[i]);
            EXPECT_LE(std::abs(s.front() - s.back()), 4 * steps / (s.size() - 1) + 0.005);
        } else {
            EXPECT_LT(std::abs(s.front()), 0.01f) << "starts with a click";
            EXPECT_LT(std::abs(s.back()), 0.01f) << "ends with a click";
        }
    }
    EXPECT_LT(loudestMusic, quietestEffect) << "the music must sit under the effects";
}

TEST_F(PackagedMediaTest, WavDataEndingPartWayThroughAFrameKeepsWholeFrames) {
    // Stereo 8-bit with 5 data bytes: two whole frames and half of a third.
    std::vector<uint8_t> wav = {'R', 'I', 'F',  'F',  41, 0,   0,   0, 'W', 'A', 'V', 'E',  'f',
                                'm', 't', ' ',  16,   0,  0,   0,   1, 0,   2,   0,   0x44, 0xac,
                                0,   0,   0x88, 0x58, 1,  0,   2,   0, 8,   0,   'd', 'a',  't',
                                'a', 5,   0,    0,    0,  128, 255, 0, 128, 200};
    const AudioClipRef clip = DecodeWav(wav, "Audio/Odd");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels, 2);
    EXPECT_EQ(clip->samples.size(), 4u);
}

TEST_F(PackagedMediaTest, BrokenOggNamesTheClip) {
    const uint8_t notOgg[] = {'O', 'g', 'g', 'S', 0, 1, 2, 3};
    EXPECT_THROW(DecodeOgg(notOgg, "Audio/Broken"), std::runtime_error);
    try {
        DecodeOgg({}, "Audio/Broken");
        FAIL() << "expected an error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Audio/Broken"), std::string::npos);
    }
    // Damaged streams: one whose set-up header breaks off part-way (nothing the decoder took
    // may be left behind), one whose codebook made a smaller decoder write out of bounds (the
    // sanitizer build checks both).
    for (const char* name : {"damaged-setup.ogg", "damaged-codebook.ogg"}) {
        const std::string damaged =
            Resources::ReadFile(std::string(SD_TESTDATA_DIR "/audio/") + name);
        try {
            const AudioClipRef clip = DecodeOgg(
                {reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size()}, "Audio/Broken");
            // What a damaged stream still decodes to must be a clip of its stated format.
            ASSERT_TRUE(clip) << name;
            EXPECT_EQ(clip->samples.size() % static_cast<size_t>(clip->channels), 0u) << name;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("Audio/Broken"), std::string::npos) << name;
        }
    }
}

}  // namespace
}  // namespace sd
