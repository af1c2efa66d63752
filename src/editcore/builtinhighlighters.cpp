/*
 * Fills the shared registry of SyntaxHighlighter with one highlighter object for each built-in
 * language, then maps file extensions to those languages. The two steps are tied together by name
 * only: a language string in the table has to match the name given to its highlighter.
 */
#include "editcore/builtinhighlighters.h"

#include "editcore/asmhighlighter.h"
#include "editcore/clikehighlighter.h"
#include "editcore/syntaxhighlighter.h"
#include "editcore/xmlhighlighter.h"

#include <memory>

namespace {

struct LanguageExtensions
{
    const char *language;
    // The longest list here has 12 entries, so the places left over are null pointers, and the
    // first of them is what ends a list.
    const char *extensions[16];
};

// The extensions of each language, lower case; an empty entry ends a list.
constexpr LanguageExtensions languageExtensions[] = {
        {"C", {"c"}},
        {"C++", {"cpp", "cxx", "cc", "c++", "h", "hpp", "hxx", "hh", "inl", "ipp", "tpp"}},
        {"Java", {"java"}},
        {"JavaScript", {"js", "mjs", "cjs", "json"}},
        {"XML",
         {"xml",
          "xsd",
          "xsl",
          "xslt",
          "svg",
          "qvproject",
          "qvsession",
          "ui",
          "plist",
          "html",
          "htm",
          "xhtml"}},
        {"Assembly", {"s", "asm", "inc"}},
};

void registerOnce(std::unique_ptr<SyntaxHighlighter> highlighter)
{
    // When the name is already taken, the new object is destroyed on return and the earlier one
    // stays in use.
    if (!SyntaxHighlighter::highlighterFor(highlighter->name()))
        SyntaxHighlighter::registerHighlighter(std::move(highlighter));
}

} // namespace

void registerBuiltInHighlighters()
{
    registerOnce(std::make_unique<CLikeHighlighter>(QStringLiteral("C"), CLikeHighlighter::C));
    registerOnce(std::make_unique<CLikeHighlighter>(QStringLiteral("C++"), CLikeHighlighter::Cpp));
    registerOnce(
            std::make_unique<CLikeHighlighter>(QStringLiteral("Java"), CLikeHighlighter::Java));
    registerOnce(std::make_unique<CLikeHighlighter>(QStringLiteral("JavaScript"),
                                                    CLikeHighlighter::JavaScript));
    registerOnce(std::make_unique<XmlHighlighter>(QStringLiteral("XML")));
    registerOnce(std::make_unique<AsmHighlighter>(QStringLiteral("Assembly")));
    // Runs on each call, also for languages whose highlighter was there before.
    for (const LanguageExtensions &entry : languageExtensions) {
        for (const char *extension : entry.extensions) {
            if (!extension)
                break;
            SyntaxHighlighter::mapExtension(QLatin1String(extension),
                                            QLatin1String(entry.language));
        }
    }
}
