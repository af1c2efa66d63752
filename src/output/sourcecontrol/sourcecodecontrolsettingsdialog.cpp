/*
 * Builds the login form for the current source control provider, with the user name filled in from
 * the given login and an empty, masked password field. It does not log in itself: the caller reads
 * both fields once the dialog is accepted.
 */
#include "output/sourcecontrol/sourcecodecontrolsettingsdialog.h"

#include "output/sourcecontrol/sourcecontrol.h"
#include "widgets/ambrelframe.h"
#include "widgets/ambrellineargradient.h"
#include "widgets/ambrellineedit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

SourceCodeControlSettingsDialog::SourceCodeControlSettingsDialog(QWidget *parent,
                                                                 const SourceControlLogin &login)
    : AmbrelDialog(
            parent, "SourceCodeControlSettingsDialog", true, "Source Code Control Settings Dialog")
{
    setCaption(QStringLiteral("Source Control"));
    // There may be no current provider; the heading then simply has an empty name in place of %1.
    const SourceControlProvider *provider = SourceControl::instance().registry().current();
    createHeader(QStringLiteral("Configure %1 source control")
                         .arg(provider ? provider->name : QString()),
                 AmbrelLinearGradient(46));

    auto *grid = new QGridLayout(mainFrame());
    grid->setContentsMargins(20, 20, 20, 20);
    auto *userLabel = new QLabel(QStringLiteral("Username:"), mainFrame());
    m_userName = new AmbrelLineEdit(mainFrame(), "VCSLoginUserName:flat");
    // The login holds the name as UTF-8 bytes, so it is decoded for display.
    m_userName->setText(QString::fromUtf8(login.user));
    userLabel->setBuddy(m_userName);
    auto *passwordLabel = new QLabel(QStringLiteral("Password:"), mainFrame());
    m_password = new AmbrelLineEdit(mainFrame(), "VCSLoginPassword:flat");
    m_password->setEchoMode(QLineEdit::Password);
    passwordLabel->setBuddy(m_password);
    grid->addWidget(userLabel, 0, 0);
    grid->addWidget(m_userName, 0, 1);
    grid->addWidget(passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);
    // The fields take all the extra width, and the labels keep theirs.
    grid->setColumnStretch(1, 100);

    createButtons(Ok | Default | Accepts | NoResult, Cancel | Escape | Rejects | NoResult);
    button(0)->setText(QStringLiteral("Login"));
    m_userName->setFocus();
}
