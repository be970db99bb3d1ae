/*
 * Holds the particle table and moves particles in two phases. SetNextPos stores a raw target while
 * X and Y keep the old position; CommitPos then clamps that target and makes it current. SetPos
 * places a particle at once, leaving velocity and the pending target alone, so a later CommitPos
 * needs a fresh SetNextPos first.
 */
#include "particle.h"

#include "numbertext.h"
#include "row.h"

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
    // Landing exactly on 0 keeps Vx, but exactly 615 counts as a hit. NextX = 620 gives X = 615
    // and Vx = 0; this branch leaves Vy and Ax unchanged.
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

std::string ValueText(const TParticle& p, TSheetColumn col) {
    switch (col) {
    case colX: return NumberToText(p.X);
    case colY: return NumberToText(p.Y);
    case colVx: return NumberToText(p.Vx);
    case colVy: return NumberToText(p.Vy);
    case colAx: return NumberToText(p.Ax);
    case colAy: return NumberToText(p.Ay);
    case colCharge: return NumberToText(p.Charge);
    case colMass: return NumberToText(p.Mass);
    // Any other column yields empty text rather than an error.
    default: return std::string();
    }
}
