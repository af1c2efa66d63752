#pragma once

// A value's display format: 1 character, 2 binary, 8 octal, 10 decimal, 11 unsigned,
// 16 hexadecimal.
enum Radix {
    CharacterRadix = 1,
    BinaryRadix = 2,
    OctalRadix = 8,
    DecimalRadix = 10,
    UnsignedRadix = 11,
    HexadecimalRadix = 16
};
