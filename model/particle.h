// The particle record and the table of eight particles.
#pragma once

#include "extended.h"

constexpr int MaxParticles = 8;
// Double constants widened exactly, as the original program's were.
constexpr Extended ElementaryCharge = Extended(1.60217733e-19);  // C
constexpr Extended ElectronMass = Extended(9.1093897e-31);       // kg
constexpr Extended FieldMaxX = 615;  // px: field width 631 less the 16-px icon
constexpr Extended FieldMaxY = 263;  // px: field height 279 less the 16-px icon

// One particle. Positions are the top-left corner of its icon in field pixels.
class TParticle {
public:
    Extended X;      // committed position, px, 0 … FieldMaxX
    Extended Y;      // committed position, px, 0 … FieldMaxY (downwards)
    Extended NextX;  // pending position of the running step, px, unclamped
    Extended NextY;
    Extended Vx;  // velocity, px/s
    Extended Vy;
    Extended Ax;  // acceleration of the last step, px/s²
    Extended Ay;
    Extended Charge;  // C
    Extended Mass;    // kg

    TParticle() : NextX(0), NextY(0) { Init(); }

    // Back to the default particle: a positron at rest at (0, 0). The pending
    // position is left as it is.
    void Init();
    void SetPos(const Extended& x, const Extended& y);  // clamps into the field
    void GetPos(Extended& x, Extended& y) const;
    void SetNextPos(const Extended& x, const Extended& y);
    void CommitPos();  // a wall stops the motion in that axis
    void SetVelocity(const Extended& vx, const Extended& vy);
    void SetAccel(const Extended& ax, const Extended& ay);
    void SetCharge(Extended q);
    void GetCharge(Extended& q) const;
    void SetMass(Extended m);
};

extern TParticle Particles[MaxParticles];
extern int ParticleCount;  // occupied slots 0 … ParticleCount−1, in order of placement
