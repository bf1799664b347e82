#pragma once
// Colour science for the colour-blindness checks: sRGB to CIELAB, the CIEDE2000
// difference, and the full-severity dichromacy matrices of Machado, Oliveira and
// Fernandes (2009), applied to linear RGB.

#include <QColor>

#include <array>

namespace hexhive::test {

struct Lab {
    double L = 0;
    double a = 0;
    double b = 0;
};
using LinearRgb = std::array<double, 3>;

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Vision, 4> kVisions{Vision::Normal, Vision::Protanopia,
                                                Vision::Deuteranopia, Vision::Tritanopia};
[[nodiscard]] const char* VisionName(Vision vision);

[[nodiscard]] LinearRgb ToLinear(const QColor& colour);
// How a dichromat of the kind sees a colour, still in linear RGB (clamped to 0..1).
[[nodiscard]] LinearRgb Simulate(Vision vision, const LinearRgb& rgb);
[[nodiscard]] Lab ToLab(const LinearRgb& rgb);
[[nodiscard]] double Ciede2000(const Lab& one, const Lab& two);

} // namespace hexhive::test
