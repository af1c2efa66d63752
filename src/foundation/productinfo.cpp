/*
 * Answers questions about the product from constants and string literals, so callers get pointers
 * they must not free. Two version getters instead fill a static buffer on first use, one of them
 * from the other's result. The two lookups, by family code and by topic key, depend only on their
 * argument and fixed tables or literals.
 */
#include "foundation/productinfo.h"

#include "foundation/productbuild.h"

#include <cstdio>
#include <cstring>

namespace {

// The version is also spelled out in productVersion() and productMajorVersion(), so a new release
// must change all of them together.
const char majorVersionText[] = "4.";
const char minorVersionText[] = "52";
const char fullName[] = "KORVEL Quillbay for ARM";

const char *currentTitle = fullName;
bool supportsCpp = true;

// Product codes of the maker's target families; 8 is this build's.
const char *const familyNames[20] = {
        "MSP430",   "AVR", "MAXQ", "8051", "HCS12",  "PIC32", "RX",   "ARM",      "RISC-V", "RL78",
        "ColdFire", "SH",  "V850", "Z80",  "68HC08", "H8",    "M16C", "Blackfin", "Xtensa", "MIPS",
};

} // namespace

const char *productBuildStamp()
{
    return AMBREL_BUILD_STAMP;
}

const char *productBuildNumber()
{
    return AMBREL_BUILD_NUMBER;
}

const char *productVersion()
{
    return "4.52";
}

quint8 productMajorVersion()
{
    return 4;
}

const char *productMinorVersion()
{
    return minorVersionText;
}

const char *productVersionNumber()
{
    static char text[16];
    // Static storage starts zeroed, so an empty first character means not yet built; "4." and "52"
    // then give "4.52", and later calls reuse it.
    if (!text[0])
        std::snprintf(text, sizeof text, "%s%s", majorVersionText, minorVersionText);
    return text;
}

const char *productVersionText()
{
    static char text[16];
    if (!text[0])
        std::snprintf(text, sizeof text, "%s", productVersionNumber());
    return text;
}

const char *vendorName()
{
    return "KORVEL";
}

const char *vendorWebAddress()
{
    return AMBREL_VENDOR_SITE "/";
}

const char *targetArchitectureName()
{
    return "ARM";
}

const char *productFullName()
{
    return fullName;
}

const char *productShortName()
{
    return "KORVEL Quillbay";
}

const char *productTitle()
{
    return currentTitle;
}

const char *const *productCredits()
{
    // Static, because the caller keeps a pointer to the array after the return.
    static const char *const credits[] = {
            "Copyright (C) 2001-2020 KORVEL",
            "Portions Copyright (C) 2008-2020 the Ambrel framework authors",
            nullptr,
    };
    return credits;
}

const uchar *productLogoPng(int &length)
{
    length = int(sizeof ambrelProductLogoPng);
    return ambrelProductLogoPng;
}

const char *addressFormat()
{
    return "%08x";
}

const char *gccToolchainRelease()
{
    return "9-2019-q4-major";
}

const char *clangToolchainVersion()
{
    return "10.0.0";
}

const char *productAssemblerExtensions()
{
    return nullptr;
}

bool productSupportsCpp()
{
    return supportsCpp;
}

quint8 productFamilyCode()
{
    return 8;
}

const char *targetFamilyName(int code)
{
    // Codes count from 1: 8 gives index 7, "ARM", and 0x108 gives the same after masking. 0
    // becomes -1 and 21 becomes 20, both answered with nullptr.
    const int index = (code & 0xFF) - 1;
    if (index < 0 || index >= 20)
        return nullptr;
    return familyNames[index];
}

const char *productWebLink(const char *key)
{
    // A null key matches no topic, so it ends at the home page without reaching strcmp.
    const auto is = [key](const char *k) {
        return key && std::strcmp(key, k) == 0;
    };
    if (is("faq") || is("suggestion") || is("support") || is("questionnaire"))
        return AMBREL_VENDOR_SITE "/forum";
    if (is("packages"))
        return AMBREL_REDIRECT_SITE "/redirect.php?packages";
    return AMBREL_VENDOR_SITE "/quillbay.html";
}
