#include "clipboard.h"

#include <algorithm>

#include "sheet.h"

namespace {

bool NeedsQuotes(const std::string& text) { return text.find_first_of("\t\r\n\"") != std::string::npos; }

void AppendQuoted(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendEscaped(std::string& out, const std::string& text) {
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

}  // namespace

std::string BlockText(const TCellBlock& block) {
    std::string out;
    for (const std::vector<std::string>& row : block) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0) out += '\t';
            if (NeedsQuotes(row[c]))
                AppendQuoted(out, row[c]);
            else
                out += row[c];
        }
        out += '\n';
    }
    return out;
}

std::string BlockHtml(const TCellBlock& block) {
    std::string out = "<meta charset=\"utf-8\"><table>";
    for (const std::vector<std::string>& row : block) {
        out += "<tr>";
        for (const std::string& text : row) {
            out += "<td>";
            AppendEscaped(out, text);
            out += "</td>";
        }
        out += "</tr>";
    }
    out += "</table>";
    return out;
}

namespace {

// A quoted cell's text, from `i` just past its opening quote up to the closing
// one, "" standing for one quote, appended to `cell`. Returns where the text
// goes on: past the closing quote, or its end when there is none.
std::size_t ReadQuotedCell(std::string_view text, std::size_t i, std::string& cell) {
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
                cell += '"';
                i += 2;
                continue;
            }
            return i + 1;
        }
        cell += text[i++];
    }
    return i;
}

}  // namespace

TCellBlock ReadBlockText(std::string_view text) {
    TCellBlock block;
    if (text.empty()) return block;
    std::vector<std::string> row;
    std::string cell;
    std::size_t i = 0;
    const std::size_t n = text.size();
    bool cellStarted = false;  // a quoted cell may be empty
    auto endCell = [&] {
        row.push_back(std::move(cell));
        cell.clear();
        cellStarted = false;
    };
    auto endRow = [&] {
        endCell();
        block.push_back(std::move(row));
        row.clear();
    };
    while (i < n) {
        const char c = text[i];
        if (c == '"' && cell.empty() && !cellStarted) {
            cellStarted = true;
            i = ReadQuotedCell(text, i + 1, cell);
        } else if (c == '\t') {
            endCell();
            ++i;
        } else if (c == '\n' || (c == '\r' && i + 1 < n && text[i + 1] == '\n')) {
            endRow();
            i += c == '\r' ? 2 : 1;
        } else {
            cell += c;
            ++i;
        }
    }
    // A last line without its line end is a row too; a last line end is none.
    if (!row.empty() || !cell.empty() || cellStarted) endRow();
    return block;
}

TCellPlace PasteOrigin(int col0, int row0) {
    return {std::max(col0, SheetFixedCols), std::max(row0, SheetFixedRows)};
}
