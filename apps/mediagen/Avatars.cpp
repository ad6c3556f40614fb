// Six driver avatars for registration: racing helmets seen from the front, each with its own
// shell colour, pattern and background so that they tell apart at a glance.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "mediagen/Palette.h"
#include "mediagen/Raster.h"
#include "mediagen/Sink.h"

namespace mediagen {
namespace {

// DrawPattern has a case for each value and no default, so a value added here leaves the shell
// bare until it gets a case there.
enum class Pattern { CentreStripe, TwinStripes, Star, Chequer, Flame, Plain };

// The table in MakeAvatars fills these by position. The three colours share one type, so two
// swapped strings still compile and only show in the picture.
struct Helmet {
    const char* background;
    const char* shell;
    const char* accent;
    Pattern pattern;
};

constexpr int kSize = 256;  // pixels a side

// The circle spans x 46 to 210 (128 ± 82), exactly the width of the box, so the dome runs straight
// down into the sides without a step.
Sdf ShellShape() { return Union(Circle(128, 118, 82), RoundedRect(46, 110, 210, 212, 34)); }

// The stripes, chequers and flames are cut to the shell by Intersect. The star is not, so it has
// to fit by its size: its top corner at y 40 lies just below the shell's top at 36.
void DrawPattern(Raster& r, const Helmet& h, const Sdf& shell) {
    Rgba accent = Hex(h.accent);
    switch (h.pattern) {
        case Pattern::CentreStripe:
            r.Fill(Intersect(shell, RoundedRect(114, 20, 142, 104, 0)), accent);
            break;
        case Pattern::TwinStripes:
            r.Fill(Intersect(shell, RoundedRect(98, 20, 114, 104, 0)), accent);
            r.Fill(Intersect(shell, RoundedRect(142, 20, 158, 104, 0)), accent);
            break;
        case Pattern::Star: {
            std::vector<Point> p;
            for (int i = 0; i < 10; ++i) {
                // The first corner points straight up, since y grows downwards, and each step
                // turns 36 degrees. Even corners use radius 26 and odd ones 11.
                float a = -1.5707963f + i * 0.6283185f;
                float rad = i % 2 == 0 ? 26.0f : 11.0f;
                p.push_back({128 + std::cos(a) * rad, 66 + std::sin(a) * rad});
            }
            r.Fill(Polygon(p), accent);
            break;
        }
        case Pattern::Chequer:
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < 12; ++x) {
                    // Skipping odd sums makes the chequers: row 0 starts with a square at x 56,
                    // row 1 with one at x 68.
                    if ((x + y) % 2) continue;
                    float x0 = 56 + x * 12.0f, y0 = 64 + y * 12.0f;
                    r.Fill(Intersect(shell, RoundedRect(x0, y0, x0 + 12, y0 + 12, 0)), accent);
                }
            }
            break;
        case Pattern::Flame:
            // The base at y 104 ends under the visor's dark rim, which is painted later, so the
            // flames seem to rise from behind it.
            r.Fill(Intersect(shell, Polygon({{60, 104},
                                             {80, 56},
                                             {96, 84},
                                             {112, 40},
                                             {128, 80},
                                             {144, 40},
                                             {160, 84},
                                             {176, 56},
                                             {196, 104}})),
                   accent);
            break;
        case Pattern::Plain:
            break;
    }
}

// Later fills cover earlier ones, so the order runs from the background disc forward to the visor
// and vents.
void DrawHelmet(Raster& r, const Helmet& h) {
    r.Fill(Circle(128, 128, 127), Hex(h.background));
    Sdf shell = ShellShape();
    r.Shadow(shell, 0, 6, 10, 0.25f);
    // The blend follows x alone: at the shell's left edge it is 46 / 140, about a third of the way
    // to the plain colour, and from x 140 on min() holds it there.
    r.Fill(shell, [&](float x, float) {
        // A little light from the upper left.
        return Mix(Mix(Hex(h.shell), Hex("#FFFFFF"), 0.18f), Hex(h.shell),
                   std::min(1.0f, x / 140.0f));
    });
    DrawPattern(r, h, shell);
    // The visor, its hinge screws and a sheen.
    Sdf visor = RoundedRect(62, 104, 194, 162, 28);
    // This larger dark shape must come before the visor, which then leaves 5 pixels of it showing
    // as a rim.
    r.Fill(Offset(visor, 5), Hex("#1B1D21"));
    r.Fill(visor,
           [](float, float y) { return Mix(Hex("#2E4A66"), Hex("#15202B"), (y - 104) / 58); });
    r.Fill(Polygon({{84, 112}, {120, 112}, {96, 154}, {72, 154}}), Hex("#FFFFFF", 0.22f));
    // The screws sit 78 pixels either side of the middle and stick out 3 pixels past the shell's
    // edge.
    r.Fill(Circle(50, 132, 7), Hex("#1B1D21"));
    r.Fill(Circle(206, 132, 7), Hex("#1B1D21"));
    // Chin guard vents.
    for (float x : {106.0f, 122.0f, 138.0f})
        r.Fill(RoundedRect(x, 184, x + 12, 198, 4), Hex("#1B1D21", 0.55f));
}

}  // namespace

void MakeAvatars(Sink& sink) {
    const Helmet helmets[] = {
        {"#5BA7E6", "#FFB400", "#1E2A38", Pattern::CentreStripe},
        {"#FFD27A", "#E5484D", "#FFFFFF", Pattern::TwinStripes},
        {"#BFE3FF", "#3CCB6C", "#FFFFFF", Pattern::Flame},
        {"#FFC7C9", "#3B9EFF", "#FFB400", Pattern::Star},
        {"#3B9EFF", "#F2F2F2", "#1E2A38", Pattern::Chequer},
        {"#6DBE45", "#2C3B4E", "#FFB400", Pattern::TwinStripes},
    };
    // The position in the table becomes the number in the file name, so reordering rows changes
    // which helmet Avatar0.png to Avatar5.png show.
    for (size_t i = 0; i < std::size(helmets); ++i) {
        Raster r(kSize, kSize);
        DrawHelmet(r, helmets[i]);
        r.Save(sink.Path("ui/avatars/Avatar" + std::to_string(i) + ".png"));
    }
}

}  // namespace mediagen
