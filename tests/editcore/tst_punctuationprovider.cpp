// The punctuation of user-visible texts: typographic marks or their plain forms, and the
// composed texts taking their marks from the single-mark operations.

#include "editcore/punctuationprovider.h"
#include "testregistry.h"

#include <QTest>

// Compares the marks and composed texts of a PunctuationProvider with fixed answers, once for the
// typographic set and once for the plain one. A subclass with changed marks then shows that the
// composing operations reach the single marks through virtual calls, so overriding one mark
// changes the texts built from it. The last case looks at the shared instance, which the other
// cases do not touch.
class tst_PunctuationProvider : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void composedTextsFollowAChangedMark();
    void theProgramWideProviderIsTypographic();
};

// The answers are matched by position with the list built in operations(), so a new operation has
// to be added at the same place in both rows and in that list.
void tst_PunctuationProvider::operations_data()
{
    QTest::addColumn<bool>("typographic");
    QTest::addColumn<QStringList>("answers");

    // leftSingle, rightSingle, leftDouble, rightDouble, longDash(a, b), longDash(),
    // doubleQuoted, singleQuoted, quoted, quoted of an empty text
    QTest::newRow("typographic") << true
                                 << QStringList{QStringLiteral("\u2018"),
                                                QStringLiteral("\u2019"),
                                                QStringLiteral("\u201c"),
                                                QStringLiteral("\u201d"),
                                                QStringLiteral("title\u2014detail"),
                                                QStringLiteral("\u2014"),
                                                QStringLiteral("\u201cabc\u201d"),
                                                QStringLiteral("\u2018abc\u2019"),
                                                QStringLiteral("\u2018abc\u2019"),
                                                QStringLiteral("\u2018\u2019")};
    QTest::newRow("plain") << false
                           << QStringList{QStringLiteral("'"),
                                          QStringLiteral("'"),
                                          QStringLiteral("\""),
                                          QStringLiteral("\""),
                                          QStringLiteral("title--detail"),
                                          QStringLiteral("--"),
                                          QStringLiteral("\"abc\""),
                                          QStringLiteral("'abc'"),
                                          QStringLiteral("'abc'"),
                                          QStringLiteral("''")};
}

void tst_PunctuationProvider::operations()
{
    QFETCH(bool, typographic);
    QFETCH(QStringList, answers);
    const PunctuationProvider provider(typographic);
    const QString abc = QStringLiteral("abc");
    // quoted() is expected to use the single marks, and an empty text still gets both of them
    // rather than giving an empty result.
    const QStringList got{provider.leftSingleQuote(),
                          provider.rightSingleQuote(),
                          provider.leftDoubleQuote(),
                          provider.rightDoubleQuote(),
                          provider.longDash(QStringLiteral("title"), QStringLiteral("detail")),
                          provider.longDash(),
                          provider.doubleQuoted(abc),
                          provider.singleQuoted(abc),
                          provider.quoted(abc),
                          provider.quoted(QString())};
    QCOMPARE(got, answers);
}

namespace {

// Changes one dash and only the opening single quote, so that a composed text shows which mark
// came from the override and which from the plain base.
class SpacedDashProvider : public PunctuationProvider
{
public:
    SpacedDashProvider()
        : PunctuationProvider(false)
    {}
    // Overriding this overload hides the two-argument longDash() of the base class by name; the
    // using declaration below makes it reachable on this type again.
    QString longDash() const override { return QStringLiteral(" - "); }
    QString leftSingleQuote() const override { return QStringLiteral("<"); }
    using PunctuationProvider::longDash;
};

} // namespace

void tst_PunctuationProvider::composedTextsFollowAChangedMark()
{
    const SpacedDashProvider provider;
    const PunctuationProvider &base = provider;
    QCOMPARE(base.longDash(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a - b"));
    // The opening mark is the overridden one and the closing mark is still the plain apostrophe,
    // so x becomes <x'.
    QCOMPARE(base.quoted(QStringLiteral("x")), QStringLiteral("<x'"));
}

void tst_PunctuationProvider::theProgramWideProviderIsTypographic()
{
    QVERIFY(PunctuationProvider::instance().isTypographic());
    // The typographic dash is a single UTF-16 unit, whereas the plain form "--" would have size 2.
    QCOMPARE(PunctuationProvider::instance().longDash().size(), 1);
}

QTEST_GUILESS_MAIN(tst_PunctuationProvider)
#include "tst_punctuationprovider.moc"
