#pragma once
// TColor: 32 bits, red in the low byte, then green, then blue. A top byte of
// $FF marks a system colour (resolved through the active palette).

#include <cstdint>

using TColor = uint32_t;

constexpr TColor RGBColor(uint8_t r, uint8_t g, uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr uint8_t RedOf(TColor c) { return uint8_t(c & 0xFF); }
constexpr uint8_t GreenOf(TColor c) { return uint8_t((c >> 8) & 0xFF); }
constexpr uint8_t BlueOf(TColor c) { return uint8_t((c >> 16) & 0xFF); }
constexpr bool IsSystemColor(TColor c) { return (c >> 24) == 0xFF; }

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);

// System colours (top byte $FF, low byte the platform's colour index).
constexpr TColor clWindow = 0xFF000005;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clBtnFace = 0xFF00000F;
