#pragma once

#include "widgets/rememberedvalue.h"

#include <QString>

// The package manager's environment options, kept as user settings beside the other package
// options of the package service.
namespace PackageOptions {

// "No" (always flat), "Smart" (flat while a search text is typed) or anything else (grouped).
extern const char grouping[];
// Whether the package manager checks a downloaded archive's MD5 sum.
extern const char verifyDownloads[];
// Whether the packages page offers to download the package list.
extern const char checkPrompt[];

// The option's text, or the default when it has none.
QString text(const char *option, const QString &defaultText);
bool flag(const char *option, bool defaultValue);
void setFlag(const char *option, bool on);

// A Boolean option as the value behind a message box's "show again" check box.
class RememberedFlag : public RememberedValue
{
public:
    RememberedFlag(const char *option, bool defaultValue)
        : m_option(option)
        , m_default(defaultValue)
    {}
    bool toBool() const override { return flag(m_option, m_default); }
    void setBool(bool value) override { setFlag(m_option, value); }

private:
    const char *m_option;
    bool m_default;
};

} // namespace PackageOptions
