// The sheet to and from a spreadsheet: the block's text and HTML, and pasting
// into the window's sheet with its refusals.
#include <gtest/gtest.h>

#include <string>

#include "clipboard.h"
#include "form_fakes.h"

namespace {

TEST(Clipboard, BlocksRoundTripThroughTheirText) {
    struct Case {
        const char* name;
        TCellBlock block;
        const char* text;
    };
    // A cell holding a tab, a line end or a quote is wrapped in quotes and its inner quotes are
    // doubled; other cells are written bare. Each row ends with a line feed, the last one too.
    const Case cases[] = {
        {"one cell", {{"1.5"}}, "1.5\n"},
        {"a row", {{"a", "b", "c"}}, "a\tb\tc\n"},
        {"two rows", {{"1", "2"}, {"3", "4"}}, "1\t2\n3\t4\n"},
        {"empty cells", {{"", "x", ""}}, "\tx\t\n"},
        {"a tab, a line end, a quote", {{"a\tb", "c\nd", "say \"hi\""}}, "\"a\tb\"\t\"c\nd\"\t\"say \"\"hi\"\"\"\n"},
        {"Japanese", {{"　粒子1", "位置x"}}, "　粒子1\t位置x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions are checked against the literal text, so matching mistakes in writer and
        // reader cannot cancel out.
        EXPECT_EQ(BlockText(c.block), c.text);
        EXPECT_EQ(ReadBlockText(c.text), c.block);
    }
}

TEST(Clipboard, ReadsWhatSpreadsheetsWrite) {
    struct Case {
        const char* text;
        TCellBlock block;
    };
    // These texts are only read, since writing their blocks would not give the same text back. A
    // final line end closes the last row without opening another, while an empty line between two
    // others is a row with one empty cell; an empty text has no rows at all.
    const Case cases[] = {
        {"1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},  // Excel's line ends
        {"1\t2", {{"1", "2"}}},                          // no last line end
        {"1\n\n2\n", {{"1"}, {""}, {"2"}}},              // an empty line is an empty row
        {"\"\"\t\"x\"", {{"", "x"}}},                    // empty and plain quoted cells
        {"a\"b\tc", {{"a\"b", "c"}}},                    // a quote inside a cell is a quote
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadBlockText(c.text), c.block) << c.text;
}

TEST(Clipboard, TheHtmlTableShowsTextsOnlyAsText) {
    EXPECT_EQ(BlockHtml({{"<b>1</b>", "a&b"}, {"\"q\"", ""}}),
              "<meta charset=\"utf-8\"><table><tr><td>&lt;b&gt;1&lt;/b&gt;</td><td>a&amp;b</td></tr>"
              "<tr><td>&quot;q&quot;</td><td></td></tr></table>");
}

class PasteTest : public ::testing::Test, protected FakeFormControls {
protected:
    // The report view is set before the form is made, so reports from either drop are caught too.
    // The two drops place two particles, which fill sheet rows 1 and 2.
    void SetUp() override {
        ResetParticleTable();
        Application.SetReportView(&reports);
        form = MakeForm();
        form->OnImage3DragDrop(&Image1, 10, 20);
        form->OnImage3DragDrop(&Image2, 30, 40);
    }
    // The form goes first because it works on this fixture's fakes. Application outlives the
    // fixture, so it must let go of `reports` before that member is destroyed.
    void TearDown() override {
        form.reset();
        Application.SetReportView(nullptr);
        ResetParticleTable();
    }
    std::unique_ptr<TForm1> form;
};

TEST_F(PasteTest, ABlockFillsTheCellsFromTheCurrentOneAsIfTyped) {
    // The block is two by two and lands on rows 1 and 2. "abc" goes in like any other text:
    // pasting does not check that a cell holds a number.
    form->OnPasteCells(colVx, 1, "5\t6\r\nabc\t\r\n");
    EXPECT_TRUE(reports.shown.empty());
    EXPECT_EQ(StringGrid1.Cells(colVx, 1), "5");
    EXPECT_EQ(StringGrid1.Cells(colVy, 1), "6");
    EXPECT_EQ(StringGrid1.Cells(colVx, 2), "abc");
    EXPECT_EQ(StringGrid1.Cells(colVy, 2), "") << "an empty cell of the block empties the sheet's";
    EXPECT_EQ(form->CopyCells(colVx, 1, colVy, 2), (TCellBlock{{"5", "6"}, {"abc", ""}}));
}

TEST_F(PasteTest, ABlockThatReachesACellThatCannotTakeTextIsRefusedWhole) {
    struct Case {
        const char* name;
        int col, row;
        const char* text;
        const char* message;
    };
    // The message counts from 1 while the cases count from 0: two rows pasted at row 2 reach row
    // 3, reported as 4. The last case overruns both the columns and the rows; it names row 2,
    // column 10, because the block is checked row by row, not column by column.
    const Case cases[] = {
        {"into the labels", colLabel, 1, "1\t2\n", "貼り付けられません: 2 行目 1 列目のセルには書き込めません."},
        {"into the header row", colX, 0, "1\n2\n", "貼り付けられません: 1 行目 2 列目のセルには書き込めません."},
        {"below the particles", colX, 2, "1\n2\n", "貼り付けられません: 4 行目 2 列目のセルには書き込めません."},
        {"beyond the last column", colMass, 1, "1\t2\n", "貼り付けられません: 2 行目 10 列目のセルには書き込めません."},
        {"10 000 cells", colX, 1, nullptr, "貼り付けられません: 2 行目 10 列目のセルには書き込めません."},
    };
    std::string many;  // 100 000 characters in 10 000 cells
    for (int r = 0; r < 100; ++r) {
        for (int c = 0; c < 100; ++c) many += c ? "\t123456789" : "123456789";
        many += '\n';
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto before = StringGrid1.cells;
        // Reports pile up over the cases, so each case starts from an empty list.
        reports.shown.clear();
        form->OnPasteCells(c.col, c.row, c.text ? c.text : many);
        // Fatal, because the next line reads the first report.
        ASSERT_EQ(reports.shown.size(), 1u);
        EXPECT_EQ(reports.shown[0].second, c.message);
        EXPECT_EQ(StringGrid1.cells, before) << "nothing changes";
    }
}

// A run locks the sheet, which then takes no paste and cannot hold the focus:
// its keys come from the rest of the window instead, so that it can be copied.
TEST_F(PasteTest, NothingIsPastedWhileTheSheetIsLocked) {
    EXPECT_FALSE(form->SheetKeysFromWindow());
    form->OnBitBtn1Click(&BitBtn1);
    EXPECT_TRUE(form->SheetKeysFromWindow());
    // Taken after the click, so that only the paste is judged.
    const auto before = StringGrid1.cells;
    form->OnPasteCells(colX, 1, "1\n");
    EXPECT_EQ(StringGrid1.cells, before);
    // Unlike a block that does not fit, a paste into the locked sheet is dropped without a report.
    EXPECT_TRUE(reports.shown.empty());
}

}  // namespace
