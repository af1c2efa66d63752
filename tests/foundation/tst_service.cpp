/*
 * Exercises the `Service` registry: a type's default answers until a provider is registered, and
 * answers again after `reset()` or the end of a scoped `Registration`. The registration outlives a
 * test function while the providers are locals on its stack, so every test that registers one also
 * clears it before returning.
 */
#include "foundation/service.h"
#include "testregistry.h"

#include <QTest>

namespace {

// A service whose default answers "nothing".
struct Greeter
{
    virtual ~Greeter() = default;
    virtual QString greet(const QString &) const { return QString(); }
};

struct EnglishGreeter : Greeter
{
    QString greet(const QString &name) const override { return QStringLiteral("Hello ") + name; }
};

struct FrenchGreeter : Greeter
{
    QString greet(const QString &name) const override { return QStringLiteral("Salut ") + name; }
};

// A role of pure virtual operations with its null object, named through ServiceDefault.
struct Role
{
    virtual ~Role() = default;
    virtual int answer() const = 0;
};

struct NullRole : Role
{
    int answer() const override { return -1; }
};

struct FortyTwo final : Role
{
    int answer() const override { return 42; }
};

} // namespace

// `Role` is abstract and cannot be its own default, so this names the class to use instead;
// `Greeter` needs no such entry. It must come before the first use that instantiates
// `ServiceDefault<Role>`.
template<>
struct ServiceDefault<Role>
{
    using type = NullRole;
};

class tst_Service : public QObject
{
    Q_OBJECT

private slots:
    void defaultAnswersUntilRegistered()
    {
        QVERIFY(!Service<Greeter>::registered());
        QCOMPARE(Service<Greeter>::get().greet("Ann"), QString());
        EnglishGreeter english;
        Service<Greeter>::set(&english);
        QCOMPARE(Service<Greeter>::registered(), &english);
        QCOMPARE(Service<Greeter>::get().greet("Ann"), QStringLiteral("Hello Ann"));
        Service<Greeter>::reset();
        QCOMPARE(Service<Greeter>::get().greet("Ann"), QString());
    }

    void scopedRegistrationsNestAndRestore()
    {
        EnglishGreeter english;
        FrenchGreeter french;
        Service<Greeter>::set(&english);
        {
            Service<Greeter>::Registration outer(&french);
            QCOMPARE(Service<Greeter>::get().greet("Bo"), QStringLiteral("Salut Bo"));
            {
                // Registering null hides the outer provider instead of falling through to it, so
                // the default answers with a null string.
                Service<Greeter>::Registration inner(nullptr);
                QCOMPARE(Service<Greeter>::get().greet("Bo"), QString());
            }
            // Leaving the inner scope brings back `french`, the provider in force when it began,
            // not `english`.
            QCOMPARE(Service<Greeter>::get().greet("Bo"), QStringLiteral("Salut Bo"));
        }
        QCOMPARE(Service<Greeter>::registered(), &english);
        Service<Greeter>::reset();
    }

    void abstractRoleAnswersWithItsNullObjectUntilRegistered()
    {
        QVERIFY(!Service<Role>::registered());
        // The pointer form of the cast yields null for any other class, so this checks which
        // object answers, not just its value.
        QVERIFY(dynamic_cast<NullRole *>(&Service<Role>::get()));
        QCOMPARE(Service<Role>::get().answer(), -1);
        FortyTwo provider;
        {
            Service<Role>::Registration registration(&provider);
            QCOMPARE(Service<Role>::get().answer(), 42);
        }
        QCOMPARE(Service<Role>::get().answer(), -1);
        QVERIFY(!Service<Role>::registered());
    }

    void expectReportsAndEvaluatesToTheCondition()
    {
        int value = 3;
        QVERIFY(AMBREL_EXPECT(value == 3, "value"));
#ifndef AMBREL_FATAL_CONTRACTS
        // Outside the sanitizer build a failed contract only traces and lets the caller go on.
        QVERIFY(!AMBREL_EXPECT(value == 4, "value"));
#endif
    }
};

QTEST_GUILESS_MAIN(tst_Service)
#include "tst_service.moc"
