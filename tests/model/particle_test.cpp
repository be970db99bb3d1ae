// The particle record: defaults, clamping at the walls, the constants, the
// timer interval from dt, and what Draw and ShowRow hand to the window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "fakes.h"
#include "mpfr_reference.h"
#include "numbertext.h"
#include "numeric_check.h"
#include "particle.h"
#include "particleview.h"
#include "simulation.h"
#include "ttimer.h"
#include "texts.h"

namespace {

using numcheck::BitsEqual;
using numcheck::H;
using numcheck::Hex;
using numcheck::ThrowsError;
using ref::Value;

// Fixture for the tests below. Number texts here are written and expected with a point, such as
// "0.05" and "614.5", so SetUp selects that separator before each test body runs instead of
// relying on whatever an earlier test left behind.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override { SetDecimalSeparator("."); }
};

// Takes the bit pattern of a double so that no decimal parsing can blur the expected value. memcpy
// copies the bits without breaking the aliasing rules, and the return converts to Extended; the
// 53-bit significand of a double fits into 64 bits, so nothing is rounded.
Extended FromDoubleBits(std::uint64_t bits) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// Every field but the pending position, as the default particle has them.
void ExpectDefault(const TParticle& p) {
    // Bits are compared rather than values, so a negative zero in one of these fields fails the
    // check although it equals zero numerically.
    EXPECT_TRUE(BitsEqual(p.X, Extended()));
    EXPECT_TRUE(BitsEqual(p.Y, Extended()));
    EXPECT_TRUE(BitsEqual(p.Vx, Extended()));
    EXPECT_TRUE(BitsEqual(p.Vy, Extended()));
    EXPECT_TRUE(BitsEqual(p.Ax, Extended()));
    EXPECT_TRUE(BitsEqual(p.Ay, Extended()));
    EXPECT_TRUE(BitsEqual(p.Charge, ElementaryCharge));
    EXPECT_TRUE(BitsEqual(p.Mass, ElectronMass));
}

TEST_F(ParticleTest, FreshSlotIsAPositronAtRest) {
    const TParticle p;
    ExpectDefault(p);
    EXPECT_TRUE(BitsEqual(p.NextX, Extended()));
    EXPECT_TRUE(BitsEqual(p.NextY, Extended()));
    // The variables start at 1, which none of the expected results equals, so a getter that leaves
    // its output untouched is noticed.
    Extended x = 1, y = 1, q = 1;
    p.GetPos(x, y);
    p.GetCharge(q);
    EXPECT_TRUE(BitsEqual(x, Extended()));
    EXPECT_TRUE(BitsEqual(y, Extended()));
    EXPECT_TRUE(BitsEqual(q, ElementaryCharge));
}

TEST_F(ParticleTest, InitResetsAllButThePendingPosition) {
    TParticle p;
    // Each field gets a value different from its default, so that one forgotten by Init shows up
    // in ExpectDefault.
    p.SetPos(10, 20);
    p.SetNextPos(12.5, -3);
    p.SetVelocity(1, 2);
    p.SetAccel(3, 4);
    p.SetCharge(-ElementaryCharge);
    p.SetMass(7);
    p.Init();
    ExpectDefault(p);
    // The pending position must survive Init exactly as set. The -3 lies outside the field, so
    // this also shows that SetNextPos does not clamp.
    EXPECT_TRUE(BitsEqual(p.NextX, Extended(12.5)));
    EXPECT_TRUE(BitsEqual(p.NextY, Extended(-3)));
}

// The field spans 0 to 615 in x and 0 to 263 in y, walls included. The tiny negative x must become
// a positive zero, since the comparison is by bits, and the last row needs more significant bits
// than a double has, so a detour through double would turn its x into 512.
TEST_F(ParticleTest, SetPosClampsIntoTheFieldAndLeavesTheVelocity) {
    struct Case {
        const char* name;
        Extended x, y;
        Extended X, Y;
    };
    // name                      x                          y                   X                          Y
    const Case cases[] = {
        {"left of and below",       -5,                        300,                0,                         263},
        {"right of and above",      700,                       -0.5,               615,                       0},
        {"exactly on the walls",    615,                       263,                615,                       263},
        {"just inside",             614.5,                     262.75,             614.5,                     262.75},
        {"tiny negative",           -numcheck::SmallestSubnormal, Value("1e-30"),  0,                         Value("1e-30")},
        {"far outside",             numcheck::Largest,         -numcheck::Largest, 615,                       0},
        {"inside, not a double",    H("0x1.0000000000000002p+9"), Value("100.1"),  H("0x1.0000000000000002p+9"), Value("100.1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParticle p;
        // Non-zero velocity and acceleration make it visible if SetPos cleared them at a wall, as
        // CommitPos does with the velocity.
        p.SetVelocity(-7, 8);
        p.SetAccel(9, -10);
        p.SetPos(c.x, c.y);
        EXPECT_TRUE(BitsEqual(p.X, c.X));
        EXPECT_TRUE(BitsEqual(p.Y, c.Y));
        EXPECT_TRUE(BitsEqual(p.Vx, Extended(-7)));
        EXPECT_TRUE(BitsEqual(p.Vy, Extended(8)));
        EXPECT_TRUE(BitsEqual(p.Ax, Extended(9)));
        EXPECT_TRUE(BitsEqual(p.Ay, Extended(-10)));
    }
}

// The walls are not treated alike: landing exactly on 615 or 263 clears the velocity component
// across that wall, while landing exactly on 0 keeps it, and only a value below 0 clears it. The
// axes are independent, so a pending (100, 263) with velocity (3, 4) ends with (3, 0).
TEST_F(ParticleTest, CommitPosStopsTheMotionAtAWall) {
    struct Case {
        const char* name;
        Extended nextX, nextY;
        Extended X, Y, Vx, Vy;
    };
    // A particle at (100, 100) moving with (3, 4):
    // name                       nextX            nextY            X                Y       Vx   Vy
    const Case cases[] = {
        {"exactly the right wall",   615,             100,             615,             100,    0,   4},
        {"just left of the wall",    Value("614.99"), 100,             Value("614.99"), 100,    3,   4},
        {"above the top",            100,             Value("-0.001"), 100,             0,      3,   0},
        {"both outside",             700,             -3,              615,             0,      0,   0},
        {"exactly the bottom wall",  100,             263,             100,             263,    3,   0},
        {"far below",                100,             1e9,             100,             263,    3,   0},
        {"left of the left wall",    Value("-1e-30"), 50,              0,               50,     0,   4},
        {"on the left wall",         0,               0,               0,               0,      3,   4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParticle p;
        p.SetPos(100, 100);
        p.SetVelocity(3, 4);
        p.SetAccel(5, 6);
        // CommitPos works from the pending position, so it has to be set first; SetPos alone only
        // gives the starting point (100, 100).
        p.SetNextPos(c.nextX, c.nextY);
        p.CommitPos();
        EXPECT_TRUE(BitsEqual(p.X, c.X));
        EXPECT_TRUE(BitsEqual(p.Y, c.Y));
        EXPECT_TRUE(BitsEqual(p.Vx, c.Vx));
        EXPECT_TRUE(BitsEqual(p.Vy, c.Vy));
        // The acceleration and the unclamped pending position stay.
        EXPECT_TRUE(BitsEqual(p.Ax, Extended(5)));
        EXPECT_TRUE(BitsEqual(p.Ay, Extended(6)));
        // Compared with the raw input: after a pending x of 700, X is 615 but NextX is still 700.
        EXPECT_TRUE(BitsEqual(p.NextX, c.nextX));
        EXPECT_TRUE(BitsEqual(p.NextY, c.nextY));
    }
}

// The constants are doubles widened exactly, not the extended values nearest
// to their decimals.
TEST_F(ParticleTest, ChargeAndMassAreWidenedDoubles) {
    struct Case {
        const char* name;
        Extended constant;
        std::uint64_t doubleBits;
        const char* decimal;
        const char* storedDigits;  // the first 20 significant digits of what is stored
    };
    // name                 constant           double bits              decimal            stored
    const Case cases[] = {
        {"ElementaryCharge",   ElementaryCharge,  0x3C07A4DAD55E53FEULL,   "1.60217733e-19",  "1.6021773299999999341"},
        {"ElectronMass",       ElectronMass,      0x39B279DD94D505EEULL,   "9.1093897e-31",   "9.1093896999999992509"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(BitsEqual(c.constant, FromDoubleBits(c.doubleBits)));
        // The 21 characters are 20 digits and the point. Asking for 30 digits and cutting them
        // makes the expected text a truncated prefix, not a value rounded at the 20th digit.
        EXPECT_EQ(ref::DecimalDigits(c.constant, 30).substr(0, 21), c.storedDigits);
        // Parsing the decimal straight to extended gives a closer value than the widened double.
        // It is first confirmed against the reference and must then differ from the constant, so
        // redefining a constant from its decimal at extended precision fails here.
        const Extended nearest = TextToNumber(c.decimal);
        EXPECT_TRUE(BitsEqual(nearest, ref::TextToNumber(c.decimal).value));
        EXPECT_NE(nearest, c.constant) << Hex(nearest) << " vs " << Hex(c.constant);
    }
    EXPECT_TRUE(BitsEqual(ZeroNudge, FromDoubleBits(0x3F1A36E2EB1C432DULL)));
}

TEST_F(ParticleTest, IntervalFromDt) {
    struct Case {
        // Kept as text so that TextToNumber yields the extended value directly; a double literal
        // would already be rounded to 53 bits, which matters for products next to a whole number.
        const char* dt;
        std::uint32_t interval;
    };
    // dt text                 interval (ms)
    const Case cases[] = {
        {"0.05",                   50},
        {"0.1",                    100},
        {"1",                      1000},
        {"0.016",                  15},            // the product lies just below 16
        {"0.002",                  1},
        {"0.001",                  0},             // just below 1
        {"0",                      0},
        {"-0",                     0},
        {"0.0009",                 0},
        {"-0.05",                  4294967246u},   // 2^32 − 50
        {"-0.0009",                0},             // truncated toward zero
        {"4294967.5",              204},           // 2^32 + 204 ms keeps the low 32 bits
        {"9200000000000000",       static_cast<std::uint32_t>(9200000000000000000ULL)},
        {"-9200000000000000",      static_cast<std::uint32_t>(0ULL - 9200000000000000000ULL)},
        {"9300000000000000",       0},             // beyond the signed 64-bit range
        {"1e16",                   0},
        {"-1e16",                  0},
        {"1e4000",                 0},
    };
    for (const Case& c : cases) {
        // An Exception is reported together with its dt and the loop goes on, so one raising row
        // does not hide the rows after it.
        try {
            EXPECT_EQ(IntervalFromDt(TextToNumber(c.dt)), c.interval) << "dt = " << c.dt;
        } catch (const Exception& e) {
            ADD_FAILURE() << "dt = " << c.dt << " raised " << e.Message();
        }
    }
    // Here the multiplication by 1000 itself leaves the extended range: 1e4933 exceeds the largest
    // finite value, about 1.19e4932. By contrast, 1e4000 in the table gives 1e4003, which still
    // fits and yields 0.
    for (const char* dt : {"1e4930", "-1e4930", "1.18973149535723176502e4932"})
        EXPECT_TRUE(ThrowsError<EOverflow>([&] { IntervalFromDt(TextToNumber(dt)); }, texts::Overflow))
            << "dt = " << dt;
}

// Only a charge strictly above zero gives the positron icon; both zeros give the electron. The
// smallest subnormal still counts as positive, which rules out a tolerance or a narrowing to
// double. Coordinates lose their fraction without rounding, so 614.999 is drawn at 614.
TEST_F(ParticleTest, DrawChoosesTheIconByChargeAndTruncates) {
    struct Case {
        const char* name;
        Extended charge, x, y;
        TIcon icon;
        int px, py;
    };
    // name                  charge                        x                  y                  icon              px   py
    const Case cases[] = {
        {"positron",            ElementaryCharge,             Value("100.9"),    Value("50.2"),     TIcon::Positron,  100, 50},
        {"electron",            -ElementaryCharge,            0,                 0,                 TIcon::Electron,  0,   0},
        {"zero charge",         0,                            615,               263,               TIcon::Electron,  615, 263},
        {"negative zero",       -0.0,                         Value("614.999"),  Value("262.999"),  TIcon::Electron,  614, 262},
        {"tiny positive",       numcheck::SmallestSubnormal,  Value("0.999"),    1.5,               TIcon::Positron,  0,   1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParticle p;
        p.SetCharge(c.charge);
        p.SetPos(c.x, c.y);
        FakeField field;
        Draw(p, field);
        // Draw adds its icon without clearing the field, so drawing one particle does not wipe out
        // others.
        EXPECT_EQ(field.clears, 0);
        // Fatal on purpose, because the next line reads element 0.
        ASSERT_EQ(field.icons.size(), 1u);
        EXPECT_EQ(field.icons[0], (DrawnIcon{c.px, c.py, c.icon}));
    }
}

TEST_F(ParticleTest, ShowRowWritesLabelAndEightTexts) {
    struct Case {
        const char* name;
        int index;
        bool electron;
        Extended x, y, vx, vy, ax, ay;
        // Column 0 is the label, columns 1 to 6 are position, velocity and acceleration, 7 is the
        // charge and 8 the mass. The last two are shown rounded: the stored charge begins
        // 1.60217732999 but appears as 1.60217733E-19.
        const char* texts[9];
    };
    // name               index  electron  x        y       vx               vy              ax                      ay
    //                    texts of columns 0 … 8
    const Case cases[] = {
        {"placed positron",   0,     false,    100,     50,     0,               0,              0,                      0,
         {"　粒子1", "100", "50", "0", "0", "0", "0", "1.60217733E-19", "9.1093897E-31"}},
        {"moving electron",   7,     true,     614.5,   0.25,   -1268.0703125,   Value("1e-5"),  Value("2536146.8256"),  -1e20,
         {"　粒子8", "614.5", "0.25", "-1268.0703125", "1E-5", "2536146.8256", "-1E20", "-1.60217733E-19", "9.1093897E-31"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TParticle p;
        // Only the sign of the charge separates the two kinds; otherwise the default charge and
        // mass stay in place.
        if (c.electron) p.SetCharge(-ElementaryCharge);
        p.SetPos(c.x, c.y);
        p.SetVelocity(c.vx, c.vy);
        p.SetAccel(c.ax, c.ay);
        FakeSheet sheet;
        ShowRow(p, c.index, sheet);
        // Counted before the loop, because looking up a missing key with [] in a standard map
        // would insert it and change the size.
        EXPECT_EQ(sheet.cells.size(), 9u);  // nothing outside the row
        // Cells are keyed by column, then row. The row is index + 1, the same number the label
        // carries: index 7 fills row 8.
        for (int col = 0; col < 9; ++col)
            EXPECT_EQ(sheet.cells[std::make_pair(col, c.index + 1)], c.texts[col]) << "column " << col;
    }
}

}  // namespace
