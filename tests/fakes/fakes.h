// Plain fakes for the tests, the benchmarks and the fuzz targets: the sheet
// and the field as the step sees them, and a particle table started afresh.
// The window's controls (form_fakes.h) are built from the same fakes.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controls.h"
#include "particle.h"

// Every slot the default particle and none occupied, as at start.
inline void ResetParticleTable() {
    for (TParticle& p : Particles) p.Init();
    ParticleCount = 0;
}

// A particle table fresh for the time it lives, and fresh again after.
class FreshParticleTable {
public:
    FreshParticleTable() { ResetParticleTable(); }
    ~FreshParticleTable() { ResetParticleTable(); }
    FreshParticleTable(const FreshParticleTable&) = delete;
    FreshParticleTable& operator=(const FreshParticleTable&) = delete;
};

// Texts by (column, row), kept whatever the row count; an empty text leaves
// the cell empty, as the window's grids do. `reads` counts what the step read.
template <class Base>
class FakeSheetOf : public Base {
public:
    const std::string& Cells(int col, int row) const override {
        ++reads;
        const auto it = cells.find({col, row});
        return it == cells.end() ? empty_ : it->second;
    }
    void SetCells(int col, int row, const std::string& text) override {
        if (text.empty())
            cells.erase({col, row});
        else
            cells[{col, row}] = text;
    }
    std::map<std::pair<int, int>, std::string> cells;
    mutable int reads = 0;

private:
    const std::string empty_;
};

struct DrawnIcon {
    int x, y;
    TIcon icon;
    bool operator==(const DrawnIcon&) const = default;
};

// Records what is drawn on the field since it was last cleared.
template <class Base>
class FakeFieldOf : public Base {
public:
    void Clear() override {
        ++clears;
        icons.clear();
    }
    void DrawIcon(int x, int y, TIcon icon) override { icons.push_back({x, y, icon}); }
    int clears = 0;
    std::vector<DrawnIcon> icons;  // drawn since the last clear
};

using FakeSheet = FakeSheetOf<TSheet>;
using FakeField = FakeFieldOf<TField>;
