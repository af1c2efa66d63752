#pragma once

class QTextCodec;

// The system's file names are bytes, and not every name is valid UTF-8. Qt turns names into
// text and back through the locale's codec, and its UTF-8 codec replaces a byte it cannot read
// by U+FFFD, so such a file can be named but never found again. This codec reads UTF-8 as
// Qt's does and keeps each byte it cannot read as the lone surrogate U+DC80 to U+DCFF, which it
// writes back as that byte: every name comes back as the bytes it was.
namespace FileNameCodec {

// The codec, made once and owned by Qt's codec list.
QTextCodec *codec();
// Makes it the locale's codec when the locale's is UTF-8 (another 8-bit locale codec already
// keeps every byte). For the program's start, before any name is read.
void install();

} // namespace FileNameCodec
