#pragma once

#include "properties/propertyvalue.h"
#include "propertyeditors/projectvaluecontext.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

// A property value that stands for one element's property in one configuration, as the
// project layer's values do; registerRecogniser() lets the editors see it as one.
class FakeProjectValue : public SimplePropertyValue
{
public:
    FakeProjectValue(const PropertyClass *propertyClass,
                     ProjectElement *element,
                     const QString &configuration,
                     const QString &text)
        : SimplePropertyValue(propertyClass, text)
        , element(element)
        , configuration(configuration)
    {}

    static void registerRecogniser()
    {
        ProjectValueContext::setRecogniser(
                [](const PropertyValue *value, ProjectValueContext::Context *context) {
                    const auto *project = dynamic_cast<const FakeProjectValue *>(value);
                    if (!project)
                        return false;
                    context->element = project->element;
                    context->configuration = project->configuration;
                    return true;
                });
    }

    ProjectElement *element;
    QString configuration;
};

// Runs the action on the modal dialog that the code under test opens next, once the dialog's
// event loop is running.
inline void whenModal(std::function<void(QWidget *)> action)
{
    auto *poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        action(modal);
        // A failed check inside the action returns early: close the dialog so that the
        // test ends instead of waiting for a user.
        if (modal->isVisible())
            static_cast<QDialog *>(modal)->reject();
    });
    poll->start();
}
