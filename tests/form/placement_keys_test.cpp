// Placing particles with the keyboard alone, the button's run state for
// assistive technology, and the field described in words.
#include <gtest/gtest.h>

#include <memory>

#include "form_fakes.h"
#include "numbertext.h"
#include "texts.h"

namespace {

using Key = TPlacementKey;

// Sends placement keys to a TForm1 whose controls are fakes, then reads the outcome from the
// marker on Image3, the particle table and the sheet. KeyOn passes a key together with the icon's
// address: a first Enter or Space picks a particle up, arrows move the marker, and a second Enter
// drops it while Escape gives it up. The table, its count and the decimal separator are global, so
// a test relies on the fixture for a known start.
class KeyboardPlacementTest : public ::testing::Test, protected FakeFormControls {
protected:
    void SetUp() override {
        SetDecimalSeparator(".");
        Application.SetReportView(&reports);
        form = MakeForm();
    }
    void TearDown() override {
        // The form goes first, while the report view is still attached; the view is detached
        // afterwards because Application outlives this fixture.
        form.reset();
        Application.SetReportView(nullptr);
    }
    bool KeyOn(const TControl& icon, Key key, bool shift = false) { return form->OnIconKey(&icon, key, shift); }

    FreshParticleTable table;
    std::unique_ptr<TForm1> form;
};

TEST_F(KeyboardPlacementTest, EnterPicksUpArrowsMoveEnterDropsAsADropWould) {
    EXPECT_FALSE(KeyOn(Image1, Key::Left)) << "an arrow without a particle carried is not the icon's";
    ASSERT_TRUE(KeyOn(Image2, Key::Enter));
    // Half the reach of a drop, rounded down: 615 / 2 = 307 and 263 / 2 = 131.
    EXPECT_EQ(Image3.marker, (TDropMarker{true, 307, 131, TIcon::Electron})) << "the icon centred on the field";
    EXPECT_EQ(ParticleCount, 0) << "picked up, not yet placed";

    struct Move {
        Key key;
        bool shift;
        int x, y;
    };
    // The steps add up from 307, 131: a plain arrow moves one pixel and a shifted one ten. y grows
    // downwards, so the shifted Up takes 131 to 121.
    const Move moves[] = {
        // key        shift  marker after
        {Key::Right,  false, 308, 131},
        {Key::Right,  true,  318, 131},
        {Key::Up,     true,  318, 121},
        {Key::Down,   false, 318, 122},
        {Key::Left,   false, 317, 122},
        {Key::Space,  false, 317, 122},  // carried already: nothing
    };
    for (const Move& m : moves) {
        EXPECT_TRUE(KeyOn(Image2, m.key, m.shift));
        EXPECT_EQ(Image3.marker, (TDropMarker{true, m.x, m.y, TIcon::Electron}));
    }
    ASSERT_TRUE(KeyOn(Image2, Key::Enter));
    EXPECT_FALSE(Image3.marker.Visible);
    ASSERT_EQ(ParticleCount, 1);
    // The sign tells which icon was carried: Image2 places an electron.
    EXPECT_TRUE(Particles[0].Charge == -ElementaryCharge);
    EXPECT_EQ(StringGrid1.Cells(colX, 1), "317");
    EXPECT_EQ(StringGrid1.Cells(colY, 1), "122");
    EXPECT_EQ(window.caption, TForm1::CountPrefix() + std::string("1"));
    EXPECT_EQ(Image3.icons.back(), (DrawnIcon{317, 122, TIcon::Electron}));

    // The next one starts where the last keyboard drop went.
    ASSERT_TRUE(KeyOn(Image1, Key::Space));
    EXPECT_EQ(Image3.marker, (TDropMarker{true, 317, 122, TIcon::Positron}));
}

TEST_F(KeyboardPlacementTest, TheMarkerStaysWhereADropCanReach) {
    ASSERT_TRUE(KeyOn(Image1, Key::Enter));
    // 40 shifted steps make 400 px, more than the 307 and 131 to the edges, so the marker has to
    // stop at 0 and not go negative. The 70 steps back make 700, past both 615 and 263.
    for (int i = 0; i < 40; ++i) KeyOn(Image1, Key::Left, true), KeyOn(Image1, Key::Up, true);
    EXPECT_EQ(Image3.marker, (TDropMarker{true, 0, 0, TIcon::Positron}));
    for (int i = 0; i < 70; ++i) KeyOn(Image1, Key::Right, true), KeyOn(Image1, Key::Down, true);
    EXPECT_EQ(Image3.marker, (TDropMarker{true, 615, 263, TIcon::Positron})) << "the clamp of a drop";
    ASSERT_TRUE(KeyOn(Image1, Key::Enter));
    EXPECT_EQ(StringGrid1.Cells(colX, 1), "615");
    EXPECT_EQ(StringGrid1.Cells(colY, 1), "263");
}

TEST_F(KeyboardPlacementTest, EscapeOrLeavingTheIconPutsTheParticleBack) {
    ASSERT_TRUE(KeyOn(Image1, Key::Enter));
    // Moves the marker to 317, so that the later start at 307 proves the abandoned position was
    // not kept.
    KeyOn(Image1, Key::Right, true);
    ASSERT_TRUE(KeyOn(Image1, Key::Escape));
    EXPECT_FALSE(Image3.marker.Visible);
    EXPECT_FALSE(KeyOn(Image1, Key::Right)) << "nothing carried any more";
    EXPECT_FALSE(KeyOn(Image1, Key::Escape));

    ASSERT_TRUE(KeyOn(Image1, Key::Enter));
    form->OnIconFocusLost(&Image2);
    EXPECT_TRUE(Image3.marker.Visible) << "the other icon's focus is not this one's";
    form->OnIconFocusLost(&Image1);
    EXPECT_FALSE(Image3.marker.Visible);
    EXPECT_EQ(ParticleCount, 0);
    // The hidden marker keeps its coordinates, so the start of the second pick-up can still be
    // read.
    EXPECT_EQ(Image3.marker.X, 307) << "no drop was made: the next starts at the centre again";

    EXPECT_FALSE(form->OnIconKey(&Image3, Key::Enter, false)) << "only the icons carry particles";
    EXPECT_FALSE(form->OnIconKey(&BitBtn1, Key::Enter, false));
}

TEST_F(KeyboardPlacementTest, TheNinthKeyboardDropChangesNothing) {
    // Each pick-up starts at the last keyboard drop, so drop n lands at x = 307 + 10n: the eighth
    // at 387, which the ninth must leave alone.
    for (int i = 0; i < 9; ++i) {
        KeyOn(Image1, Key::Enter);
        KeyOn(Image1, Key::Right, true);
        KeyOn(Image1, Key::Enter);
    }
    EXPECT_EQ(ParticleCount, 8);
    EXPECT_EQ(window.caption, TForm1::CountPrefix() + std::string("8") + texts::FullWarning);
    EXPECT_EQ(StringGrid1.Cells(colX, 8), "387");
    EXPECT_EQ(StringGrid1.rows, 9);
}

TEST_F(KeyboardPlacementTest, TheIconsFollowTheLayoutsTabOrder) {
    // The icons are expected last, behind the controls that the layout lists.
    std::vector<std::string> expected = Unit1Layout().TabOrder;
    expected.insert(expected.end(), {"Image1", "Image2"});
    EXPECT_EQ(TForm1::TabOrder(), expected);
}

TEST_F(KeyboardPlacementTest, TheButtonShowsWhetherTheRunGoesOn) {
    form->OnBitBtn1Click(&BitBtn1);
    EXPECT_TRUE(BitBtn1.running);
    form->OnBitBtn1Click(&Stop);
    EXPECT_FALSE(BitBtn1.running);
    Edit2.text = "abc";
    form->OnBitBtn1Click(&Start);
    EXPECT_TRUE(BitBtn1.running) << "a half-started run runs: its timer is on";
    EXPECT_EQ(reports.shown.size(), 1u);
}

TEST_F(KeyboardPlacementTest, TheFieldInWordsListsEachParticleAtItsPixel) {
    EXPECT_EQ(form->FieldDescription(), texts::FieldEmpty);
    form->OnImage3DragDrop(&Image1, 100, 50);
    form->OnImage3DragDrop(&Image2, 700, -3);
    // Set directly on the record to get a fraction: the words cut 100.75 to 100, where rounding
    // would give 101. The other particle, dropped at 700, -3, was clamped to 615, 0.
    Particles[0].SetPos(Extended(100.75), Extended(50));
    EXPECT_EQ(form->FieldDescription(), texts::FieldParticle + std::string("1") + texts::FieldPositron + " x=100 y=50" +
                                            texts::FieldSeparator + texts::FieldParticle + "2" + texts::FieldElectron +
                                            " x=615 y=0");
}

}  // namespace
