// The sheet's cells to and from a spreadsheet: a block of texts as
// spreadsheets put it on the clipboard (tab-separated lines, and an HTML
// table beside it) and read back from there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Rows of cell texts, as copied or as pasted.
using TCellBlock = std::vector<std::vector<std::string>>;

// Tab-separated text: a line per row, each ending in "\n". Texts that hold a
// tab, a line end or a quote are quoted as spreadsheets quote them ("…", a
// quote inside doubled).
std::string BlockText(const TCellBlock& block);

// The same cells as an HTML table (UTF-8), every text escaped: what a
// spreadsheet or a word processor takes when it prefers HTML.
std::string BlockHtml(const TCellBlock& block);

// A block from tab-separated text: lines end in "\n" or "\r\n" (a last line
// end is no row of its own), cells are split at tabs, and a cell that starts
// with a quote runs to its closing quote ("" for a quote inside), line ends
// and tabs included.
TCellBlock ReadBlockText(std::string_view text);

// Where a paste into a selection starts, as spreadsheets paste: at the
// selection's top-left cell (the current cell when it is the one selected),
// and from the first value cell when the selection starts in the header row
// or the labels (the whole table selected).
struct TCellPlace {
    int col, row;
};
TCellPlace PasteOrigin(int col0, int row0);
