// Buttons, panels and small parts of the interface, drawn at the 1280x720 reference size so
// that one sprite pixel is one reference pixel. Every stretchable sprite keeps its rounded
// corners inside a 24-pixel border, so a 9-slice with border 24 scales it cleanly.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "mediagen/Palette.h"
#include "mediagen/Raster.h"
#include "mediagen/Sink.h"

namespace mediagen {
namespace {

constexpr int kSliceSize = 64;  // pixels a side of a stretchable sprite
constexpr float kRadius = 16;   // pixels; the corner radius of panels and buttons
constexpr float kLip = 4;       // pixels; the darker edge under a raised button

// A raised button: a darker lip under the face, a faint light at the top of the face.
void Button(Sink& sink, const char* name, Rgba face, bool pressed) {
    Raster r(kSliceSize, kSliceSize);
    const float s = kSliceSize;
    Rgba lip = Scaled(face, 0.78f);
    if (pressed) {
        // Pressed: the face sits down on its lip.
        r.Fill(RoundedRect(0, kLip, s, s, kRadius), face);
    } else {
        r.Fill(RoundedRect(0, 0, s, s, kRadius), lip);
        r.Fill(RoundedRect(0, 0, s, s - kLip, kRadius), [&](float, float y) {
            return Mix(Mix(face, Hex("#FFFFFF"), 0.10f), face, std::min(1.0f, y / (s * 0.5f)));
        });
    }
    r.Save(sink.Path(std::string("ui/") + name + ".png"));
}

void Panel(Sink& sink, const char* name, Rgba fill, bool border) {
    Raster r(kSliceSize, kSliceSize);
    const float s = kSliceSize;
    r.Fill(RoundedRect(0, 0, s, s, kRadius), fill);
    if (border) {
        // A 2-pixel hairline just inside the edge.
        r.Fill(Subtract(RoundedRect(0, 0, s, s, kRadius),
                        RoundedRect(2, 2, s - 2, s - 2, kRadius - 2)),
               palette::PanelBorder());
    }
    r.Save(sink.Path(std::string("ui/") + name + ".png"));
}

void Pill(Sink& sink, const char* name, int width, int height, Rgba fill) {
    Raster r(width, height);
    r.Fill(RoundedRect(0, 0, width, height, height / 2.0f), fill);
    r.Save(sink.Path(std::string("ui/") + name + ".png"));
}

void Toggle(Sink& sink, const char* name, bool on) {
    const int w = 96, h = 48;
    Raster r(w, h);
    r.Fill(RoundedRect(0, 0, w, h, h / 2.0f), on ? palette::Success() : palette::Locked());
    float knobX = on ? w - h / 2.0f : h / 2.0f;
    r.Shadow(Circle(knobX, h / 2.0f, h / 2.0f - 5), 0, 1.5f, 3, 0.25f);
    r.Fill(Circle(knobX, h / 2.0f, h / 2.0f - 5), palette::White());
    r.Save(sink.Path(std::string("ui/") + name + ".png"));
}

void Pips(Sink& sink) {
    const int s = 32;
    Raster filled(s, s), empty(s, s);
    filled.Fill(Circle(s / 2.0f, s / 2.0f, s / 2.0f - 2), palette::White());
    empty.Fill(Ring(s / 2.0f, s / 2.0f, s / 2.0f - 4, 2.5f), palette::White());
    filled.Save(sink.Path("ui/Pip.png"));
    empty.Save(sink.Path("ui/PipEmpty.png"));
}

// Round pad under a touch control: a light disc with a firmer rim, drawn at 60% opacity.
void TouchPad(Sink& sink) {
    const int s = 160;
    const float c = s / 2.0f;
    Raster r(s, s);
    r.Fill(Circle(c, c, c - 2), Hex("#FFFFFF", 0.22f));
    r.Fill(Ring(c, c, c - 5, 3), Hex("#FFFFFF", 0.6f));
    r.Save(sink.Path("ui/TouchPad.png"));
}

// The on-screen wheel of the wheel control: rim, three spokes, hub, a top marker.
void SteeringWheel(Sink& sink) {
    const int s = 256;
    const float c = s / 2.0f;
    Raster r(s, s);
    Rgba rim = Hex("#2B3440"), hub = Hex("#3A4654");
    r.Shadow(Ring(c, c, 104, 16), 0, 3, 6, 0.3f);
    r.Fill(Ring(c, c, 104, 16), rim);
    for (float deg : {0.0f, 90.0f, 180.0f}) {
        float a = deg * std::numbers::pi_v<float> / 180;
        r.Fill(Segment({c, c}, {c + std::cos(a) * 100, c + std::sin(a) * 100}, 11), rim);
    }
    r.Fill(Circle(c, c, 34), hub);
    r.Fill(Circle(c, c, 14), palette::Primary());
    r.Fill(RoundedRect(c - 8, 10, c + 8, 40, 4), palette::Primary());  // top of the wheel
    r.Save(sink.Path("ui/SteeringWheel.png"));
}

// A soft rounded shadow to lay under panels and cards; stretch it with a 24-pixel border.
void SoftShadow(Sink& sink) {
    Raster r(kSliceSize, kSliceSize);
    r.Shadow(RoundedRect(12, 12, kSliceSize - 12, kSliceSize - 12, 12), 0, 0, 12, 0.45f);
    r.Save(sink.Path("ui/Shadow.png"));
}

}  // namespace

void MakeInterfaceArt(Sink& sink) {
    Button(sink, "ButtonPrimary", palette::Primary(), false);
    Button(sink, "ButtonPrimaryPressed", palette::PrimaryPressed(), true);
    Button(sink, "ButtonSecondary", Hex("#2C3B4E"), false);
    Button(sink, "ButtonSecondaryPressed", Hex("#243142"), true);
    Button(sink, "ButtonSuccess", palette::Success(), false);
    Button(sink, "ButtonDanger", palette::Danger(), false);
    Button(sink, "ButtonLocked", palette::Locked(), false);
    Panel(sink, "Panel", palette::Panel(), true);
    Panel(sink, "PanelSolid", palette::Ink(), true);
    Panel(sink, "Tile", palette::White(), false);  // white: tinted by the image colour
    SoftShadow(sink);
    Pill(sink, "BarBack", 64, 24, Hex("#FFFFFF", 0.18f));
    Pill(sink, "BarFill", 64, 24, palette::Primary());
    Toggle(sink, "ToggleOn", true);
    Toggle(sink, "ToggleOff", false);
    Pips(sink);
    {
        Raster circle(64, 64);
        circle.Fill(Circle(32, 32, 31), palette::White());
        circle.Save(sink.Path("ui/Circle.png"));
    }
    TouchPad(sink);
    SteeringWheel(sink);
}

}  // namespace mediagen
