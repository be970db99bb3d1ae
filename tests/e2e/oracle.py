"""The physics the program claims, computed here independently in binary64: one step
of the particles from their positions, velocities, charges and masses.

whole_pixel() refuses a prediction that lies too close to a pixel's edge, where the
program's 80-bit arithmetic and this one might fall on different pixels.
"""

import math

from failure import Failure

ELEMENTARY_CHARGE = 1.60217733e-19  # C
ELECTRON_MASS = 9.1093897e-31  # kg
ZERO_NUDGE = 0.0001  # px: put between two particles that share a coordinate


def force(k0, qi, qj, dx, dy):
    """Push of particle j on particle i, the program's three cases."""
    p = (k0 * qi) * qj
    if dx == 0:
        return 0.0, (p / dy) / dy
    if dy == 0:
        return (p / dx) / dx, 0.0
    s = (dx * dx) + (dy * dy)
    r = math.sqrt(s)
    return ((p / dy) / r) / s, ((p / dx) / r) / s


def one_step(particles, dt, k0, field_max):
    """Positions after one step; particles are dicts x, y, vx, vy, q, m; k0 the force
    constant; field_max the largest x and y, px (the walls at 0 and there)."""
    result = []
    for i, pi in enumerate(particles):
        ax = ay = 0.0
        for j, pj in enumerate(particles):
            if j == i:
                continue
            dx = pi["x"] - pj["x"]
            dy = pi["y"] - pj["y"]
            if dx == 0:
                dx = ZERO_NUDGE + dx
            if dy == 0:
                dy = ZERO_NUDGE + dy
            fx, fy = force(k0, pi["q"], pj["q"], dx, dy)
            ax = (fx / pi["m"]) + ax
            ay = (fy / pi["m"]) + ay
        nx = ((pi["vx"] * dt) + pi["x"]) + ((ax * dt) * dt)
        ny = ((pi["vy"] * dt) + pi["y"]) + ((ay * dt) * dt)
        result.append((min(max(nx, 0.0), field_max[0]), min(max(ny, 0.0), field_max[1])))
    return result



def whole_pixel(value, name):
    """Truncate a predicted coordinate, refusing one too close to a pixel boundary."""
    frac = value - math.floor(value)
    if not 1e-6 < frac < 1 - 1e-6:
        raise Failure(f"{name} = {value!r} lies within 1e-6 of a whole pixel; choose other drop points")
    return math.trunc(value)
