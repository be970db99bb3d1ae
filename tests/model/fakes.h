// Plain fakes of the sheet and the field for the step's tests.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "particle.h"

class FakeSheet : public TSheet {
public:
    const std::string& Cells(int col, int row) const override {
        ++reads;
        const auto it = cells.find({col, row});
        return it == cells.end() ? empty : it->second;
    }
    void SetCells(int col, int row, const std::string& text) override {
        cells[{col, row}] = text;
    }
    std::map<std::pair<int, int>, std::string> cells;
    mutable int reads = 0;

private:
    const std::string empty;
};

struct DrawnIcon {
    int x, y;
    TIcon icon;
    bool operator==(const DrawnIcon&) const = default;
};

// Records what happens to the field, in order: clears as a null entry.
class FakeField : public TField {
public:
    void Clear() override {
        ++clears;
        icons.clear();
    }
    void DrawIcon(int x, int y, TIcon icon) override { icons.push_back({x, y, icon}); }
    int clears = 0;
    std::vector<DrawnIcon> icons;  // drawn since the last clear
};
