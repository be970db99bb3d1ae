// The simulation step on the worked examples, with plain fakes of the sheet
// and the field.
#include <gtest/gtest.h>

#include "fakes.h"
#include "numbertext.h"
#include "simulation.h"

namespace {

class StepTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitNumericEnvironment();
        SetDecimalSeparator(".");
        for (auto& p : Particles) p.Init();
        ParticleCount = 0;
    }
    void TearDown() override {
        for (auto& p : Particles) p.Init();
        ParticleCount = 0;
    }

    // What a drop does to the table and the sheet.
    void Place(Extended x, Extended y, bool electron) {
        const int i = ParticleCount;
        if (electron) Particles[i].SetCharge(-ElementaryCharge);
        Particles[i].SetPos(x, y);
        Particles[i].ShowRow(i, sheet);
        ParticleCount = i + 1;
    }

    void Step(bool drawLocus = false, bool arrowREqualZero = false, std::string_view k0 = "9000000000000000",
              std::string_view dt = "0.05") {
        SimulationStep({k0, dt, drawLocus, arrowREqualZero}, sheet, field);
    }

    std::string Cell(int col, int row) { return sheet.cells[{col, row}]; }

    FakeSheet sheet;
    FakeField field;
};

TEST_F(StepTest, TwoElectronsSideBySideBothHitTheRightWall) {
    Place(100, 100, true);
    Place(200, 100, true);
    Step();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(NumberToText(Particles[i].Ax), "2536146.82560553");
        EXPECT_EQ(Particles[i].X, 615);
        EXPECT_EQ(Particles[i].Vx, 0);
    }
    // The pending x lies beyond the wall and keeps its unclamped value.
    EXPECT_NEAR(static_cast<double>(Particles[0].NextX), 6440.37, 0.005);
    EXPECT_NEAR(static_cast<double>(Particles[1].NextX), 6540.37, 0.005);
    EXPECT_EQ(Cell(2, 1), "99.993659632936");
    EXPECT_EQ(Cell(4, 1), "-0.126807341280276");
    EXPECT_EQ(Cell(2, 2), "100.006340367064");
    EXPECT_EQ(Cell(4, 2), "0.126807341280276");
    EXPECT_EQ(Cell(1, 1), "615");
    EXPECT_EQ(Cell(3, 1), "0");
}

}  // namespace
