#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The indentation settings of the languages the code editor knows by a file's suffix: which
// record of the language settings a file uses, and how the settings' texts read.
namespace LanguageSettings {

// The records of the language settings table, in its order.
enum Language { OtherText = 0, Java = 1, CAndCpp = 2, Assembly = 3, LanguageCount = 4 };

// The settings of one record, in the table's order.
enum Setting {
    TabSize = 0,
    IndentSize = 1,
    UseTabs = 2,
    IndentMode = 3,
    BraceOption0 = 4,
    BraceOption1 = 5,
    LookBack = 6,
    WordList = 7,
    ColumnGuides = 8,
    SettingCount = 9
};

// The record for a file suffix (without the dot), compared in lower case: "java"; "c", "h",
// "cpp", "hpp", "cxx", "hxx", "cc", "hh"; "s", "asm", "inc"; anything else is other text.
Language languageForSuffix(const QString &suffix);
// The columns of a column-guides text: numbers separated by ",", ";" or ":"; empty parts are
// dropped, and so are parts that are no decimal number at or above 0.
QList<int> parseColumnGuides(const QString &text);

} // namespace LanguageSettings
