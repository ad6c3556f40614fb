// Icons on a 128-pixel square. Glyphs are white on transparent so that the interface tints
// them; the reward icons (coin, diamond, XP) and the game icon carry their own colours.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "mediagen/Palette.h"
#include "mediagen/Raster.h"
#include "mediagen/Scenery.h"
#include "mediagen/Sink.h"

namespace mediagen {
namespace {

// The shapes below use literal coordinates on this square, with y growing downwards. Changing the
// size alone moves the edges of the picture and does not scale the drawings.
constexpr int kIcon = 128;  // pixels a side
constexpr float kPi = std::numbers::pi_v<float>;

// Turns a shape by turning the queried point the opposite way about (cx, cy) and asking the
// original shape there. Positive degrees are clockwise on screen: at 90, a point below the centre
// reads what was to its right.
Sdf Rotated(Sdf s, float cx, float cy, float degrees) {
    float a = -degrees * kPi / 180, c = std::cos(a), n = std::sin(a);
    return [=](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return s(cx + dx * c - dy * n, cy + dx * n + dy * c);
    };
}

// Ten corners 36 degrees apart, alternating between the outer and inner radius. The first is at
// -90 degrees, straight up because y grows downwards, so one tip points to the top.
Sdf Star(float cx, float cy, float outer, float inner) {
    std::vector<Point> p;
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5;
        float r = i % 2 == 0 ? outer : inner;
        p.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return Polygon(p);
}

// Only the part of `s` to the right of x (the waves of the speaker).
Sdf RightOf(Sdf s, float x) { return Intersect(s, RoundedRect(x, -1000, 1000, 1000, 0)); }

// Common path of the single-colour icons: the name becomes the file name under icons/.
void Glyph(Sink& sink, const char* name, const Sdf& shape) {
    Raster r(kIcon, kIcon);
    r.Fill(shape, palette::White());
    r.Save(sink.Path(std::string("icons/") + name + ".png"));
}

Sdf Lock() {
    Sdf body = RoundedRect(32, 58, 96, 112, 10);
    // Only the part of the ring above y = 60 is kept, giving an arch. The legs are centred 21 from
    // the middle, the ring's radius (64 - 21 = 43, halfway between 36 and 50), and run down past
    // the body's top edge at 58 so that no gap shows.
    Sdf shackle = Intersect(Ring(64, 56, 21, 7), RoundedRect(0, 0, 128, 60, 0));
    Sdf legs = Union(RoundedRect(36, 54, 50, 62, 0), RoundedRect(78, 54, 92, 62, 0));
    Sdf keyhole = Union(Circle(64, 80, 7), RoundedRect(60.5f, 80, 67.5f, 98, 3));
    return Subtract(Union(body, Union(shackle, legs)), keyhole);
}

Sdf Ad() {
    Sdf frame = Subtract(RoundedRect(14, 26, 114, 102, 16), RoundedRect(24, 36, 104, 92, 8));
    // A positive Offset grows the triangle by 3 and rounds its corners.
    Sdf play = Offset(Polygon({{56, 50}, {56, 78}, {79, 64}}), 3);
    return Union(frame, play);
}

// Both directions are mirror images about x = 64: tip 28 against 100, wing 58 against 70. The
// wings end 30 across and 30 up or down from the tip, so they stand at 45 degrees.
Sdf Arrow(bool left) {
    float tip = left ? 28 : 100, tail = left ? 100 : 28, wing = left ? 58 : 70;
    return Union(Segment({tip, 64}, {tail, 64}, 8),
                 Union(Segment({tip, 64}, {wing, 34}, 8), Segment({tip, 64}, {wing, 94}, 8)));
}

Sdf Chevron(bool left) {
    float tip = left ? 44 : 84, back = left ? 80 : 48;
    return Union(Segment({back, 28}, {tip, 64}, 11), Segment({tip, 64}, {back, 100}, 11));
}

Sdf Play() { return Offset(Polygon({{44, 32}, {44, 96}, {96, 64}}), 6); }

Sdf Next() {
    return Union(Offset(Polygon({{34, 34}, {34, 94}, {78, 64}}), 5),
                 RoundedRect(84, 30, 98, 98, 5));
}

Sdf Pause() { return Union(RoundedRect(34, 28, 56, 100, 6), RoundedRect(72, 28, 94, 100, 6)); }

Sdf Retry() {
    // A ring open at the upper right, with the arrow head at the open end.
    Sdf gap = Polygon({{64, 64}, {128, -10}, {128, 40}});
    Sdf arc = Subtract(Ring(64, 66, 34, 8), gap);
    // Tied to the gap and the ring above, so it must change with either. It puts the end at about
    // (94.5, 50.9), and the arrow head is built relative to that point.
    float a = -0.46f;  // radians: where the gap's lower edge leaves the ring
    Point end{64 + std::cos(a) * 34, 66 + std::sin(a) * 34};
    Sdf head = Offset(
        Polygon({{end.x - 16, end.y - 6}, {end.x + 18, end.y - 8}, {end.x + 4, end.y + 20}}), 2);
    return Union(arc, head);
}

Sdf Menu() {
    Sdf s = RoundedRect(26, 32, 102, 46, 7);
    s = Union(s, RoundedRect(26, 57, 102, 71, 7));
    return Union(s, RoundedRect(26, 82, 102, 96, 7));
}

Sdf Settings() {
    Sdf gear = Circle(64, 64, 34);
    for (int i = 0; i < 8; ++i) {
        // The tooth is drawn once at the top and turned in steps of 45 degrees. It spans y 16 to
        // 40 while the disc starts at y 30, so it stands out by 14 and overlaps by 10, leaving no
        // seam.
        gear = Union(gear, Rotated(RoundedRect(55, 16, 73, 40, 4), 64, 64, i * 45.0f));
    }
    return Subtract(gear, Circle(64, 64, 14));
}

Sdf Music() {
    // Each head is tilted about its own centre, (43, 91) and (91, 81), by a negative angle, which
    // raises its right end towards the stem.
    Sdf heads = Union(Rotated(RoundedRect(28, 80, 58, 102, 11), 43, 91, -20),
                      Rotated(RoundedRect(76, 70, 106, 92, 11), 91, 81, -20));
    Sdf stems = Union(RoundedRect(50, 30, 58, 92, 2), RoundedRect(98, 20, 106, 82, 2));
    Sdf beam = Polygon({{50, 30}, {106, 18}, {106, 36}, {50, 48}});
    return Union(heads, Union(stems, beam));
}

// A wider band is cut out before the slash is added. Both parts are white, so without that margin
// of 6 on either side the slash would melt into the glyph.
Sdf Slashed(Sdf s) {
    Sdf slash = Segment({24, 22}, {104, 106}, 6);
    return Union(Subtract(s, Offset(slash, 6)), slash);
}

// Shared by Sound and SoundOff, so the two icons line up when one replaces the other.
Sdf Speaker() {
    return Offset(Polygon({{18, 52}, {38, 52}, {62, 30}, {62, 98}, {38, 76}, {18, 76}}), 3);
}

Sdf Sound() {
    // Both rings are centred on the speaker's mouth at (62, 64). A wedge opening to the right then
    // trims them to arcs, and the cut at x = 72 keeps them clear of the speaker, which reaches
    // about 65 after its offset.
    Sdf waves = Union(Ring(62, 64, 22, 6), Ring(62, 64, 42, 6));
    return Union(Speaker(),
                 RightOf(Intersect(waves, Polygon({{62, 64}, {128, 0}, {128, 128}})), 72));
}

Sdf SoundOff() {
    Sdf x = Union(Segment({80, 50}, {106, 78}, 6), Segment({80, 78}, {106, 50}, 6));
    return Union(Speaker(), x);
}

Sdf Close() { return Union(Segment({36, 36}, {92, 92}, 10), Segment({36, 92}, {92, 36}, 10)); }

Sdf Check() { return Union(Segment({28, 66}, {52, 90}, 10), Segment({52, 90}, {100, 40}, 10)); }

Sdf Gas() {
    Sdf pedal = RoundedRect(40, 18, 88, 110, 12);
    // Four slots 18 apart, each 6 high, are cut right through, so the background shows between the
    // treads.
    for (float y : {36.0f, 54.0f, 72.0f, 90.0f})
        pedal = Subtract(pedal, RoundedRect(50, y - 3, 78, y + 3, 3));
    return pedal;
}

Sdf Brake() {
    Sdf pedal = RoundedRect(20, 40, 108, 92, 12);
    // Same idea as the other pedal, with upright slots 17 apart on a wide plate.
    for (float x : {40.0f, 57.0f, 74.0f, 91.0f})
        pedal = Subtract(pedal, RoundedRect(x - 3, 52, x + 3, 80, 3));
    return pedal;
}

Sdf Gift() {
    Sdf box = Union(RoundedRect(22, 50, 106, 68, 4), RoundedRect(28, 72, 100, 110, 4));
    Sdf ribbon = RoundedRect(58, 46, 70, 114, 0);
    box = Subtract(box, ribbon);
    Sdf bow = Union(Ring(50, 38, 10, 4.5f), Ring(78, 38, 10, 4.5f));
    return Union(box, Union(Intersect(ribbon, RoundedRect(0, 48, 128, 112, 0)), bow));
}

Sdf User() {
    Sdf head = Circle(64, 44, 22);
    // The circle's centre lies below the cut at y = 108, so only a dome is left. Its top is at 118
    // - 46 = 72, and the head ends at 44 + 22 = 66, which keeps 6 pixels between them.
    Sdf shoulders = Intersect(Circle(64, 118, 46), RoundedRect(0, 0, 128, 108, 0));
    return Union(head, Offset(shoulders, 0));
}

Sdf Car() {
    // Side view: body, cabin with windows cut out, two wheels.
    Sdf body = RoundedRect(14, 60, 114, 88, 12);
    Sdf cabin = Offset(Polygon({{38, 62}, {50, 36}, {86, 36}, {100, 62}}), 4);
    Sdf windows = Union(Polygon({{46, 60}, {54, 43}, {66, 43}, {66, 60}}),
                        Polygon({{72, 60}, {72, 43}, {83, 43}, {93, 60}}));
    Sdf wheels = Union(Circle(38, 90, 15), Circle(90, 90, 15));
    // The wheel openings have radius 19 and the wheels 15, leaving a clear ring of 4. The wheels
    // are added after the carving, or they would be cut away with it.
    Sdf carved =
        Subtract(Union(body, cabin), Union(windows, Union(Circle(38, 90, 19), Circle(90, 90, 19))));
    return Union(carved, wheels);
}

// Layers go from back to front, each covering the last. The light disc is smaller and sits 2
// higher than the dark one, so the rim shows 2 pixels at the top and 6 at the bottom, like a thick
// edge lit from above.
void Coin(Sink& sink) {
    Raster r(kIcon, kIcon);
    r.Shadow(Circle(64, 64, 50), 0, 3, 5, 0.25f);
    r.Fill(Circle(64, 64, 50), palette::PrimaryPressed());
    r.Fill(Circle(64, 62, 46), palette::Primary());
    r.Fill(Ring(64, 62, 36, 2.5f), Hex("#FFD966"));
    r.Fill(Star(64, 63, 24, 10.5f), Hex("#E09A00"));
    // Shrunk by 1.5 and raised by 2 over the darker star, which stays visible around it as a
    // raised edge.
    r.Fill(Offset(Star(64, 61, 24, 10.5f), -1.5f), Hex("#FFE08A"));
    r.Save(sink.Path("icons/Coin.png"));
}

void Diamond(Sink& sink) {
    Raster r(kIcon, kIcon);
    Sdf gem = Polygon({{22, 50}, {42, 24}, {86, 24}, {106, 50}, {64, 108}});
    r.Shadow(gem, 0, 3, 5, 0.25f);
    r.Fill(gem, Hex("#5CC8FF"));
    // The facets are painted over the full gem: first the band above y = 50, then the middle
    // triangle on top of it, then the lower left. The lower right is never repainted and keeps the
    // base colour.
    r.Fill(Polygon({{22, 50}, {42, 24}, {86, 24}, {106, 50}}), Hex("#A8E4FF"));
    r.Fill(Polygon({{42, 24}, {64, 50}, {86, 24}}), Hex("#D6F3FF"));
    r.Fill(Polygon({{22, 50}, {64, 50}, {64, 108}}), Hex("#3BA9EA"));
    r.Save(sink.Path("icons/Diamond.png"));
}

// Built like the coin: shadow, darker disc, then a smaller disc set 2 higher.
void Xp(Sink& sink) {
    Raster r(kIcon, kIcon);
    r.Shadow(Circle(64, 64, 50), 0, 3, 5, 0.25f);
    r.Fill(Circle(64, 64, 50), Hex("#2FA85A"));
    r.Fill(Circle(64, 62, 46), palette::Success());
    r.Fill(Star(64, 64, 32, 14), palette::White());
    r.Save(sink.Path("icons/Xp.png"));
}

// The window and desktop icon: a road winding over a green hill towards the horizon,
// and the player's amber car seen from behind.
void GameIcon(Sink& sink) {
    // Twice the side of the other icons, with coordinates of its own.
    const int s = 256;
    Raster r(s, s);
    Sdf tile = RoundedRect(8, 8, s - 8, s - 8, 48);
    r.Shadow(tile, 0, 4, 8, 0.3f);
    // The blend reaches the horizon colour at y = 130. The hill's crest is at 520 - 400 = 120, so
    // the sky is almost fully faded where the grass begins.
    r.Fill(tile, [](float, float y) {
        return Mix(palette::SkyTop(), palette::SkyHorizon(), y / 130.0f);
    });
    // The scenery is intersected with the tile so that nothing spills past its rounded corners.
    Sdf hill = Intersect(tile, Circle(128, 520, 400));
    r.Fill(hill, palette::Grass());
    r.Fill(Intersect(tile, Circle(40, 470, 340)), Hex("#5DAE3A"));
    // The bend is 0 at t = 0, swings out to about 19 near t = 0.63 and is close to 0 again at t =
    // 1.
    PerspectiveRoad road =
        MakeRoad(250, 118, 128, 76, 5, [](float t) { return std::sin(t * 3.2f) * 34 * t; });
    r.Fill(Intersect(tile, road.shape), palette::Asphalt());
    DrawCentreLine(r, road, palette::LaneLine(), 4.5f, 8);  // beyond the car
    // The car from behind.
    r.Shadow(RoundedRect(72, 188, 184, 224, 14), 0, 6, 8, 0.35f);
    // The tyres come before the body, which ends at y = 224 and covers all but their lowest 8
    // pixels.
    r.Fill(RoundedRect(64, 202, 90, 232, 6), Hex("#1B1D21"));  // tyres
    r.Fill(RoundedRect(166, 202, 192, 232, 6), Hex("#1B1D21"));
    // Grown by 8, the cabin reaches down to y = 206, and the body painted later hides its lower
    // edge from 194 on.
    r.Fill(Offset(Polygon({{92, 170}, {164, 170}, {176, 198}, {80, 198}}), 8),
           Hex("#E09A00"));                                                           // cabin
    r.Fill(Polygon({{98, 174}, {158, 174}, {168, 196}, {88, 196}}), Hex("#2E4A66"));  // rear window
    r.Fill(RoundedRect(62, 194, 194, 224, 12), palette::Primary());                   // body
    r.Fill(RoundedRect(70, 202, 94, 212, 4), palette::Danger());                      // lights
    r.Fill(RoundedRect(162, 202, 186, 212, 4), palette::Danger());
    r.Fill(RoundedRect(110, 204, 146, 214, 3), Hex("#F2F2F2"));  // plate
    // The full-size picture takes the plain name; the smaller copies add their size, as in
    // GameIcon64.png.
    r.Save(sink.Path("icons/GameIcon.png"));
    // The desktop's smaller sizes (share/icons/hicolor/NxN/apps when installed), each averaged
    // from the large one rather than left to the desktop's scaling.
    for (int size : {128, 64, 48})
        r.Downscaled(size).Save(sink.Path("icons/GameIcon" + std::to_string(size) + ".png"));
}

}  // namespace

// The names given here become file names, so renaming one changes the path that is written.
void MakeIcons(Sink& sink) {
    Glyph(sink, "Lock", Lock());
    Glyph(sink, "Ad", Ad());
    Glyph(sink, "Back", Arrow(true));
    Glyph(sink, "Forward", Arrow(false));
    Glyph(sink, "ChevronLeft", Chevron(true));
    Glyph(sink, "ChevronRight", Chevron(false));
    Glyph(sink, "Play", Play());
    Glyph(sink, "Next", Next());
    Glyph(sink, "Pause", Pause());
    Glyph(sink, "Retry", Retry());
    Glyph(sink, "Menu", Menu());
    Glyph(sink, "Settings", Settings());
    Glyph(sink, "Music", Music());
    Glyph(sink, "MusicOff", Slashed(Music()));
    Glyph(sink, "Sound", Sound());
    Glyph(sink, "SoundOff", SoundOff());
    Glyph(sink, "Close", Close());
    Glyph(sink, "Check", Check());
    // The lower tips reach only cos 36 degrees of the outer radius, 66 + 40 = 106, so a centre
    // below 64 brings the top and bottom margins closer together.
    Glyph(sink, "Star", Star(64, 66, 50, 21));
    Glyph(sink, "Gas", Gas());
    Glyph(sink, "Brake", Brake());
    Glyph(sink, "Gift", Gift());
    Glyph(sink, "User", User());
    Glyph(sink, "Car", Car());
    // From here on the icons carry their own colours and save themselves instead of going through
    // Glyph.
    Coin(sink);
    Diamond(sink);
    Xp(sink);
    GameIcon(sink);
}

}  // namespace mediagen
