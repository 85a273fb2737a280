// SPDX-License-Identifier: MIT
#pragma once

// The x87's precision control, for the tests that set it: bits 8 and 9 of its
// control word round every long double result to 24, 53 or 64 bits. x86 only.

#if defined(__x86_64__) || defined(__i386__)

namespace x87 {

constexpr unsigned short kPrecisionControlBits = 0x0300;
constexpr unsigned short kPrecision24Bits = 0x0000;
constexpr unsigned short kPrecision53Bits = 0x0200;
constexpr unsigned short kPrecision64Bits = 0x0300;

inline unsigned short controlWord() {
    unsigned short word;
    __asm__ __volatile__("fnstcw %0" : "=m"(word));
    return word;
}

inline void setControlWord(unsigned short word) {
    __asm__ __volatile__("fldcw %0" : : "m"(word) : "memory");
}

// The control word with its precision set to `precision`, the rest as it is.
inline unsigned short withPrecision(unsigned short word, unsigned short precision) {
    return static_cast<unsigned short>((word & ~kPrecisionControlBits) | precision);
}

// The x87 at the given precision for as long as it lives; the caller's whole
// control word comes back afterwards, whatever a check found.
class Precision {
public:
    explicit Precision(unsigned short precision) : ownWord_(controlWord()) {
        setControlWord(withPrecision(ownWord_, precision));
    }
    ~Precision() { setControlWord(ownWord_); }
    Precision(const Precision&) = delete;
    Precision& operator=(const Precision&) = delete;

private:
    unsigned short ownWord_;
};

} // namespace x87

#endif
