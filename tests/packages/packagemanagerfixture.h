/*
 * Gives a test its own package system and environment settings inside a temporary folder, and puts
 * them in place of the global ones until the fixture is destroyed. A test passes package elements
 * to load, which writes them to a list file, has the package system read it and announces the
 * change. The questions class registers itself as the service to be asked, records the questions
 * and answers them from lists.
 */
#pragma once

// A package service over a scratch folder, filled from description lists written by the test,
// and the package manager's questions answered from a script.

#include "foundation/path.h"
#include "foundation/service.h"
#include "packages/packagemanagerquestions.h"
#include "packages/packagesystem.h"
#include "projects/macroexpander.h"
#include "properties/environmentsettings.h"
#include "widgets/ambreldialog.h"
#include "widgets/rememberedvalue.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ScriptedPackageQuestions : public PackageManagerQuestions
{
public:
    ScriptedPackageQuestions()
        : m_registration(this)
    {}

    int ask(int level,
            QWidget *,
            const QString &caption,
            const QString &heading,
            const QString &text,
            int button0,
            int button1,
            RememberedValue *remembered) override
    {
        // A record reads like 1|caption|heading|2,3 with ,remembered added when the caller passed
        // a value to remember; the text is kept apart in texts.
        asked << QStringLiteral("%1|%2|%3|%4,%5%6")
                         .arg(level)
                         .arg(caption, heading)
                         .arg(button0)
                         .arg(button1)
                         .arg(remembered ? QStringLiteral(",remembered") : QString());
        texts << text;
        // A scripted choice is used up only by a question that has a remembered value. With no
        // choice left, the value stays as it was.
        if (remembered && !rememberAnswer.isEmpty())
            remembered->setBool(rememberAnswer.takeFirst());
        return answers.isEmpty() ? int(AmbrelDialog::Yes) : answers.takeFirst();
    }

    QStringList asked;
    QStringList texts;
    QList<int> answers;
    QList<bool> rememberAnswer;

private:
    Service<PackageManagerQuestions>::Registration m_registration;
};

class PackageServiceFixture
{
public:
    PackageServiceFixture()
    {
        m_settings = std::make_unique<EnvironmentSettings>(Path(path(QStringLiteral("a.xml"))),
                                                           Path(path(QStringLiteral("b.xml"))));
        m_settings->makeOptionTable();
        m_previousSettings = environmentSettings;
        environmentSettings = m_settings.get();
        // The settings are in place, and the downloads folder and the macro exist, before the
        // package system is constructed over the same root.
        QDir().mkpath(root() + QStringLiteral("/downloads"));
        MacroExpander::instance()->setSystemMacro(QStringLiteral("PackagesDir"), root());
        system = std::make_unique<PackageSystem>(root());
        m_previousSystem = packageSystem;
        packageSystem = system.get();
    }
    ~PackageServiceFixture()
    {
        packageSystem = m_previousSystem;
        // The global pointer is already restored, so nothing reaches the dying system through it.
        // Resetting here matters because system is declared first and would otherwise be destroyed
        // last, after the settings and the temporary folder.
        system.reset();
        environmentSettings = m_previousSettings;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString root() const { return m_dir.filePath(QStringLiteral("root")); }
    EnvironmentSettings *settings() const { return m_settings.get(); }

    // Loads package elements (the inside of a "packages" element) as installed or offered
    // packages; the list announces the change.
    bool load(const QString &elements, bool installed)
    {
        // Numbered names (list0.xml, list1.xml) keep one load from overwriting the file of
        // another.
        const QString file = path(QStringLiteral("list%1.xml").arg(m_lists++));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        out.write(QStringLiteral(
                          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<packages>%1</packages>\n")
                          .arg(elements)
                          .toUtf8());
        out.close();
        const bool read = system->loadPackageList(file, installed);
        // Sent even when the read failed; only the return value tells the difference.
        emit system->packageListChanged();
        return read;
    }

    std::unique_ptr<PackageSystem> system;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<EnvironmentSettings> m_settings;
    EnvironmentSettings *m_previousSettings = nullptr;
    PackageSystem *m_previousSystem = nullptr;
    int m_lists = 0;
};
