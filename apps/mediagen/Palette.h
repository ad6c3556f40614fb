/*
 * Names the shared colours as inline functions, each of which parses its hex string through Hex on
 * every call and returns a fresh Rgba.
 */
#pragma once
#include "mediagen/Raster.h"

namespace mediagen::palette {

// The game's colours, one place for every generator.
inline Rgba SkyTop() { return Hex("#5BA7E6"); }
inline Rgba SkyHorizon() { return Hex("#CFE8F7"); }
inline Rgba Grass() { return Hex("#6DBE45"); }
inline Rgba Asphalt() { return Hex("#3A3D42"); }
inline Rgba LaneLine() { return Hex("#F2F2F2"); }
inline Rgba Primary() { return Hex("#FFB400"); }
inline Rgba PrimaryPressed() { return Hex("#E09A00"); }
// Same RGB as Ink, but slightly see-through; only this and PanelBorder pass an opacity, the others
// take Hex's default of 1.
inline Rgba Panel() { return Hex("#1E2A38", 0.88f); }
inline Rgba PanelBorder() { return Hex("#FFFFFF", 0.12f); }
inline Rgba Ink() { return Hex("#1E2A38"); }
inline Rgba White() { return Hex("#FFFFFF"); }
inline Rgba Success() { return Hex("#3CCB6C"); }
inline Rgba Danger() { return Hex("#E5484D"); }
inline Rgba Locked() { return Hex("#8A8F98"); }
inline Rgba Newbie() { return Hex("#3CCB6C"); }
inline Rgba Talented() { return Hex("#3B9EFF"); }
inline Rgba Skilled() { return Hex("#E5484D"); }

}  // namespace mediagen::palette
