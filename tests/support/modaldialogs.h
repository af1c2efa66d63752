#pragma once

// Acts on the next modal dialog of a type once it shows, so that a test can drive a command
// that runs the dialog with exec().

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

template<typename Dialog>
void whenDialogShown(std::function<void(Dialog *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}
