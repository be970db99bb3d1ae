// The simulation step on worked examples, with plain fakes of the sheet and
// the field: what moves where, what is read from where, and what a failing
// step leaves behind.
#include <gtest/gtest.h>

#include "extended_bits.h"
#include "fakes.h"
#include "numbertext.h"
#include "particleview.h"
#include "simulation.h"
#include "texts.h"

namespace {

using numcheck::SameBits;

constexpr std::string_view DefaultK0 = "9000000000000000";

class StepTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDecimalSeparator(".");
        ResetParticleTable();
    }
    void TearDown() override {
        ResetParticleTable();
    }

    // What a drop does to the table and the sheet.
    void Place(Extended x, Extended y, bool electron) {
        const int i = ParticleCount;
        if (electron) Particles[i].SetCharge(-ElementaryCharge);
        Particles[i].SetPos(x, y);
        ShowRow(Particles[i], i, sheet);
        ParticleCount = i + 1;
    }

    void Step(bool drawLocus = false, bool arrowREqualZero = false, std::string_view k0 = DefaultK0,
              std::string_view dt = "0.05") {
        SimulationStep({k0, dt, drawLocus, arrowREqualZero}, sheet, field);
    }

    std::string& Cell(int col, int row) { return sheet.cells[{col, row}]; }
    double D(Extended v) { return static_cast<double>(v); }

    FakeSheet sheet;
    FakeField field;
};

TEST_F(StepTest, TwoElectronsSideBySideBothHitTheRightWall) {
    Place(100, 100, true);
    Place(200, 100, true);
    Step();
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(D(Particles[i].Ax), 2.53615e6, 5);
        EXPECT_EQ(Particles[i].X, 615);
        EXPECT_EQ(Particles[i].Vx, 0);
        EXPECT_EQ(Cell(1, i + 1), "615");
        EXPECT_EQ(Cell(3, i + 1), "0");
    }
    // The pending x lies beyond the wall and keeps its unclamped value.
    EXPECT_NEAR(D(Particles[0].NextX), 6440.37, 0.005);
    EXPECT_NEAR(D(Particles[1].NextX), 6540.37, 0.005);
    EXPECT_NEAR(D(Particles[0].Y), 99.99366, 5e-6);
    EXPECT_NEAR(D(Particles[0].Vy), -0.126807, 5e-7);
    EXPECT_NEAR(D(Particles[1].Y), 100.00634, 5e-6);
    EXPECT_NEAR(D(Particles[1].Vy), 0.126807, 5e-7);
    // Mirror images of each other, to the last bit.
    EXPECT_TRUE(SameBits(Particles[0].Vy, -Particles[1].Vy));
    EXPECT_EQ(Cell(0, 2), "　粒子2");
    EXPECT_EQ(Cell(4, 1), "-0.126807341280276");
    EXPECT_EQ(Cell(4, 2), "0.126807341280276");
}

TEST_F(StepTest, TwoElectronsOneAboveTheOtherBothHitTheBottomWall) {
    Place(100, 100, true);
    Place(100, 110, true);
    Step();
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(D(Particles[i].Ay), 2.53615e9, 5e3);
        EXPECT_EQ(Particles[i].Y, 263);
        EXPECT_EQ(Particles[i].Vy, 0);
    }
    EXPECT_NEAR(D(Particles[0].X), 36.5963, 5e-5);
    EXPECT_NEAR(D(Particles[0].Vx), -1268.07, 5e-3);
    EXPECT_NEAR(D(Particles[1].X), 163.404, 5e-4);
    EXPECT_NEAR(D(Particles[1].Vx), 1268.07, 5e-3);
}

TEST_F(StepTest, ZeroDifferencePassesUnchangedWhenAllowed) {
    Place(100, 100, true);
    Place(100, 110, true);
    Step(false, true);
    // Case 1 of the force law: no x push, and both pushed downwards.
    // A particle's own charge and mass come from its row's text.
    Extended fx, fy;
    CalcForce(9000000000000000.0, TextToNumber("-1.60217733E-19"), -ElementaryCharge, 0, 10, fx, fy);
    EXPECT_NEAR(D(fy), 2.3102749770893e-24, 5e-37);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Particles[i].Ax, 0);
        EXPECT_FALSE(Particles[i].Ax.SignBit());
        EXPECT_TRUE(SameBits(Particles[i].Ay, xf::Div(fy, TextToNumber("9.1093897E-31"))));
        EXPECT_EQ(Particles[i].X, 100);
    }
}

// Two particles on one point: both differences become +ZeroNudge for each,
// so both are pushed the same way, by the sign of k0 × qi × qj.
TEST_F(StepTest, TwoParticlesOnOnePointFlyToACorner) {
    struct Case {
        const char* name;
        bool firstElectron, secondElectron;
        Extended cornerX, cornerY;
    };
    const Case cases[] = {
        // name                  first   second  corner
        {"two electrons",        true,   true,   615, 263},
        {"two positrons",        false,  false,  615, 263},
        {"positron and electron", false, true,   0,   0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sheet.cells.clear();
        Place(300, 100, c.firstElectron);
        Place(300, 100, c.secondElectron);
        Step();
        Step();  // and again from the corner
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(Particles[i].X, c.cornerX);
            EXPECT_EQ(Particles[i].Y, c.cornerY);
            EXPECT_EQ(Particles[i].Vx, 0);
            EXPECT_EQ(Particles[i].Vy, 0);
        }
    }
}

TEST_F(StepTest, TwoParticlesOnOnePointWithZeroAllowedFailsAndLeavesTheSheet) {
    Place(300, 100, true);
    Place(300, 100, true);
    Step();  // draws once, so the clear of the failing step is visible
    const auto before = sheet.cells;
    const TParticle records[2] = {Particles[0], Particles[1]};
    try {
        Step(false, true);
        FAIL() << "no error";
    } catch (const EZeroDivide& e) {
        EXPECT_EQ(e.Message(), texts::ZeroDivide);
    }
    EXPECT_EQ(field.clears, 2);
    EXPECT_TRUE(field.icons.empty());
    EXPECT_EQ(sheet.cells, before);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(SameBits(Particles[i].X, records[i].X));
        EXPECT_TRUE(SameBits(Particles[i].Y, records[i].Y));
        EXPECT_TRUE(SameBits(Particles[i].Charge, records[i].Charge));
    }
    // Unticking the option lets the next step complete.
    Step(false, false);
    EXPECT_EQ(field.icons.size(), 2u);
}

TEST_F(StepTest, ZeroK0OnOnePointIsAnInvalidOperation) {
    Place(300, 100, true);
    Place(300, 100, true);
    EXPECT_THROW(Step(false, true, "0"), EInvalidOp);
}

TEST_F(StepTest, ZeroTimeStepKeepsPositionsAndVelocitiesButShowsAccelerations) {
    Place(100, 100, true);
    Place(200, 100, true);
    Cell(3, 1) = "12.5";
    Step(false, false, DefaultK0, "0");
    EXPECT_EQ(Cell(1, 1), "100");
    EXPECT_EQ(Cell(2, 1), "100");
    EXPECT_EQ(Cell(3, 1), "12.5");
    EXPECT_EQ(Cell(1, 2), "200");
    EXPECT_EQ(Cell(5, 1), "2536146.82560553");
    EXPECT_EQ(Cell(6, 1), "-2.53614682560553");
}

TEST_F(StepTest, OneParticleMovesUniformlyAndIgnoresItsMassOfZero) {
    Place(100, 50, false);
    Cell(3, 1) = "20";
    Cell(4, 1) = "-10";
    Cell(8, 1) = "0";
    Step(false, false, DefaultK0, "0.5");
    EXPECT_EQ(Cell(1, 1), "110");
    EXPECT_EQ(Cell(2, 1), "45");
    EXPECT_EQ(Cell(3, 1), "20");
    EXPECT_EQ(Cell(4, 1), "-10");
    EXPECT_EQ(Cell(5, 1), "0");
    EXPECT_EQ(Cell(8, 1), "9.1093897E-31");  // the record's mass is written back
    Step(false, false, DefaultK0, "0.5");
    EXPECT_EQ(Cell(1, 1), "120");
}

TEST_F(StepTest, MassOfZeroWithAPartnerDividesByZero) {
    struct Case {
        const char* name;
        bool allowZero;  // vertical pair with zero allowed: Fx is 0, so 0 ÷ 0
        bool invalid;
    };
    const Case cases[] = {
        {"push ÷ 0", false, false},
        {"0 ÷ 0",    true,  true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Place(100, 100, true);
        Place(100, 110, true);
        Cell(8, 1) = "0";
        if (c.invalid)
            EXPECT_THROW(Step(false, c.allowZero), EInvalidOp);
        else
            EXPECT_THROW(Step(false, c.allowZero), EZeroDivide);
    }
}

TEST_F(StepTest, ATypedChargeActsOnItsOwnParticleForOneStepOnly) {
    Place(100, 100, true);
    Place(200, 100, true);
    Cell(7, 1) = "1.60217733E-19";  // the first electron, typed as a positron
    Step(false, false, DefaultK0, "0");
    // Its own push reverses; the partner still sees an electron.
    EXPECT_LT(Particles[0].Ax, 0);
    EXPECT_GT(Particles[1].Ax, 0);
    EXPECT_TRUE(SameBits(Particles[0].Charge, -ElementaryCharge));
    EXPECT_EQ(Cell(7, 1), "-1.60217733E-19");
    Step(false, false, DefaultK0, "0");
    EXPECT_GT(Particles[0].Ax, 0);
}

TEST_F(StepTest, OwnValuesComeFromTheSheetAsTextOthersFromTheRecords) {
    Place(100, 100, true);
    Place(200, 100, true);
    Cell(1, 1) = "150";  // typed position of particle 1
    Step(false, false, DefaultK0, "0");
    // Particle 1 works from x = 150 (50 from its partner); particle 2 still
    // sees particle 1 at the record's 100 (100 away), so its push is smaller.
    EXPECT_EQ(Cell(1, 1), "150");
    EXPECT_GT(Particles[0].Ax, xf::Mul(Particles[1].Ax, 1.9));
    // A value read back is the 15-digit text, not the record's exact charge.
    EXPECT_FALSE(SameBits(TextToNumber(Cell(7, 2)), Particles[1].Charge));
}

TEST_F(StepTest, BadTextIsReportedInReadingOrder) {
    struct Case {
        const char* name;
        std::vector<std::tuple<int, int, const char*>> cells;  // col, row, text
        std::string_view k0, dt;
        const char* quoted;
    };
    const Case cases[] = {
        // name                         bad cells                                   k0          dt       quoted
        {"k0 before dt",                {},                                          "x",        "y",     "x"},
        {"dt",                          {},                                          DefaultK0,  "0,05",  "0,05"},
        {"vx before x",                 {{1, 1, "a"}, {3, 1, "b"}},                  DefaultK0,  "0.05",  "b"},
        {"vy before x",                 {{1, 1, "a"}, {4, 1, "c"}},                  DefaultK0,  "0.05",  "c"},
        {"y before charge",             {{7, 1, "q"}, {2, 1, "\t3"}},                DefaultK0,  "0.05",  "\t3"},
        {"charge before mass",          {{8, 1, "m"}, {7, 1, " q "}},                DefaultK0,  "0.05",  " q "},
        {"row 1 before row 2",          {{8, 1, ""}, {3, 2, "v"}},                   DefaultK0,  "0.05",  ""},
        {"beyond the range",            {{3, 2, "1e4999"}},                          DefaultK0,  "0.05",  "1e4999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        sheet.cells.clear();
        field = FakeField();
        Place(100, 100, true);
        Place(200, 100, false);
        for (const auto& [col, row, text] : c.cells) Cell(col, row) = text;
        try {
            Step(false, false, c.k0, c.dt);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), std::string("'") + c.quoted + "' は浮動小数点数ではありません");
        }
    }
}

TEST_F(StepTest, AFailureInTheInputFieldsChangesNothing) {
    Place(100, 100, true);
    const auto before = sheet.cells;
    EXPECT_THROW(Step(false, false, DefaultK0, "abc"), EConvertError);
    EXPECT_EQ(field.clears, 0);
    EXPECT_EQ(sheet.cells, before);
}

TEST_F(StepTest, AFailureInTheFirstPassLeavesOnlyUnshownWorkingValues) {
    Place(100, 100, true);
    Place(200, 100, true);
    Place(300, 100, true);
    const auto before = sheet.cells;
    Cell(8, 3) = "kg";  // the third particle's mass
    const auto edited = sheet.cells;
    EXPECT_THROW(Step(), EConvertError);
    EXPECT_EQ(sheet.cells, edited);
    EXPECT_EQ(field.clears, 1);
    EXPECT_TRUE(field.icons.empty());
    // Slots already processed hold new working values, but no committed change.
    EXPECT_NE(Particles[0].Ax, 0);
    EXPECT_NE(Particles[1].NextX, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(NumberToText(Particles[i].X), before.at({1, i + 1}));
        EXPECT_EQ(NumberToText(Particles[i].Y), before.at({2, i + 1}));
        EXPECT_TRUE(SameBits(Particles[i].Charge, -ElementaryCharge));
    }
    EXPECT_EQ(Particles[2].Ax, 0);
}

TEST_F(StepTest, NoParticlesStillReadsTheFieldsAndClears) {
    Step();
    EXPECT_EQ(field.clears, 1);
    Step(true);
    EXPECT_EQ(field.clears, 1);
    EXPECT_THROW(Step(false, false, "k"), EConvertError);
    EXPECT_EQ(sheet.reads, 0);
}

TEST_F(StepTest, TrailsKeepTheFieldAndDrawInSlotOrder) {
    Place(100.9, 50.2, false);
    Place(100, 200, true);
    field = FakeField();
    Step(true, false, DefaultK0, "0");
    EXPECT_EQ(field.clears, 0);
    const std::vector<DrawnIcon> expected = {{100, 50, TIcon::Positron}, {100, 200, TIcon::Electron}};
    EXPECT_EQ(field.icons, expected);
}

TEST_F(StepTest, AccelerationCellsAreNeverReadAndAreOverwritten) {
    Place(100, 100, true);
    Place(200, 100, true);
    Cell(5, 1) = "not a number";
    Cell(6, 2) = "";
    Cell(0, 1) = "label";
    Step();
    EXPECT_EQ(Cell(5, 1), "2536146.82560553");
    EXPECT_EQ(Cell(0, 1), "　粒子1");
}

TEST_F(StepTest, APendingPositionExactlyOnTheWallStopsThatAxis) {
    Place(600, 100, false);
    Cell(3, 1) = "30";  // 600 + 30 × 0.5 = 615 exactly
    Cell(4, 1) = "4";
    Step(false, false, DefaultK0, "0.5");
    EXPECT_EQ(Cell(1, 1), "615");
    EXPECT_EQ(Cell(3, 1), "0");
    EXPECT_EQ(Cell(2, 1), "102");
    EXPECT_EQ(Cell(4, 1), "4");
}

}  // namespace
