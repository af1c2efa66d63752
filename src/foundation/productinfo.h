#pragma once

#include <QtGlobal>

// The product's names, version, build, vendor, target family, logo and web links, fixed
// when the program is built. Texts are 8-bit and live in static storage; "none" is nullptr.

const char *productBuildStamp();
const char *productBuildNumber();
const char *productVersion();
quint8 productMajorVersion();
const char *productMinorVersion();
const char *productVersionNumber();
const char *productVersionText();
const char *vendorName();
const char *vendorWebAddress();
const char *targetArchitectureName();
const char *productFullName();
const char *productShortName();
const char *productTitle();
// Credit lines for the about box, ended by nullptr.
const char *const *productCredits();
// The embedded PNG logo; its byte length is stored in length.
const uchar *productLogoPng(int &length);
const char *addressFormat();
const char *gccToolchainRelease();
const char *clangToolchainVersion();
// Further assembler file extensions separated by ";", or none.
const char *productAssemblerExtensions();
bool productSupportsCpp();
quint8 productFamilyCode();
// The name of the target family of a product code (only its low 8 bits count), or none.
const char *targetFamilyName(int code);
// The web page for a topic key, compared exactly: the forum, the package redirect or the
// product's home page.
const char *productWebLink(const char *key);
