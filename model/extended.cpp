#include "extended.h"

#include <cfenv>

namespace xf {

void RaiseInvalidOp() { throw EInvalidOp(); }
void RaiseZeroDivide() { throw EZeroDivide(); }
void RaiseOverflow() { throw EOverflow(); }

}  // namespace xf

unsigned short NumericControlWord() {
    unsigned short cw = 0;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void InitNumericEnvironment() {
    // Extended precision (PC = 11), round to nearest (RC = 00), all six
    // exceptions masked: errors come from the explicit checks in xf.
    const unsigned short wanted = 0x037F;
    __asm__ volatile("fldcw %0" : : "m"(wanted));
    std::fesetround(FE_TONEAREST);
    if ((NumericControlWord() & 0x0F3F) != (wanted & 0x0F3F))
        throw Exception("浮動小数点演算装置を拡張精度に設定できません");
}
