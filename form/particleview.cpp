/*
 * Shows particles in two places, as an icon on the field and as texts in a row of the sheet, and
 * joins both to the simulation step. SimulationStep hands StepParticles a view, through which it
 * has the field cleared and single particles shown by slot.
 */
#include "particleview.h"

#include "texts.h"

// 20.9 becomes 20; a value with no 64-bit integer gives 0.
int Pixel(const Extended& v) { return static_cast<int>(xf::TruncToInt64(v).value_or(0)); }

TIcon IconOf(const TParticle& particle) { return particle.Charge > 0 ? TIcon::Positron : TIcon::Electron; }

void Draw(const TParticle& particle, TField& field) {
    field.DrawIcon(Pixel(particle.X), Pixel(particle.Y), IconOf(particle));
}

std::string RowLabel(int index) { return texts::RowLabel + std::to_string(ParticleRow(index)); }

void ShowRow(const TParticle& particle, int index, TSheet& sheet) {
    const int row = ParticleRow(index);
    sheet.SetCells(colLabel, row, RowLabel(index));
    for (int col = colX; col < SheetColCount; ++col)
        sheet.SetCells(col, row, ValueText(particle, static_cast<TSheetColumn>(col)));
}

namespace {

// Holds references only, so it must not outlive the sheet and the field; SimulationStep keeps it
// for one call.
class TWindowStepView final : public TStepView {
public:
    TWindowStepView(TSheet& sheet, TField& field) : sheet_(sheet), field_(field) {}
    void ClearField() override { field_.Clear(); }
    void ShowParticle(int slot) override {
        Draw(Particles[slot], field_);
        ShowRow(Particles[slot], slot, sheet_);
    }

private:
    TSheet& sheet_;
    TField& field_;
};

}  // namespace

void SimulationStep(const TStepInput& input, TSheet& sheet, TField& field) {
    TWindowStepView view(sheet, field);
    StepParticles(input, sheet, view);
}
