#include "particle.h"

#include "numbertext.h"

TField* ParticleField = nullptr;
TSheet* ParticleSheet = nullptr;

TParticle Particles[MaxParticles];
int ParticleCount = 0;

void TParticle::Init() {
    SetPos(0, 0);
    SetVelocity(0, 0);
    SetAccel(0, 0);
    SetCharge(ElementaryCharge);
    SetMass(ElectronMass);
}

void TParticle::SetPos(const Extended& x, const Extended& y) {
    if (x < 0)
        X = 0;
    else if (x >= FieldMaxX)
        X = FieldMaxX;
    else
        X = x;
    if (y < 0)
        Y = 0;
    else if (y >= FieldMaxY)
        Y = FieldMaxY;
    else
        Y = y;
}

void TParticle::GetPos(Extended& x, Extended& y) const {
    x = X;
    y = Y;
}

void TParticle::SetNextPos(const Extended& x, const Extended& y) {
    NextX = x;
    NextY = y;
}

void TParticle::CommitPos() {
    if (NextX < 0) {
        X = 0;
        Vx = 0;
    } else if (NextX >= FieldMaxX) {
        X = FieldMaxX;
        Vx = 0;
    } else {
        X = NextX;
    }
    if (NextY < 0) {
        Y = 0;
        Vy = 0;
    } else if (NextY >= FieldMaxY) {
        Y = FieldMaxY;
        Vy = 0;
    } else {
        Y = NextY;
    }
}

void TParticle::SetVelocity(const Extended& vx, const Extended& vy) {
    Vx = vx;
    Vy = vy;
}

void TParticle::SetAccel(const Extended& ax, const Extended& ay) {
    Ax = ax;
    Ay = ay;
}

void TParticle::SetCharge(Extended q) { Charge = q; }
void TParticle::GetCharge(Extended& q) const { q = Charge; }
void TParticle::SetMass(Extended m) { Mass = m; }

void TParticle::Draw(TField& field) const {
    // Positions lie within 0 … 615 and 0 … 263, so truncation fits an int.
    const auto pixel = [](const Extended& v) { return static_cast<int>(xf::TruncToInt64(v).value_or(0)); };
    field.DrawIcon(pixel(X), pixel(Y), Charge > 0 ? TIcon::Positron : TIcon::Electron);
}

void TParticle::ShowRow(int index, TSheet& sheet) const {
    const int row = index + 1;
    sheet.SetCells(0, row, "　粒子" + std::to_string(row));
    sheet.SetCells(1, row, NumberToText(X));
    sheet.SetCells(2, row, NumberToText(Y));
    sheet.SetCells(3, row, NumberToText(Vx));
    sheet.SetCells(4, row, NumberToText(Vy));
    sheet.SetCells(5, row, NumberToText(Ax));
    sheet.SetCells(6, row, NumberToText(Ay));
    sheet.SetCells(7, row, NumberToText(Charge));
    sheet.SetCells(8, row, NumberToText(Mass));
}
