// The car palette: colours that stay apart for players with the common
// colour-vision deficiencies, one red car only, colours stable per car
// number, and a picture of every kind in every colour.
//
// Vision is simulated with Machado, Oliveira and Fernandes's 2009 matrices
// for full (severity 1) protanopia, deuteranopia and tritanopia, applied in
// linear sRGB; colours are compared by CIEDE2000 in CIELAB (D65). A
// difference of about 1 is just noticeable side by side and about 5 is
// plain when two patches touch; a player must tell cars apart at a glance
// across the board, so we ask for 10 under each deficiency and 15 with
// normal vision.

#include "engine/Resources.h"
#include "game/board/CarPalette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>

namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr Mat3 kNormal = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Mat3 kProtan = {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Mat3 kDeutan = {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
constexpr Mat3 kTritan = {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}};

double linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// 0xRRGGBB as seen through `m`, in CIELAB.
Vec3 labSeen(uint32_t hex, const Mat3& m) {
    const Vec3 rgb = {linear(((hex >> 16) & 0xff) / 255.0), linear(((hex >> 8) & 0xff) / 255.0), linear((hex & 0xff) / 255.0)};
    Vec3 s{};
    for (int i = 0; i < 3; ++i) s[i] = std::clamp(m[i][0] * rgb[0] + m[i][1] * rgb[1] + m[i][2] * rgb[2], 0.0, 1.0);
    const double x = (0.4124564 * s[0] + 0.3575761 * s[1] + 0.1804375 * s[2]) / 0.95047;
    const double y = 0.2126729 * s[0] + 0.7151522 * s[1] + 0.0721750 * s[2];
    const double z = (0.0193339 * s[0] + 0.1191920 * s[1] + 0.9503041 * s[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double deg(double r) { return r * 180 / std::numbers::pi; }
double rad(double d) { return d * std::numbers::pi / 180; }

double hueDeg(double a, double b) { return a == 0 && b == 0 ? 0 : std::fmod(deg(std::atan2(b, a)) + 360, 360); }

// CIEDE2000 (Sharma, Wu and Dalal's formulation), kL = kC = kH = 1.
double ciede2000(const Vec3& p, const Vec3& q) {
    const double c1 = std::hypot(p[1], p[2]), c2 = std::hypot(q[1], q[2]), cb = (c1 + c2) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(cb, 7) / (std::pow(cb, 7) + std::pow(25.0, 7))));
    const double a1 = (1 + g) * p[1], a2 = (1 + g) * q[1];
    const double c1p = std::hypot(a1, p[2]), c2p = std::hypot(a2, q[2]);
    const double h1 = hueDeg(a1, p[2]), h2 = hueDeg(a2, q[2]);
    double dh = 0;
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        if (dh > 180) dh -= 360;
        if (dh < -180) dh += 360;
    }
    const double dL = q[0] - p[0], dC = c2p - c1p, dH = 2 * std::sqrt(c1p * c2p) * std::sin(rad(dh / 2));
    const double lb = (p[0] + q[0]) / 2, cbp = (c1p + c2p) / 2;
    double hb = h1 + h2;
    if (c1p * c2p != 0) hb = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
    const double t = 1 - 0.17 * std::cos(rad(hb - 30)) + 0.24 * std::cos(rad(2 * hb)) + 0.32 * std::cos(rad(3 * hb + 6)) -
                     0.20 * std::cos(rad(4 * hb - 63));
    const double dTheta = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(cbp, 7) / (std::pow(cbp, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lb - 50, 2) / std::sqrt(20 + std::pow(lb - 50, 2));
    const double sc = 1 + 0.045 * cbp, sh = 1 + 0.015 * cbp * t;
    const double rt = -std::sin(rad(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

double seenApart(uint32_t a, uint32_t b, const Mat3& m) { return ciede2000(labSeen(a, m), labSeen(b, m)); }

} // namespace

// The distance itself, on pairs from Sharma, Wu and Dalal's published table.
TEST(CarPalette, Ciede2000MatchesPublishedPairs) {
    const struct {
        Vec3 a, b;
        double expected;
    } cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
        {{90.8027, -2.0831, 1.4410}, {91.1528, -1.6435, 0.0447}, 1.4441},
    };
    for (const auto& c : cases) EXPECT_NEAR(ciede2000(c.a, c.b), c.expected, 1e-4) << c.expected;
}

// The simulation is worth something only if it merges what a deficiency merges:
// a plain red and a plain green look alike to a deuteranope, not to others.
TEST(CarPalette, SimulatedDeuteranopiaMergesRedAndGreen) {
    EXPECT_LT(seenApart(0xd62728, 0x2ca02c, kDeutan), 10);
    EXPECT_GT(seenApart(0xd62728, 0x2ca02c, kNormal), 50);
}

TEST(CarPalette, EveryPairStaysApartUnderEachDeficiency) {
    std::vector<uint32_t> all(CarPalette::kBody.begin(), CarPalette::kBody.end());
    all.push_back(CarPalette::kTarget);
    const struct {
        const char* vision;
        const Mat3* m;
        double least;
    } visions[] = {{"normal", &kNormal, 15}, {"protanopia", &kProtan, 10}, {"deuteranopia", &kDeutan, 10}, {"tritanopia", &kTritan, 10}};
    for (const auto& v : visions)
        for (size_t i = 0; i < all.size(); ++i)
            for (size_t j = i + 1; j < all.size(); ++j)
                EXPECT_GE(seenApart(all[i], all[j], *v.m), v.least) << v.vision << std::hex << ": 0x" << all[i] << " and 0x" << all[j];
}

// Only the target car is red: every body colour's hue is well away from its hue
// (or the colour is nearly grey).
TEST(CarPalette, OnlyTheTargetCarIsRed) {
    const Vec3 red = labSeen(CarPalette::kTarget, kNormal);
    for (uint32_t c : CarPalette::kBody) {
        const Vec3 lab = labSeen(c, kNormal);
        const double chroma = std::hypot(lab[1], lab[2]);
        double dh = std::abs(hueDeg(lab[1], lab[2]) - hueDeg(red[1], red[2]));
        dh = std::min(dh, 360 - dh);
        EXPECT_TRUE(chroma < 10 || dh >= 30) << std::hex << "0x" << c << std::dec << " hue " << dh << " from the target's";
    }
}

// A car keeps its colour for the whole level (it follows the number), and cars
// with neighbouring numbers (in reading order, so often side by side) differ.
TEST(CarPalette, ColoursFollowTheCarNumber) {
    EXPECT_EQ(CarPalette::colourIndex(1), -1);
    EXPECT_EQ(CarPalette::pictureName(BlockType::RedCar, 1), "");
    const int n = static_cast<int>(CarPalette::kBody.size());
    for (int v = 2; v < 40; ++v) {
        EXPECT_NE(CarPalette::colourIndex(v), CarPalette::colourIndex(v + 1)) << v;
        EXPECT_EQ(CarPalette::colourIndex(v), CarPalette::colourIndex(v + n)) << v;
    }
    EXPECT_EQ(CarPalette::pictureName(BlockType::_1X3, 2), "_1X3_c0");
}

// scripts/make_art.py draws every kind in every colour from this palette.
TEST(CarPalette, EveryKindHasAPictureInEveryColour) {
    for (BlockType kind : {BlockType::_1X2, BlockType::_1X3, BlockType::_3X1, BlockType::_2X1})
        for (int i = 0; i < static_cast<int>(CarPalette::kBody.size()); ++i) {
            const std::string name = CarPalette::pictureName(kind, i + 2);
            const auto path = engine::Resources::findFile("pictures/" + name + ".svg");
            ASSERT_FALSE(path.empty()) << name;
            std::ifstream f(path);
            const std::string svg{std::istreambuf_iterator<char>(f), {}};
            char hex[8];
            std::snprintf(hex, sizeof hex, "#%06x", CarPalette::kBody[static_cast<size_t>(i)]);
            EXPECT_NE(svg.find(hex), std::string::npos) << name << " should be drawn in " << hex;
        }
}
