/*
 * Advances charged particles by one step, going from sheet text to long double and back to text.
 * SimulationStep parses each particle's own row, sums the pushes from the others through
 * CalcForce, and only then commits, draws and writes the rows back. State is split: a particle's
 * own values come from the sheet, the others' positions and charges from Particles, so both must
 * describe the same particles before a step. CopyFromModel fills only the table. The step's
 * arithmetic goes through the checked helpers, which turn an infinity or a NaN into an exception.
 */
#include "x87_step.h"

#include <array>
#include <charconv>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

#include "decimal_digits.h"
#include "numbertext.h"
#include "x87_oracle.h"

namespace x87step {

namespace checked {

void Raise(bool invalid) {
    if (invalid) throw EInvalidOp();
    throw EOverflow();
}

}  // namespace checked

using checked::Add;
using checked::Div;
using checked::Mul;
using checked::Sqrt;
using checked::Sub;

Particle Particles[MaxParticles];
int ParticleCount = 0;

// Copies every slot, not just the ones in use. The :: is needed because the plain names mean this
// namespace's own table, and the initialisers must follow the order in which Particle declares its
// fields.
void CopyFromModel() {
    for (int i = 0; i < MaxParticles; ++i) {
        const TParticle& p = ::Particles[i];
        Particles[i] = {x87::ToLongDouble(p.X),  x87::ToLongDouble(p.Y),  x87::ToLongDouble(p.NextX),
                        x87::ToLongDouble(p.NextY), x87::ToLongDouble(p.Vx), x87::ToLongDouble(p.Vy),
                        x87::ToLongDouble(p.Ax), x87::ToLongDouble(p.Ay), x87::ToLongDouble(p.Charge),
                        x87::ToLongDouble(p.Mass)};
    }
    ParticleCount = ::ParticleCount;
}

namespace {

constexpr long double FieldMaxX = 615;
constexpr long double FieldMaxY = 263;
constexpr long double ZeroNudge = 0.0001;  // the double, widened

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

[[noreturn]] void Refuse(std::string_view text) {
    throw EConvertError("'" + std::string(text) + "' は浮動小数点数ではありません");
}

// 10^0 … 10^27, all exact: 5^27 is the largest power of five below 2^64.
constexpr auto ExactPow10 = [] {
    std::array<long double, 28> p{};
    p[0] = 1;
    for (size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

// At most 19 significant digits and a power of ten within ±27: one x87
// multiplication or division, rounded once.
bool QuickDecimal(const decimal::DecimalNumber& n, long double& value) {
    // Nineteen digits stay below 2^64, so neither this integer nor its conversion to long double
    // loses anything.
    std::uint64_t digits = 0;
    int significant = 0;
    const auto take = [&](std::string_view part) {
        for (const char c : part) {
            if (significant == 0 && c == '0') continue;  // leading zeros
            if (++significant > 19) return false;
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        }
        return true;
    };
    if (!take(n.integer) || !take(n.fraction)) return false;
    // Tested before the exponent, so a zero with a huge exponent is still settled here.
    if (digits == 0) {
        value = 0;
        return true;
    }
    // The fraction's digits were read as whole ones, so they come off the exponent: "12.5e3" gives
    // 125 and power 2, "0.05" gives 5 and power -2.
    const long power = n.exponent - static_cast<long>(n.fraction.size());
    if (power < -27 || power > 27) return false;
    const auto whole = static_cast<long double>(digits);
    // Negative powers divide by an exact power, since 10^-n itself would already be rounded.
    value = power >= 0 ? whole * ExactPow10[static_cast<size_t>(power)] : whole / ExactPow10[static_cast<size_t>(-power)];
    return true;
}

}  // namespace

long double TextToNumber(std::string_view text) {
    decimal::DecimalNumber n;
    if (!decimal::ParseNumberText(text, DecimalSeparator(), n)) Refuse(text);
    long double value;
    if (QuickDecimal(n, value)) return n.negative ? -value : value;
    // Rebuilt with '.' because the text may use another decimal separator, while strtold_l reads
    // in the C locale.
    std::string literal = n.negative ? "-" : "";
    literal += n.integer;
    literal += '.';
    literal += n.fraction;
    literal += 'e';
    literal += std::to_string(n.exponent);
    value = strtold_l(literal.c_str(), nullptr, CLocale());
    // Too large a number comes back infinite and is refused; one too small passes as zero or a
    // denormal.
    if (!__builtin_isfinite(value)) Refuse(text);
    return value;
}

std::string NumberToText(long double value) {
    const long double magnitude = __builtin_fabsl(value);
    // Written as a negation so that a NaN gives "0" too, like zeros and denormals.
    if (!(magnitude >= std::numeric_limits<long double>::min())) return "0";
    decimal::Digits18 d;
    if (!decimal::FastDigits18(x87::FromLongDouble(magnitude), d)) {
        std::array<char, 48> buf;  // "d.ddddddddddddddddde+xxxx"
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, std::chars_format::scientific, 17);
        d.digit[0] = buf[0];
        for (int k = 1; k < 18; ++k) d.digit[k] = buf[static_cast<size_t>(k) + 1];
        // The exponent's sign is at index 20. from_chars rejects a '+', so it is stepped over,
        // while a '-' is kept: "e+05" gives 5, "e-05" gives -5.
        std::from_chars(buf.data() + 20 + (buf[20] == '+'), res.ptr, d.exponent);
    }
    return decimal::GeneralText(d, value < 0, DecimalSeparator());
}

// Each axis is clamped separately and loses only its own velocity: NextX = 620 gives X = 615 and
// Vx = 0, with Vy untouched.
void Particle::CommitPos() {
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

void Particle::Draw(TField& field) const {
    field.DrawIcon(static_cast<int>(X), static_cast<int>(Y), Charge > 0 ? TIcon::Positron : TIcon::Electron);
}

// SimulationStep reads columns 1 to 4, 7 and 8 back, so their order is fixed here, and the next
// step starts from the rounded text.
void Particle::ShowRow(int index, TSheet& sheet) const {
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

void CalcForce(long double k0, long double qi, long double qj, long double dx, long double dy, long double& Fx,
               long double& Fy) {
    const long double P = Mul(Mul(k0, qi), qj);
    if (dx == 0) {
        Fx = 0;
        Fy = Div(Div(P, dy), dy);
    } else if (dy == 0) {
        Fx = Div(Div(P, dx), dx);
        Fy = 0;
    } else {
        const long double S = Add(Mul(dx, dx), Mul(dy, dy));
        const long double r = Sqrt(S);
        Fx = Div(Div(Div(P, dy), r), S);
        Fy = Div(Div(Div(P, dx), r), S);
    }
}

void SimulationStep(const TStepInput& input, TSheet& sheet, TField& field) {
    // Both constants are parsed before the field is cleared, so unreadable text leaves the picture
    // as it was.
    const long double k0 = TextToNumber(input.k0Text);
    const long double dt = TextToNumber(input.dtText);
    if (!input.drawLocus) field.Clear();
    for (int i = 0; i < ParticleCount; ++i) {
        long double accX = 0;
        long double accY = 0;
        const int row = i + 1;
        long double vx = TextToNumber(sheet.Cells(3, row));
        long double vy = TextToNumber(sheet.Cells(4, row));
        const long double x = TextToNumber(sheet.Cells(1, row));
        const long double y = TextToNumber(sheet.Cells(2, row));
        const long double q = TextToNumber(sheet.Cells(7, row));
        const long double m = TextToNumber(sheet.Cells(8, row));
        for (int j = 0; j < ParticleCount; ++j) {
            if (j == i) continue;
            long double dx = Sub(x, Particles[j].X);
            long double dy = Sub(y, Particles[j].Y);
            // With the nudge, two particles on the same point no longer make CalcForce divide by
            // zero; without it, Div throws.
            if (!input.arrowREqualZero) {
                if (dx == 0) dx = Add(ZeroNudge, dx);
                if (dy == 0) dy = Add(ZeroNudge, dy);
            }
            long double fx, fy;
            CalcForce(k0, q, Particles[j].Charge, dx, dy, fx, fy);
            // A mass of 0 throws here, but only once there is another particle to push this one.
            accX = Add(Div(fx, m), accX);
            accY = Add(Div(fy, m), accY);
        }
        Particles[i].Ax = accX;
        Particles[i].Ay = accY;
        // Equals moving with the updated velocity: x = 100, vx = 2, accX = 4, dt = 0.5 give 1 +
        // 100 + 1 = 102. X itself must wait, as later particles still measure from it.
        Particles[i].NextX = Add(Add(Mul(vx, dt), x), Mul(Mul(accX, dt), dt));
        Particles[i].NextY = Add(Add(Mul(vy, dt), y), Mul(Mul(accY, dt), dt));
        Particles[i].Vx = Add(Mul(accX, dt), vx);
        Particles[i].Vy = Add(Mul(accY, dt), vy);
    }
    // CommitPos goes first, since drawing and the row use the clamped position and velocity.
    for (int k = 0; k < ParticleCount; ++k) {
        Particles[k].CommitPos();
        Particles[k].Draw(field);
        Particles[k].ShowRow(k, sheet);
    }
}

}  // namespace x87step
