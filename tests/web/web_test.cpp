// The page's side of the window in C++, over a fake view: the ticks' cadence,
// the field's pixels, the sheet's storage and its editing rule, the drag
// sources, hints and the button's glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "fakes.h"
#include "look.h"
#include "numbertext.h"
#include "pictures.h"
#include "scene.h"
#include "tapplication.h"
#include "texts.h"
#include "twebform1.h"

namespace {

class FakeView : public TWebView {
public:
    void SetCaption(const std::string& caption, const std::string& announcement) override {
        this->caption = caption;
        this->announcement = announcement;
    }
    void SetEnabled(const std::string& control, bool enabled) override { this->enabled[control] = enabled; }
    std::string Text(const std::string& control) override { return texts[control]; }
    bool Checked(const std::string& control) override { return checks[control]; }
    void SetText(const std::string& control, const std::string& text) override { texts[control] = text; }
    void SetChecked(const std::string& control, bool checked) override { checks[control] = checked; }
    void Invalidate() override { ++invalidations; }
    void TicksChanged() override { ++tickChanges; }
    void ShowReport(const std::string& title, const std::string& text) override { reports.push_back(title + "|" + text); }
    void ShowRunning(bool running) override { shownRunning.push_back(running); }

    std::string caption, announcement;
    std::map<std::string, bool> enabled;
    std::map<std::string, std::string> texts{{"Edit1", TForm1::DefaultText(Unit1Layout().Control("Edit1"))},
                                             {"Edit2", TForm1::DefaultText(Unit1Layout().Control("Edit2"))}};
    std::map<std::string, bool> checks;
    std::vector<std::string> reports;
    std::vector<bool> shownRunning;  // each time the button showed whether the run goes on
    int invalidations = 0;
    int tickChanges = 0;
};

// The ticker alone, on a clock the test moves.
TEST(WebTicker, KeepsTheCadenceMakesUpShortDelaysDropsStallsAndTakesLongIntervals) {
    double now = 1000;
    int changes = 0;
    TWebTicker ticker([&] { return now; }, [&] { ++changes; });
    int ticks = 0;
    ticker.OnTick = [&] { ++ticks; };
    EXPECT_EQ(ticker.Pump(), TWebTicker::NoTick) << "nothing scheduled";
    EXPECT_EQ(ticker.NextWake(), TWebTicker::NoTick);
    ASSERT_TRUE(ticker.Start(10));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ticker.NextDue(), 1010) << "the first tick a whole interval from the start";
    EXPECT_EQ(ticker.NextWake(), 1010 - TWebTicker::EarlyMs);

    struct Step {
        double at;       // ms, page clock
        int ticks;       // made so far
        double nextDue;  // ms
    };
    const Step steps[] = {
        {1008.9, 0, 1010},  // not yet
        {1009.0, 1, 1020},  // a millisecond early: made, the cadence kept
        {1013.0, 1, 1020},  // a second pump in the same period does nothing
        {1018.9, 1, 1020},
        {1027.0, 2, 1030},  // late within a period: the cadence holds
        {1095.0, 3, 1100},  // a stall of six periods: one tick, the rest dropped, the cadence kept
        {1095.5, 3, 1100},  // nothing pending after it
        {1100.0, 4, 1110},
        {1109.5, 5, 1120},
        {1135.0, 6, 1130},  // 15 ms late: the tick of the period missed is still due
        {1135.1, 7, 1140},  // and comes at the next wake
        {1135.2, 7, 1140},
        {1201.0, 8, 1210},  // 61 ms late: beyond making up, the rest dropped
    };
    for (const Step& s : steps) {
        now = s.at;
        const double due = ticker.Pump();
        EXPECT_EQ(ticks, s.ticks) << "at " << s.at;
        EXPECT_EQ(due, s.nextDue) << "at " << s.at;
    }
    ticker.Stop();
    now = 5000;
    EXPECT_EQ(ticker.Pump(), TWebTicker::NoTick);
    EXPECT_EQ(ticks, 8);

    // The longest interval of the step timer, beyond what a page's timeout takes.
    ASSERT_TRUE(ticker.Start(4294967295u));
    EXPECT_EQ(ticker.NextDue(), 5000 + 4294967295.0);
    now = 5000 + 4294967293.5;
    ticker.Pump();
    EXPECT_EQ(ticks, 8);
    now = 5000 + 4294967295.0;
    ticker.Pump();
    EXPECT_EQ(ticks, 9);
    EXPECT_EQ(ticker.TickCount(), 9u);
}

// At a 1-ms interval, woken as the page wakes it: a wait rounded up to whole
// milliseconds from NextWake, each wake a fraction of a millisecond late (a
// timeout's own delay, the tick's work; a tenth for a wake at once), read on a
// clock of whole milliseconds (Firefox's) or of tenths, with or without a
// browser that holds its main thread for some milliseconds at every frame (60
// a second). Every period gets its tick, one wake each, and a tick is never
// made more than EarlyMs before its time.
TEST(WebTicker, WakesRoundedToWholeMillisecondsMakeEveryTickAtOneMillisecond) {
    const double frame = 1000.0 / 60;
    for (const double hold : {0.0, 7.0}) {
        for (const double resolution : {1.0, 0.1}) {
            for (const double late : {0.05, 0.3, 0.7}) {
                const std::string what = "hold " + std::to_string(hold) + ", resolution " + std::to_string(resolution) +
                                         ", late " + std::to_string(late);
                double real = 100.37;
                double nextFrame = real + frame / 3;
                const auto clock = [&] { return std::floor(real / resolution) * resolution; };
                TWebTicker ticker(clock, nullptr);
                int ticks = 0;
                double earliest = 0;  // the most a tick came before its time (ms, real)
                ticker.OnTick = [&] { ++ticks; };
                ASSERT_TRUE(ticker.Start(1));
                const double start = clock();
                int wakes = 0;
                while (real < start + 10000) {
                    const double due = ticker.NextDue();
                    const int before = ticks;
                    ticker.Pump();
                    ++wakes;
                    if (ticks > before) earliest = std::max(earliest, due - real);
                    const double wait = std::max(0.0, std::ceil(ticker.NextWake() - clock()));
                    double wake = real + wait + (wait > 0 ? late : 0.1);
                    for (; nextFrame <= wake; nextFrame += frame) wake = std::max(wake, nextFrame + hold + late);
                    real = wake;
                }
                const int periods = static_cast<int>((clock() - start) / 1);
                // Held, the count may end a frame's hold behind.
                EXPECT_GE(ticks, periods - 1 - static_cast<int>(hold)) << what;
                EXPECT_LE(ticks, periods + 1) << what;
                EXPECT_EQ(wakes, ticks) << "every wake makes a tick: " << what;
                EXPECT_LE(earliest, TWebTicker::EarlyMs) << what;
            }
        }
    }
}

class WebFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetParticleTable();
        SetDecimalSeparator(".");
        window = std::make_unique<TWebForm1>(view, [this] { return now; });
    }
    void TearDown() override {
        window.reset();
        if (Application.ReportOpen()) Application.ReportClosed();
        Application.UserPressed();
        Application.UserReleased();
        ResetParticleTable();
    }

    std::uint32_t FieldPixel(int x, int y) const {
        const std::uint8_t* p = &window->Field().Rgba()[(static_cast<std::size_t>(y) * 631 + x) * 4];
        return (std::uint32_t(p[3]) << 24) | (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
    }

    FakeView view;
    double now = 0;
    std::unique_ptr<TWebForm1> window;
};

TEST_F(WebFormTest, TheWindowStartsAsTheLayoutSays) {
    EXPECT_EQ(view.caption, Unit1Layout().Caption);
    EXPECT_EQ(window->Sheet().RowCount(), 2);
    EXPECT_EQ(window->Sheet().Cells(1, 0), texts::HeaderTexts[0]);
    EXPECT_FALSE(window->Field().HasPicture());
    EXPECT_EQ(window->Ticks.NextDue(), TWebTicker::NoTick);
    EXPECT_EQ(Application.Title(), texts::ApplicationTitle);
}

// Drops come by the icons' names; anything else dragged onto the page is refused.
TEST_F(WebFormTest, DropsDrawTheIconsPixelForPixelOnAWhitePicture) {
    EXPECT_FALSE(window->DragOver("somewhere else", 5, 5, TDragState::dsDragEnter));
    EXPECT_TRUE(window->DragOver("Image2", 5, 5, TDragState::dsDragEnter));
    window->DragDrop("a file", 10, 10);
    EXPECT_EQ(ParticleCount, 0);

    const int versionBefore = static_cast<int>(window->Field().Version());
    window->DragDrop("Image2", 100, 50);
    window->DragDrop("Image1", 630, 278);  // clamped to (615, 263)
    EXPECT_EQ(view.caption, TForm1::CountPrefix() + std::string("2"));
    EXPECT_GT(static_cast<int>(window->Field().Version()), versionBefore);
    ASSERT_TRUE(window->Field().HasPicture());
    const TPicture& electron = WindowPicture("electron.xpm");
    const TPicture& positron = WindowPicture("positron.xpm");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(FieldPixel(100 + x, 50 + y), electron.Pixel(x, y)) << x << "," << y;
            ASSERT_EQ(FieldPixel(615 + x, 263 + y), positron.Pixel(x, y)) << x << "," << y;
        }
    EXPECT_EQ(FieldPixel(99, 50), FieldColor) << "the rest of a new picture is the field's colour";
    EXPECT_EQ(FieldPixel(116, 66), FieldColor);

    window->Click("Clear");
    EXPECT_FALSE(window->Field().HasPicture()) << "cleared: the window's colour shows";
    EXPECT_EQ(window->Sheet().RowCount(), 2);
}

// The page repaints the field from what was drawn since its last frame: a
// discarded picture makes everything before it moot, and a long list gives
// way to the whole picture.
TEST_F(WebFormTest, TheFieldTellsThePageWhatToDrawAgain) {
    TWebField& field = window->Field();
    EXPECT_TRUE(field.Repaint()) << "the first frame takes the whole picture";
    field.Painted();
    window->DragDrop("Image2", 100, 50);
    window->DragDrop("Image1", 30, 40);
    using F = TWebField;
    EXPECT_EQ(field.Drawing(), (std::vector<std::int32_t>{F::NewPicture, 0, 0, 0, F::CopyIcon, 100, 50, 1,
                                                         F::CopyIcon, 30, 40, 0}));
    field.Painted();
    window->Click("BitBtn1");  // 50 ms, trails off
    now = 50;
    window->Pump();
    ASSERT_FALSE(field.Repaint());
    const std::vector<std::int32_t>& d = field.Drawing();
    ASSERT_EQ(d.size(), 4u * 4);
    EXPECT_EQ(d[0], F::DiscardPicture);
    EXPECT_EQ(d[4], F::NewPicture);
    EXPECT_EQ(d[8], F::CopyIcon);
    EXPECT_EQ(d[12], F::CopyIcon);
    now = 100;
    window->Pump();
    EXPECT_EQ(field.Drawing().size(), 4u * 4) << "a second tick before the frame replaces the first";

    view.checks["drawLocus"] = true;  // trails: the list grows until the whole picture is simpler
    for (int tick = 3; tick < 40; ++tick) {
        now = 50.0 * tick;
        window->Pump();
    }
    EXPECT_TRUE(field.Repaint());
    EXPECT_TRUE(field.Drawing().empty());
    field.Painted();
    EXPECT_FALSE(field.Repaint());
}

// The sheet stores what is typed at every keystroke, in value cells of the
// rows shown and only while it is open for editing; what the records write
// stays stored beyond the row count.
TEST_F(WebFormTest, TheSheetTakesTypedTextOnlyWhereAndWhenItMay) {
    window->DragDrop("Image1", 100, 50);
    struct Case {
        const char* name;
        int col, row;
        bool stored;
    };
    const Case cases[] = {{"a value cell", 1, 1, true},  {"the last column", 8, 1, true},
                          {"the header row", 1, 0, false}, {"the label column", 0, 1, false},
                          {"a row not shown", 1, 2, false}, {"beyond the columns", 9, 1, false}};
    for (const Case& c : cases) {
        const std::string before = window->Sheet().Cells(c.col, c.row);
        EXPECT_EQ(window->Sheet().Editable(c.col, c.row), c.stored) << c.name << ": what the page asks";
        EXPECT_EQ(window->Sheet().Edit(c.col, c.row, "12"), c.stored) << c.name;
        EXPECT_EQ(window->Sheet().Cells(c.col, c.row), c.stored ? "12" : before) << c.name;
    }
    window->Click("BitBtn1");
    EXPECT_FALSE(view.enabled["StringGrid1"]);
    EXPECT_FALSE(view.enabled["Edit1"] || view.enabled["Edit2"] || view.enabled["Start"]);
    EXPECT_TRUE(view.enabled["Stop"]);
    EXPECT_GT(view.tickChanges, 0) << "the page is told to wait for the first tick";
    EXPECT_EQ(window->Ticks.NextDue(), 50);
    EXPECT_FALSE(window->Sheet().Editable(2, 1)) << "locked while running";
    EXPECT_FALSE(window->Sheet().Edit(2, 1, "7"));
    window->Click("Stop");
    EXPECT_TRUE(view.enabled["StringGrid1"]);
    EXPECT_TRUE(window->Sheet().Edit(2, 1, "7"));

    // A record's row written before the row count grows is kept and shown later.
    window->Sheet().SetCells(3, 5, "kept");
    window->Sheet().SetRowCount(6);
    EXPECT_EQ(window->Sheet().Cells(3, 5), "kept");
}

// Keys on an icon come by its name: the marker the field holds for the page,
// a drop through the same path as the mouse's, Escape and a lost focus
// putting the particle back; the button tells whether the run goes on.
TEST_F(WebFormTest, KeysOnTheIconsPlaceParticlesThroughTheField) {
    using K = TPlacementKey;
    EXPECT_FALSE(window->IconKey("Image3", K::Enter, false)) << "only the icons carry particles";
    EXPECT_FALSE(window->IconKey("Image2", K::Right, false)) << "nothing carried yet";
    EXPECT_FALSE(window->Field().DropMarker().Visible);

    const int before = view.invalidations;
    ASSERT_TRUE(window->IconKey("Image2", K::Space, false));
    const TDropMarker start = window->Field().DropMarker();
    EXPECT_TRUE(start.Visible);
    EXPECT_EQ(start.Icon, TIcon::Electron);
    EXPECT_GT(view.invalidations, before) << "the page repaints to show the marker";
    EXPECT_TRUE(window->IconKey("Image2", K::Right, false));
    EXPECT_TRUE(window->IconKey("Image2", K::Down, true));
    EXPECT_EQ(window->Field().DropMarker().X, start.X + 1);
    EXPECT_EQ(window->Field().DropMarker().Y, start.Y + 10);
    EXPECT_TRUE(window->IconKey("Image2", K::Enter, false));
    EXPECT_FALSE(window->Field().DropMarker().Visible);
    EXPECT_EQ(view.caption, TForm1::CountPrefix() + std::string("1"));
    EXPECT_EQ(window->Sheet().Cells(1, 1), std::to_string(start.X + 1));
    EXPECT_EQ(window->Sheet().Cells(2, 1), std::to_string(start.Y + 10));
    EXPECT_EQ(window->Form->FieldDescription(), texts::FieldParticle + std::string("1") + texts::FieldElectron +
                                                    " x=" + std::to_string(start.X + 1) +
                                                    " y=" + std::to_string(start.Y + 10));

    // Escape, and the focus leaving the icon, put the particle back.
    ASSERT_TRUE(window->IconKey("Image1", K::Enter, false));
    EXPECT_EQ(window->Field().DropMarker().Icon, TIcon::Positron);
    EXPECT_TRUE(window->IconKey("Image1", K::Escape, false));
    EXPECT_FALSE(window->Field().DropMarker().Visible);
    ASSERT_TRUE(window->IconKey("Image1", K::Enter, false));
    window->IconFocusLost("Image2");
    EXPECT_TRUE(window->Field().DropMarker().Visible) << "another icon's focus is not this one's";
    window->IconFocusLost("Image1");
    EXPECT_FALSE(window->Field().DropMarker().Visible);
    EXPECT_EQ(view.caption, TForm1::CountPrefix() + std::string("1"));

    EXPECT_FALSE(window->Button().Running());
    EXPECT_TRUE(view.shownRunning.empty()) << "nothing to tell before a click";
    window->Click("BitBtn1");
    EXPECT_TRUE(window->Button().Running());
    window->Click("Stop");
    EXPECT_FALSE(window->Button().Running());
    window->Click("Clear");
    EXPECT_EQ(view.shownRunning, (std::vector<bool>{true, false})) << "each start and stop goes to the page";
}

// A step at every due pump reads the texts the page holds; a failing one
// reports through the page, once, and the ticks wait after it.
TEST_F(WebFormTest, TicksStepTheParticlesAndReportThroughThePage) {
    window->DragDrop("Image2", 100, 100);
    window->DragDrop("Image2", 200, 100);
    view.texts["Edit2"] = "1";
    window->Click("BitBtn1");
    now = 998.9;
    window->Pump();
    EXPECT_EQ(window->Sheet().Cells(1, 1), "100") << "not yet due";
    now = 1000;
    window->Pump();
    EXPECT_EQ(window->Sheet().Cells(1, 1), "615") << "both pushed against the right wall";
    EXPECT_EQ(window->Ticks.TickCount(), 1u);

    view.texts["Edit1"] = "k0?";
    now = 2000;
    window->Pump();
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_EQ(view.reports[0], texts::ApplicationTitle + std::string("|") + texts::NotANumberBefore + "k0?" +
                                   texts::NotANumberAfter + ".");
    now = 3000;
    window->Pump();
    EXPECT_EQ(view.reports.size(), 1u) << "never a second report while one is open";
    EXPECT_TRUE(window->EnterPressesButton(false));
    Application.ReportClosed();
    EXPECT_TRUE(window->EnterPressesButton(true)) << "right after the report, Enter stops the run from the sheet too";
}

// Scenes through the page's window: the text saved, the address's text, a
// scene opened (as a link's text or a file's bytes) and a file too large.
TEST_F(WebFormTest, ScenesSaveOpenAndRefuseThroughThePage) {
    window->DragDrop("Image2", 100, 50);
    window->DragDrop("Image1", 300, 120);
    ASSERT_TRUE(window->Sheet().Edit(1, 2, "abc"));
    view.texts["Edit2"] = "0.25";
    view.checks["drawLocus"] = true;
    const std::string saved = window->SaveScene();
    ASSERT_NE(saved, "");
    EXPECT_EQ(window->SceneForAddress(), saved);
    EXPECT_EQ(saved.rfind("torvik-scene 1\n", 0), 0u);
    EXPECT_TRUE(view.reports.empty());

    window->Click("Clear");
    view.texts["Edit2"] = "1";
    view.checks["drawLocus"] = false;
    ASSERT_EQ(window->Sheet().RowCount(), 2);
    window->OpenScene(saved);
    EXPECT_TRUE(view.reports.empty());
    EXPECT_EQ(view.caption, TForm1::CountPrefix() + std::string("2"));
    EXPECT_EQ(window->Sheet().RowCount(), 3);
    EXPECT_EQ(window->Sheet().Cells(1, 1), "100");
    EXPECT_EQ(window->Sheet().Cells(1, 2), "abc") << "a row's texts as typed";
    EXPECT_EQ(view.texts["Edit2"], "0.25");
    EXPECT_TRUE(view.checks["drawLocus"]);
    EXPECT_TRUE(window->Field().HasPicture());
    EXPECT_FALSE(window->Button().Running());
    EXPECT_EQ(window->SceneForAddress(), saved) << "the same scene again";

    // A text beyond the limits: Ctrl+S reports it, the address quietly holds none.
    view.texts["Edit1"] = std::string(SceneMaxTextChars + 1, '1');
    EXPECT_EQ(window->SceneForAddress(), "");
    EXPECT_TRUE(view.reports.empty());
    EXPECT_EQ(window->SaveScene(), "");
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_NE(view.reports[0].find("シーンに書けません"), std::string::npos) << view.reports[0];
    Application.ReportClosed();

    struct Bad {
        std::string text;
        const char* says;
    };
    const Bad bad[] = {
        {"torvik-scene 1\nk0\t1\n", "途中で切れています"},
        {"#torvik-scene", "torvik のシーンではありません"},
        {std::string("torvik-scene 1\nk0\t\xff\n"), "UTF-8 として正しくないバイト 0xFF"},
    };
    for (const Bad& b : bad) {
        view.reports.clear();
        window->OpenScene(b.text);
        ASSERT_EQ(view.reports.size(), 1u) << b.text;
        EXPECT_NE(view.reports[0].find(b.says), std::string::npos) << view.reports[0];
        Application.ReportClosed();
        EXPECT_EQ(window->Sheet().Cells(1, 2), "abc") << "nothing changed: " << b.text;
    }

    view.reports.clear();
    window->RefuseScene(static_cast<double>(SceneMaxBytes));
    EXPECT_TRUE(view.reports.empty()) << "a file of 1 MiB exactly is read";
    window->RefuseScene(3.0 * 1024 * 1024);
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_EQ(view.reports[0], texts::ApplicationTitle + std::string("|") +
                                   texts::Fill(texts::SceneTooLarge, {"3145728", "1048576"}));
    Application.ReportClosed();
    EXPECT_EQ(window->Sheet().Cells(1, 2), "abc");
}

// Opening a scene stops a run first, and the page is told the button is up.
TEST_F(WebFormTest, OpeningASceneStopsARun) {
    window->DragDrop("Image2", 100, 50);
    const std::string saved = window->SaveScene();
    window->Click("BitBtn1");
    ASSERT_TRUE(window->Button().Running());
    window->OpenScene(saved);
    EXPECT_FALSE(window->Button().Running());
    ASSERT_FALSE(view.shownRunning.empty());
    EXPECT_FALSE(view.shownRunning.back());
    EXPECT_EQ(window->Ticks.NextDue(), TWebTicker::NoTick);
}

// The clipboard through the page's window: a range between any two corners,
// held within the sheet, in both flavours; a paste taken as typed, or
// refused whole with the report; nothing pasted while running.
TEST_F(WebFormTest, CopiesARangeAndPastesABlockThroughThePage) {
    window->DragDrop("Image2", 100, 50);
    window->DragDrop("Image1", 300, 120);
    ASSERT_TRUE(window->Sheet().Edit(3, 2, "a<b"));
    struct Range {
        int col0, row0, col1, row1;
        const char* text;
    };
    const Range ranges[] = {
        {1, 1, 2, 2, "100\t50\n300\t120\n"},
        {2, 2, 1, 1, "100\t50\n300\t120\n"},  // the corners in the other order
        {3, 2, 3, 2, "a<b\n"},
        {-5, 2, 2, 99, "\u3000\u7c92\u5b502\t300\t120\n"},  // beyond the sheet: held within it
    };
    for (const Range& r : ranges) {
        const TWebForm1::TCopiedCells copied = window->CopyCells(r.col0, r.row0, r.col1, r.row1);
        EXPECT_EQ(copied.Text, r.text) << r.col0 << ',' << r.row0 << ' ' << r.col1 << ',' << r.row1;
        EXPECT_NE(copied.Html.find("<table"), std::string::npos) << copied.Html;
    }
    EXPECT_NE(window->CopyCells(3, 2, 3, 2).Html.find("a&lt;b"), std::string::npos) << "escaped as markup";
    const TWebForm1::TCopiedCells all = window->CopyCells(0, 0, 8, 2);
    EXPECT_EQ(std::count(all.Text.begin(), all.Text.end(), '\n'), 3) << "the header row and both particles";

    window->PasteCells(3, 1, "1.5\t-2\r\nabc\t\r\n");
    EXPECT_TRUE(view.reports.empty());
    EXPECT_EQ(window->Sheet().Cells(3, 1), "1.5");
    EXPECT_EQ(window->Sheet().Cells(4, 1), "-2");
    EXPECT_EQ(window->Sheet().Cells(3, 2), "abc");
    EXPECT_EQ(window->Sheet().Cells(4, 2), "");

    const std::uint32_t version = window->Sheet().Version();
    window->PasteCells(3, 2, "7\n8\n");  // a row below the particles'
    ASSERT_EQ(view.reports.size(), 1u);
    EXPECT_NE(view.reports[0].find("貼り付けられません"), std::string::npos) << view.reports[0];
    EXPECT_EQ(window->Sheet().Version(), version) << "refused whole";
    EXPECT_EQ(window->Sheet().Cells(3, 2), "abc");
    Application.ReportClosed();

    window->Click("BitBtn1");
    ASSERT_TRUE(window->Button().Running());
    window->PasteCells(3, 1, "9\n");
    EXPECT_EQ(window->Sheet().Cells(3, 1), "1.5") << "nothing pasted while running";
    EXPECT_EQ(window->CopyCells(3, 1, 3, 1).Text, "1.5\n") << "copied while running";
}

TEST(WebForm, PicturesGoToTheCanvasAsRgbaWithTheirAlpha) {
    // A glyph has transparent pixels, an icon has none: both byte orders show.
    const TControlLayout& button = Unit1Layout().Control("BitBtn1");
    for (const TPicture& picture : {WindowPicture("positron.xpm"), ButtonGlyph(WindowPicture(button.Glyph), 4, 0)}) {
        const std::vector<std::uint8_t> rgba = TWebForm1::Rgba(picture);
        ASSERT_EQ(rgba.size(), picture.Pixels.size() * 4);
        for (std::size_t i = 0; i < picture.Pixels.size(); ++i) {
            const std::uint32_t argb = picture.Pixels[i];
            ASSERT_EQ(rgba[i * 4 + 0], (argb >> 16) & 0xFF);
            ASSERT_EQ(rgba[i * 4 + 1], (argb >> 8) & 0xFF);
            ASSERT_EQ(rgba[i * 4 + 2], argb & 0xFF);
            ASSERT_EQ(rgba[i * 4 + 3], argb >> 24);
        }
    }
}

}  // namespace
