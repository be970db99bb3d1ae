// The window's behaviour on plain fakes: placement, run control, ticks, the
// error report's rules, Enter, and clearing, with no toolkit at all.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "form_fakes.h"
#include "numbertext.h"
#include "particleview.h"
#include "simulation.h"
#include "texts.h"

namespace {

// The report of a text that is no number, as the report shows it.
std::string NotANumber(const std::string& text) {
    // A report ends in a full stop that the catalogue's texts do not have, so the expected text
    // adds it here. For "abc" the whole is the two catalogue pieces round abc, quotes included,
    // and then ".".
    return texts::NotANumberBefore + text + texts::NotANumberAfter + ".";
}

// The fakes are a base class, so test bodies name the controls, window, ticks and reports
// directly. googletest builds a new fixture for each test, which renews the fakes; the particle
// table, the decimal separator and Application outlive a test, and SetUp and TearDown have to put
// them back by hand.
class FormTest : public ::testing::Test, protected FakeFormControls {
protected:
    void SetUp() override {
        ResetParticleTable();
        SetDecimalSeparator(".");
        Application.SetTitle(texts::ApplicationTitle);
        Application.SetReportView(&reports);
        // The clock is the member now, which stands still until a test moves it, so the hold after
        // a report is tested without waiting. The lambda holds this fixture's address and must not
        // stay in Application after the test.
        Application.NowMs = [this] { return now; };
        // Comes last, because constructing the form already writes the header row and the caption,
        // and these should meet an empty table, the "." separator and the title set above.
        form = MakeForm();
    }
    void TearDown() override {
        form.reset();
        // Whatever a test left open or held ends here, as the user would end it.
        if (Application.ReportOpen()) Application.ReportClosed();
        // The order matters: a hold ends only with a press followed by a release, and input while
        // a report is open does not count, so the report is closed first. Otherwise the hold would
        // carry over into the next test's ticks.
        Application.UserPressed();
        Application.UserReleased();
        // A fresh TApplication carries the default clock. Copying it back drops the lambda that
        // points into this fixture.
        Application.NowMs = TApplication().NowMs;
        Application.SetReportView(nullptr);
        ResetParticleTable();
    }

    // Goes straight to the drop handler. Whether the field would accept the drag is a separate
    // question, asked in the drag-over test.
    void Drop(const TControl& icon, int x, int y) { form->OnImage3DragDrop(&icon, x, y); }
    // One button both starts and stops, so each call flips the run, and a test must keep track of
    // which press it is on.
    void Press() { form->OnBitBtn1Click(&BitBtn1); }
    // Column first, then row. Row 0 holds the headers and column 0 the row labels, so particle i
    // of the table, counted from 0, stands in row i + 1.
    std::string Cell(int col, int row) const { return StringGrid1.Cells(col, row); }

    std::int64_t now = 0;
    std::unique_ptr<TForm1> form;
};

TEST_F(FormTest, ConstructionWritesTheHeaderRowAndSetsForm1) {
    const int columns = static_cast<int>(std::size(texts::HeaderTexts));
    ASSERT_EQ(columns + 1, Unit1Layout().Control("StringGrid1").ColCount) << "a header for each column but the labels'";
    // The sheet's columns count from 1 here because column 0 belongs to the labels, while the
    // catalogue's array counts from 0; hence c - 1.
    for (int c = 1; c <= columns; ++c) EXPECT_EQ(Cell(c, 0), texts::HeaderTexts[c - 1]) << "column " << c;
    EXPECT_EQ(Cell(0, 0), "");
    // The fake keeps written cells in a map, so its size counts writes. Only the eight headers may
    // be there; an empty text written to the corner would make it nine, which the check of Cell(0,
    // 0) alone could not tell.
    EXPECT_EQ(StringGrid1.cells.size(), std::size_t(columns)) << "only the header row is written";
    EXPECT_EQ(window.caption, Unit1Layout().Caption);
    EXPECT_FALSE(form->Timer1.Enabled());
    // This is the interval before any start has read dt. The test of a bad time step relies on the
    // same 1000.
    EXPECT_EQ(form->Timer1.Interval(), 1000u);
    EXPECT_EQ(Form1, form.get());
    form.reset();
    EXPECT_EQ(Form1, nullptr);
}

TEST_F(FormTest, DropsFillTheSlotsUpToEightAndTheCaptionCounts) {
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(testing::Message() << "drop " << i + 1);
        // Odd i drops an electron, even i a positron, so the second drop is an electron at (30 +
        // 60, 40 + 1) = (90, 41). The checks after the loop use that one.
        Drop(i % 2 ? Image2 : Image1, 30 + 60 * i, 40 + i);
        const int placed = std::min(i + 1, 8);
        EXPECT_EQ(ParticleCount, placed);
        EXPECT_EQ(StringGrid1.rows, placed + 1);
        // The warning already comes with the eighth drop, when the table becomes full, and the
        // ninth leaves the same text standing.
        const std::string count = std::to_string(placed) + (placed == 8 ? texts::FullWarning : "");
        EXPECT_EQ(window.caption, TForm1::CountPrefix() + count);
        EXPECT_EQ(window.announcement, texts::CountLabel + count);
        EXPECT_EQ(Image3.icons.size(), std::size_t(placed)) << "the ninth drop draws nothing";
    }
    EXPECT_EQ(Cell(0, 2), texts::RowLabel + std::string("2"));
    // Column 7 is the charge. Row 2 is the second drop, an electron, so its sign is negative; the
    // two checks below compare the records themselves, without the rounding of the text.
    EXPECT_EQ(Cell(7, 2), "-1.60217733E-19");
    EXPECT_TRUE(Particles[1].Charge == -ElementaryCharge);
    EXPECT_TRUE(Particles[0].Charge == ElementaryCharge);
    EXPECT_EQ(Image3.icons[1], (DrawnIcon{90, 41, TIcon::Electron}));
    EXPECT_EQ(Cell(1, 9), "") << "the ninth drop writes no row";
}

TEST_F(FormTest, DropPointIsClampedIntoTheField) {
    struct Case {
        int x, y;
        const char *textX, *textY;
    };
    // The largest accepted point is (615, 263), which is the field's 631 by 279 less 16 each way,
    // the side of an icon's picture. So 630 becomes 615, 614 stays, and -5 becomes 0; x and y are
    // limited separately.
    const Case cases[] = {{630, 278, "615", "263"}, {614, 262, "614", "262"}, {0, 0, "0", "0"}, {-5, 300, "0", "263"}};
    for (const Case& c : cases) {
        // Empties the table so that each case lands in row 1 again, where the checks look.
        form->OnClearClick(&Clear);
        Drop(Image1, c.x, c.y);
        EXPECT_EQ(Cell(1, 1), c.textX) << c.x;
        EXPECT_EQ(Cell(2, 1), c.textY) << c.y;
    }
}

TEST_F(FormTest, OnlyTheTwoIconsAreAcceptedOverTheField) {
    struct Case {
        const char* name;
        const TControl* source;
        bool presetFalseBecomes;
    };
    const Case cases[] = {{"positron icon", &Image1, true},
                          {"electron icon", &Image2, true},
                          {"the field itself", &Image3, false},
                          {"the button", &BitBtn1, false},
                          {"from another program", nullptr, false}};
    for (const Case& c : cases) {
        // Starting from false, a true can only have been set by the handler. The call further down
        // starts from true and stays true for every source, so the handler raises the flag for the
        // two icons but does not lower it for the others.
        bool accept = false;
        form->Image3DragOver(&Image3, c.source, 10, 10, TDragState::dsDragMove, accept);
        EXPECT_EQ(accept, c.presetFalseBecomes) << c.name;
        // The toolkit presets true: every drag that reaches the field is accepted.
        EXPECT_TRUE(form->OnImage3DragOver(c.source, 10, 10, TDragState::dsDragEnter)) << c.name;
    }
}

TEST_F(FormTest, RunControlTogglesTheTimerAndLocksWhatTheStepReads) {
    struct Case {
        const char* dt;
        std::uint32_t interval;
    };
    // The interval is dt times 1000 as a whole number, cut and not rounded: 0.016 gives 15 and
    // 0.002 gives 1, as these fractions have no exact binary form. -0.05 gives -50, which as an
    // unsigned 32-bit number is 4294967296 - 50 = 4294967246. 1e16 gives 1e19, more than a signed
    // 64-bit integer holds, and ends as 0.
    const Case cases[] = {{"0.05", 50},         {"0.016", 15}, {"0.001", 0},  {"-0.05", 4294967246u},
                          {"1e16", 0},          {"1", 1000},   {"0.002", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dt);
        Edit2.text = c.dt;
        Press();
        EXPECT_TRUE(form->Timer1.Enabled());
        EXPECT_EQ(form->Timer1.Interval(), c.interval);
        // With an interval of 0 the timer counts as enabled but no ticks are started. Enabled()
        // and the source of the ticks therefore have to be checked apart.
        EXPECT_EQ(ticks.running, c.interval != 0);
        // With 0 nothing was started, so the fake's interval says nothing about this case and is
        // not compared.
        if (c.interval != 0) {
            EXPECT_EQ(ticks.interval, c.interval);
        }
        EXPECT_FALSE(Edit1.enabled || Edit2.enabled || StringGrid1.enabled || Start.enabled);
        EXPECT_TRUE(Stop.enabled && Clear.enabled);
        Press();
        EXPECT_FALSE(form->Timer1.Enabled());
        EXPECT_FALSE(ticks.running);
        EXPECT_EQ(form->Timer1.Interval(), c.interval) << "stopping keeps the interval";
        EXPECT_TRUE(Edit1.enabled && Edit2.enabled && StringGrid1.enabled && Start.enabled);
        EXPECT_FALSE(Stop.enabled);
    }
    EXPECT_TRUE(reports.shown.empty());
}

TEST_F(FormTest, ABadTimeStepLeavesTheTimerHalfStartedAndReports) {
    Edit2.text = "abc";
    Press();
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].first, texts::ApplicationTitle);
    EXPECT_EQ(reports.shown[0].second, NotANumber("abc"));
    // The start enables the timer before it reads dt. When the reading throws, the rest of the
    // start is skipped: the interval keeps its first 1000, ticks run, and the controls are not
    // locked. Since the timer is enabled, the next press takes the stop branch.
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_EQ(form->Timer1.Interval(), 1000u);
    EXPECT_TRUE(ticks.running);
    EXPECT_TRUE(Edit1.enabled && Edit2.enabled && StringGrid1.enabled && Start.enabled);
    EXPECT_FALSE(Stop.enabled);
    Press();  // the stop branch
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_FALSE(ticks.running);
}

TEST_F(FormTest, ARefusedTimerIsReportedAndTheTimerStaysOn) {
    ticks.refuse = true;
    Press();
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].second, texts::NoTimer + std::string("."));
    // Enabled() tells what was asked for and Running() whether ticks really come. After a refusal
    // the first stays true and the second is false.
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_FALSE(form->Timer1.Running());
    EXPECT_TRUE(Edit2.enabled) << "the handler ended where the error arose";
}

TEST_F(FormTest, ATickStepsTheParticlesAsTheModelDoes) {
    Drop(Image2, 100, 100);
    Drop(Image2, 200, 100);
    Press();
    // The same step by the model, from the same sheet, on copies.
    FakeSheetControl expectedSheet = StringGrid1;
    FakeImage expectedField;
    TParticle before[MaxParticles];
    // SimulationStep moves the global Particles, so they are saved here and copied back after the
    // model's step. The tick below then starts from the same positions, and the model's results
    // remain only in expectedSheet and expectedField.
    std::copy(std::begin(Particles), std::end(Particles), before);
    // The texts are the defaults of Edit1 and Edit2 and both check boxes are off, just as the form
    // finds them. A change of those defaults in the layout has to be followed here.
    SimulationStep({"9000000000000000", "0.05", false, false}, expectedSheet, expectedField);
    std::copy(std::begin(before), std::end(before), std::begin(Particles));

    form->Timer1.Tick();
    EXPECT_EQ(StringGrid1.cells, expectedSheet.cells);
    EXPECT_EQ(Image3.icons, expectedField.icons);
    EXPECT_EQ(Cell(1, 1), "615") << "both end at the right wall";
    EXPECT_EQ(Image3.clears, 1);
    drawLocus.checked = true;
    form->Timer1.Tick();
    EXPECT_EQ(Image3.clears, 1) << "trails keep the field";
    Press();
    form->Timer1.Tick();  // a tick that was due when the timer stopped does nothing
    EXPECT_EQ(Image3.clears, 1);
    // The first tick cleared the field and drew two icons, the second drew two more over them with
    // trails on, and the tick after the stop drew none: 2 + 2 = 4.
    EXPECT_EQ(Image3.icons.size(), 4u);
}

// After a report the ticks wait until the user has pressed and released a
// key or a mouse button, or two seconds have passed.
TEST_F(FormTest, TicksWaitAfterAReportUntilTheUserActs) {
    Drop(Image1, 100, 50);
    // A k0 that is no number makes each tick that really steps end in a report. The start reads
    // only dt, so the press itself reports nothing.
    Edit1.text = "k0?";
    Press();
    // Sets the clock, ticks once and returns the number of reports so far. A count that has grown
    // means the tick ran; an unchanged count means it was held back.
    const auto tickAt = [&](std::int64_t ms) {
        now = ms;
        form->Timer1.Tick();
        return reports.shown.size();
    };
    EXPECT_EQ(tickAt(50), 1u);
    EXPECT_EQ(tickAt(100), 1u) << "held right after the report";
    EXPECT_EQ(tickAt(2049), 1u);
    // The first report came at 50, so the hold lasts through 2049 and is over at 2050. The report
    // made here begins a new hold, which the following lines try to end early.
    EXPECT_EQ(tickAt(2050), 2u) << "two seconds after the report without an action";

    // A release alone, of the key that closed the report, is not an action.
    Application.UserReleased();
    EXPECT_EQ(tickAt(2100), 2u);
    Application.UserPressed();
    EXPECT_EQ(tickAt(2150), 2u) << "pressed, not yet released";
    Application.UserReleased();
    EXPECT_EQ(tickAt(2160), 3u);

    // While a report is open, ticks do nothing and a second report never opens.
    reports.keepOpen = true;
    // The last report came at 2160, so by 5000 its two seconds are over and the tick reports
    // again. This time the fake leaves the report open.
    EXPECT_EQ(tickAt(5000), 4u);
    EXPECT_TRUE(Application.ReportOpen());
    EXPECT_EQ(tickAt(9000), 4u);
    Application.ShowException(EZeroDivide());
    EXPECT_EQ(reports.shown.size(), 4u);
    Application.UserPressed();
    Application.UserReleased();
    EXPECT_EQ(tickAt(9050), 4u) << "input inside the report does not count";
    Application.ReportClosed();
    // 9100 is more than two seconds after the report of 5000 and still the tick waits, so the hold
    // is counted from the closing of the report, at 9050.
    EXPECT_EQ(tickAt(9100), 4u);
}

TEST_F(FormTest, EnterPressesTheButtonExceptInTheSheetUnlessJustAfterAReport) {
    // The argument says whether the sheet has the focus. There Enter normally belongs to the cell,
    // elsewhere it presses the button.
    EXPECT_TRUE(form->EnterPressesButton(false));
    EXPECT_FALSE(form->EnterPressesButton(true));
    Edit1.text = "k0?";
    Press();
    form->Timer1.Tick();  // reports
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_TRUE(form->EnterPressesButton(true)) << "right after the report, while running";
    // Moves the clock to exactly the end of the hold, which no longer counts as held, just as the
    // tick at 2050 ran in the test above.
    now += TApplication::HoldAfterReportMs;
    EXPECT_FALSE(form->EnterPressesButton(true));

    form->Timer1.Tick();
    Application.UserPressed();
    Application.UserReleased();
    EXPECT_FALSE(form->EnterPressesButton(true)) << "the user has acted since";
    // The press and release above ended the hold, so this tick reports again and begins a new one.
    // The stop that follows then shows that a fresh hold alone is not enough; the timer must be
    // running too.
    form->Timer1.Tick();
    Press();  // stopped
    EXPECT_FALSE(form->EnterPressesButton(true)) << "nothing runs";
    EXPECT_TRUE(form->EnterPressesButton(false));
}

TEST_F(FormTest, ClearingEmptiesTheTableTheSheetAndTheFieldButNotTheRun) {
    for (int i = 0; i < 3; ++i) Drop(Image2, 100 + 50 * i, 60);
    Press();
    // Taken after the start, so that the difference below is the clearing's own.
    const int clears = Image3.clears;
    form->OnClearClick(&Clear);
    EXPECT_EQ(ParticleCount, 0);
    EXPECT_EQ(StringGrid1.cells.size(), 8u) << "only the header row is left";
    // The sheet keeps one empty row under the headers, as the layout starts it, and does not
    // shrink to the header row alone.
    EXPECT_EQ(StringGrid1.rows, 2);
    EXPECT_EQ(window.caption, TForm1::CountPrefix());
    EXPECT_EQ(window.announcement, texts::CountLabel + std::string("0"));
    EXPECT_EQ(Image3.clears, clears + 1);
    EXPECT_TRUE(form->Timer1.Enabled());
    EXPECT_FALSE(Edit2.enabled);
    // Goes through all slots, not just those in use. An emptied slot has the positive charge, so
    // the three electrons dropped above would show if their records were left.
    for (const TParticle& p : Particles) EXPECT_TRUE(p.Charge == ElementaryCharge && p.X == 0);
    Drop(Image2, 10, 10);
    EXPECT_EQ(window.caption, TForm1::CountPrefix() + std::string("1"));
    EXPECT_EQ(Cell(0, 1), texts::RowLabel + std::string("1"));
}

// The window as the tests compare it before and after opening a scene.
struct Shown {
    std::map<std::pair<int, int>, std::string> cells;
    int rows, count;
    std::string caption, k0, dt;
    bool trails, allowZero;
    std::vector<DrawnIcon> icons;
    std::vector<std::string> records;  // each record's ten values, as bits
    // Compares member by member, so a new member takes part by itself once it is declared,
    // provided Now() fills it too.
    bool operator==(const Shown&) const = default;
};

class OpenSceneTest : public FormTest {
protected:
    Shown Now() const {
        // The values follow the order of Shown's members. Cells and icons are copied, so a
        // snapshot does not change when the window does.
        Shown shown{StringGrid1.cells, StringGrid1.rows, ParticleCount, window.caption, Edit1.text, Edit2.text,
                    drawLocus.checked, ArrowREqualZero.checked, Image3.icons, {}};
        // Only the records in use are taken; what lies in the slots behind ParticleCount is not
        // part of what is shown.
        for (int i = 0; i < ParticleCount; ++i) {
            const TParticle& p = Particles[i];
            std::string bits;
            // Sign, exponent and significand are compared as integers, so a value that changed in
            // its last bit on the way through a scene, or lost the sign of a zero, is noticed. The
            // sheet's rounded texts would hide that.
            for (const Extended* v : {&p.X, &p.Y, &p.NextX, &p.NextY, &p.Vx, &p.Vy, &p.Ax, &p.Ay, &p.Charge, &p.Mass})
                bits += std::to_string(v->SignExponent()) + ":" + std::to_string(v->Significand()) + " ";
            shown.records.push_back(bits);
        }
        return shown;
    }
    // A lesson as a teacher prepares it: particles dropped and run, a cell
    // typed over with a text that is not a number, k0 and dt changed, trails.
    void Prepare() {
        Drop(Image2, 100, 100);
        Drop(Image1, 200, 130);
        Drop(Image2, 300, 40);
        Press();
        form->Timer1.Tick();
        Press();
        // Typed after the run has stopped, because a step would report it. The cell now says "abc"
        // while the particle's record still holds a number, so a scene has to carry both to come
        // back the same.
        StringGrid1.SetCells(colVy, 2, "abc");
        Edit1.text = "8000000000000000";
        Edit2.text = "0.01";
        drawLocus.checked = true;
    }
};

TEST_F(OpenSceneTest, ASavedSceneOpensAsItWasSaved) {
    Prepare();
    const Shown saved = Now();
    std::string text;
    ASSERT_TRUE(form->OnSaveScene(text));
    form->OnClearClick(&Clear);
    Edit1.text = "1";
    drawLocus.checked = false;
    // Fills the table to its limit of eight, so opening the scene of three must also take away
    // rows, records and icons, not just overwrite the first ones.
    for (int i = 0; i < 8; ++i) Drop(Image1, 5 * i, 5 * i);
    form->OnOpenScene(text);
    EXPECT_TRUE(reports.shown.empty());
    EXPECT_EQ(Image3.icons.size(), 3u) << "the field shows the scene's particles only";
    EXPECT_EQ(Now(), saved);
    // And it runs on as the saved window would: "abc" stops the next step.
    Press();
    form->Timer1.Tick();
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_EQ(reports.shown[0].second, NotANumber("abc"));
}

TEST_F(OpenSceneTest, OpeningStopsARunFirstAndNeverStartsOne) {
    Prepare();
    std::string text;
    ASSERT_TRUE(form->OnSaveScene(text));
    // Prepare() leaves the window stopped, so this press starts a run. Its dt of 0.01 is a number,
    // and the "abc" in the sheet is not read until a tick.
    Press();
    ASSERT_TRUE(form->Timer1.Enabled());
    form->OnOpenScene(text);
    EXPECT_FALSE(form->Timer1.Enabled());
    EXPECT_FALSE(BitBtn1.running);
    EXPECT_TRUE(Edit1.enabled && Edit2.enabled && StringGrid1.enabled && Start.enabled);
    EXPECT_FALSE(Stop.enabled);
}

TEST_F(OpenSceneTest, AnEmptySceneShowsAnEmptyTable) {
    Prepare();
    form->OnOpenScene("torvik-scene 1\nk0\t9000000000000000\ndt\t0.05\ntrails\toff\nallow-r0\toff\nend\n");
    EXPECT_TRUE(reports.shown.empty());
    EXPECT_EQ(ParticleCount, 0);
    // A scene without particle lines leaves the sheet as clearing does, with the headers and one
    // empty row.
    EXPECT_EQ(StringGrid1.rows, 2);
    EXPECT_EQ(window.caption, TForm1::CountPrefix());
    EXPECT_EQ(Edit2.text, "0.05");
    EXPECT_FALSE(drawLocus.checked);
}

TEST_F(OpenSceneTest, ABadSceneIsReportedAndChangesNothing) {
    Prepare();
    Press();
    // Taken while the run is on, so the comparison covers the window as it stood at the moment of
    // opening.
    const Shown before = Now();
    // The lines up to the cut are well formed, with a k0 of 1. Since Edit1 must keep its old text,
    // a scene has to be read to its end before anything of it reaches the window.
    form->OnOpenScene("torvik-scene 1\nk0\t1\ndt\t0.05\ntrails\toff\nallow-r0\toff\n");  // cut off: no end
    ASSERT_EQ(reports.shown.size(), 1u);
    EXPECT_NE(reports.shown[0].second.find("シーン"), std::string::npos) << reports.shown[0].second;
    EXPECT_EQ(Now(), before);
    EXPECT_TRUE(form->Timer1.Enabled()) << "the run goes on";
}

// The report's text rule, for every front end.
TEST(WithFullStop, AppendsAFullStopUnlessTheLastCharacterSortsAtOrBelowIt) {
    struct Case {
        const char* name;
        const char* message;
        const char* shown;
    };
    // The full stop is 0x2E. Space, "!", ")", "," and "-" lie below it and get nothing, while "/"
    // (0x2F), digits and letters lie above it. The last byte of a UTF-8 character such as é is
    // 0x80 or more and has to compare as unsigned; as a negative char it would sort below. An
    // empty message stays empty.
    const Case cases[] = {
        {"Japanese last",          "0 による浮動小数点数除算", "0 による浮動小数点数除算."},
        {"full stop",              "done.",                    "done."},
        {"exclamation",            "stop!",                    "stop!"},
        {"parenthesis",            "(x)",                      "(x)"},
        {"comma",                  "a,",                       "a,"},
        {"hyphen",                 "a-",                       "a-"},
        {"space",                  "a ",                       "a "},
        {"digit",                  "error 42",                 "error 42."},
        {"letter",                 "error",                    "error."},
        {"slash",                  "a/",                       "a/."},
        {"full-width exclamation", "置けません！",             "置けません！."},
        {"accented letter",        "é",                        "é."},
        {"empty",                  "",                         ""},
    };
    for (const Case& c : cases) EXPECT_EQ(TApplication::WithFullStop(c.message), c.shown) << c.name;
}

TEST(HandleException, ShowsErrorsAndShowsOtherThrowsWithoutText) {
    FakeReportView view;
    Application.SetReportView(&view);
    Application.SetTitle("torvik");
    Application.HandleException(std::make_exception_ptr(EOverflow()));
    // An int is no Exception and has no message, so the report opens with an empty text instead of
    // the throw being lost.
    Application.HandleException(std::make_exception_ptr(42));
    // Application keeps a pointer to the local view, so it is taken back before the ASSERT below,
    // which leaves the test at once when it fails.
    Application.SetReportView(nullptr);
    ASSERT_EQ(view.shown.size(), 2u);
    EXPECT_EQ(view.shown[0].second, texts::Overflow + std::string("."));
    EXPECT_EQ(view.shown[1].second, "");
}

}  // namespace
