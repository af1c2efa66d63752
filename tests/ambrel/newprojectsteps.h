#pragma once

// Steps the journeys share: waiting inside a dialog's own loop, and filling in the New Project
// dialog as a user does, from outside the process.

#include "../support/testdeadlines.h"
#include "../support/xvfbdisplay.h"
#include "explorer/newprojectdialog.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

#include <functional>

// In the open New Project dialog: the shipped Executable template, named name, its solution in
// folder. Fails the test where a step does not take.
inline void createExecutableProject(const XvfbDisplay &display,
                                    QWidget *dialog,
                                    const QString &name,
                                    const QString &folder)
{
    auto *wizard = qobject_cast<NewProjectDialog *>(dialog);
    QVERIFY(wizard);
    const QString id = QString::number(dialog->winId());
    QVERIFY(display.typeText(id, QStringLiteral("Executable")));
    QVERIFY(display.sendKeys(id, {"Down", "Return"}));
    QVERIFY(waitFor([wizard] { return wizard->nameEdit()->hasFocus(); }));
    QVERIFY(display.typeText(id, name));
    QVERIFY(display.sendKeys(id, {"Tab", "ctrl+a"}));
    QVERIFY(display.typeText(id, folder));
    QVERIFY(display.sendKeys(id, {"Return"}));
}
