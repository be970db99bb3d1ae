/*
 * Computes the push between two particles and advances all occupied slots by one step. The step
 * parses the two fields, then passes over the slots twice: the first pass sums each particle's
 * accelerations through the force law and stores its next position, the second commits the
 * positions and shows them. Since every push is worked out before any position is committed, the
 * result does not depend on slot order.
 */
#include "simulation.h"

#include "numbertext.h"

using xf::Add;
using xf::Div;
using xf::Mul;
using xf::Sqrt;
using xf::Sub;

void CalcForce(const Extended& k0, const Extended& qi, const Extended& qj, const Extended& dx,
               const Extended& dy, Extended& Fx, Extended& Fy) {
    const Extended P = Mul(Mul(k0, qi), qj);
    if (dx == 0) {
        Fx = 0;
        Fy = Div(Div(P, dy), dy);
    } else if (dy == 0) {
        Fx = Div(Div(P, dx), dx);
        Fy = 0;
    } else {
        // The operands one after the other, as written: which error wins when
        // both would raise must not depend on the compiler's argument order.
        const Extended dx2 = Mul(dx, dx);
        const Extended dy2 = Mul(dy, dy);
        const Extended S = Add(dx2, dy2);
        const Extended r = Sqrt(S);
        // With P = 600, dx = 3, dy = 4: S = 25, r = 5, so Fx = 600/4/5/25 = 1.2 and Fy =
        // 600/3/5/25 = 1.6.
        Fx = Div(Div(Div(P, dy), r), S);
        Fy = Div(Div(Div(P, dx), r), S);
    }
}

void StepParticles(const TStepInput& input, const TRows& rows, TStepView& view) {
    const Extended k0 = TextToNumber(input.k0Text);
    const Extended dt = TextToNumber(input.dtText);
    // Both fields are parsed by now, so a bad text in either ends the step with the old drawing
    // intact.
    if (!input.drawLocus) view.ClearField();

    // First pass: everything from the state before the step; nothing committed.
    for (int i = 0; i < ParticleCount; ++i) {
        Extended accX = 0;
        Extended accY = 0;
        const int row = ParticleRow(i);
        Extended vx = TextToNumber(rows.Cells(colVx, row));
        Extended vy = TextToNumber(rows.Cells(colVy, row));
        const Extended x = TextToNumber(rows.Cells(colX, row));
        const Extended y = TextToNumber(rows.Cells(colY, row));
        const Extended q = TextToNumber(rows.Cells(colCharge, row));
        const Extended m = TextToNumber(rows.Cells(colMass, row));
        for (int j = 0; j < ParticleCount; ++j) {
            if (j == i) continue;
            Extended xj, yj, qj;
            Particles[j].GetPos(xj, yj);
            Particles[j].GetCharge(qj);
            Extended dx = Sub(x, xj);
            Extended dy = Sub(y, yj);
            if (!input.arrowREqualZero) {
                if (dx == 0) dx = Add(ZeroNudge, dx);
                if (dy == 0) dy = Add(ZeroNudge, dy);
            }
            Extended fx, fy;
            CalcForce(k0, q, qj, dx, dy, fx, fy);
            // The mass divides only here, so a lone particle with mass 0 still steps without an
            // error.
            accX = Add(Div(fx, m), accX);
            accY = Add(Div(fy, m), accY);
        }
        Particles[i].SetAccel(accX, accY);
        // Uses the velocity from before the step; vx and vy must change only afterwards. With x =
        // 100, vx = 10, accX = 4, dt = 0.5 the next x is 100 + 5 + 1 = 106; updating vx first
        // would count the acceleration twice and give 107.
        const Extended driftX = Add(Mul(vx, dt), x);
        const Extended nextX = Add(driftX, Mul(Mul(accX, dt), dt));
        const Extended driftY = Add(Mul(vy, dt), y);
        const Extended nextY = Add(driftY, Mul(Mul(accY, dt), dt));
        Particles[i].SetNextPos(nextX, nextY);
        vx = Add(Mul(accX, dt), vx);
        vy = Add(Mul(accY, dt), vy);
        Particles[i].SetVelocity(vx, vy);
    }

    // Second pass: commit and show, in slot order. Nothing here can fail.
    for (int k = 0; k < ParticleCount; ++k) {
        Particles[k].CommitPos();
        view.ShowParticle(k);
    }
}
