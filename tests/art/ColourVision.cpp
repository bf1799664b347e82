/*
 * Turns a screen colour into what one kind of sight makes of it, and measures how far apart two
 * such colours look. A colour passes through ToLinear, Simulate and ToLab in that order, because
 * the matrices and the XYZ sums work on linear light, not on encoded channels. Ciede2000 then
 * reduces two Lab values to one number, 0 for equal colours. No state is kept between calls.
 */
#include "ColourVision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hexhive::test {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

constexpr Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                              {0.114503, 0.786281, 0.099216},
                              {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                                {0.280085, 0.672501, 0.047413},
                                {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                              {-0.078411, 0.930809, 0.147602},
                              {0.004733, 0.691367, 0.303900}}};

// Undoes the sRGB encoding of a channel in 0..1, with a straight segment near black; 0.5 becomes
// about 0.214.
double Linearise(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The cube root gives way to a line near black; both give 6/29 at the join, so lightness has no
// jump there.
double LabF(double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

// Moves atan2's range of -180..180 to 0..360, so -90 becomes 270; the hue arithmetic below relies
// on that range.
double Degrees(double radians) {
    const double degrees = radians * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

} // namespace

const char* VisionName(Vision vision) {
    switch (vision) {
    case Vision::Normal:
        return "normal";
    case Vision::Protanopia:
        return "protanopia";
    case Vision::Deuteranopia:
        return "deuteranopia";
    case Vision::Tritanopia:
        return "tritanopia";
    }
    return "?";
}

LinearRgb ToLinear(const QColor& colour) {
    return {Linearise(colour.redF()), Linearise(colour.greenF()), Linearise(colour.blueF())};
}

LinearRgb Simulate(Vision vision, const LinearRgb& rgb) {
    if (vision == Vision::Normal) {
        return rgb;
    }
    // Normal sight has already returned, so the last branch stands for tritanopia alone; a new
    // kind of sight would fall into it unnoticed.
    const Matrix& m = vision == Vision::Protanopia     ? kProtanopia
                      : vision == Vision::Deuteranopia ? kDeuteranopia
                                                       : kTritanopia;
    LinearRgb out{};
    for (std::size_t row = 0; row < 3; ++row) {
        const double value = m[row][0] * rgb[0] + m[row][1] * rgb[1] + m[row][2] * rgb[2];
        // The matrices can leave the range: pure red under tritanopia gives 1.2555 in the red row,
        // which is held to 1.
        out[row] = std::clamp(value, 0.0, 1.0);
    }
    return out;
}

Lab ToLab(const LinearRgb& rgb) {
    // sRGB primaries, D65 white.
    const double x = 0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2];
    const double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    const double z = 0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2];
    // Dividing by the white point makes white (1, 1, 1) come out as L 100 with a and b at 0.
    const double fx = LabF(x / 0.95047);
    const double fy = LabF(y / 1.0);
    const double fz = LabF(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// Sharma, Wu and Dalal's formulation, with kL = kC = kH = 1.
double Ciede2000(const Lab& one, const Lab& two) {
    const double c1 = std::hypot(one.a, one.b);
    const double c2 = std::hypot(two.a, two.b);
    const double meanC = (c1 + c2) / 2;
    const double meanC7 = std::pow(meanC, 7);
    // Stretches the a axis for dull colours: g is near 0.5 close to grey, about 0.146 at mean
    // chroma 25, and nears 0 for vivid colours.
    const double g = 0.5 * (1 - std::sqrt(meanC7 / (meanC7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * one.a;
    const double a2 = (1 + g) * two.a;
    const double cp1 = std::hypot(a1, one.b);
    const double cp2 = std::hypot(a2, two.b);
    const double hp1 = (a1 == 0 && one.b == 0) ? 0 : Degrees(std::atan2(one.b, a1));
    const double hp2 = (a2 == 0 && two.b == 0) ? 0 : Degrees(std::atan2(two.b, a2));

    const double dL = two.L - one.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    // Takes the short way round the hue circle: from 350 to 10 the raw -340 becomes 20. A grey has
    // no hue, so dh then stays 0.
    if (cp1 * cp2 != 0) {
        dh = hp2 - hp1;
        if (dh > 180) {
            dh -= 360;
        } else if (dh < -180) {
            dh += 360;
        }
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2));

    const double meanL = (one.L + two.L) / 2;
    const double meanCp = (cp1 + cp2) / 2;
    // Hues 350 and 10 average to 0, not 180. With a grey in the pair the sum stays undivided,
    // which is the other colour's hue, as the grey's counts as 0.
    double meanH = hp1 + hp2;
    if (cp1 * cp2 != 0) {
        if (std::abs(hp1 - hp2) <= 180) {
            meanH /= 2;
        } else {
            meanH = (hp1 + hp2 < 360) ? (meanH + 360) / 2 : (meanH - 360) / 2;
        }
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) +
                     0.24 * std::cos(Radians(2 * meanH)) + 0.32 * std::cos(Radians(3 * meanH + 6)) -
                     0.20 * std::cos(Radians(4 * meanH - 63));
    // Peaks at hue 275, in the blues, and fades on both sides; through rt it ties the chroma and
    // hue terms together there.
    const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double meanCp7 = std::pow(meanCp, 7);
    const double rc = 2 * std::sqrt(meanCp7 / (meanCp7 + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(meanL - 50, 2) / std::sqrt(20 + std::pow(meanL - 50, 2));
    const double sc = 1 + 0.045 * meanCp;
    const double sh = 1 + 0.015 * meanCp * t;
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

} // namespace hexhive::test
