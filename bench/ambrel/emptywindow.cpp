// The floor of the start-up benchmark: a Qt program that shows an empty main window titled
// "Empty Window" and runs until it is closed.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty Window"));
    window.resize(1280, 860);
    window.show();
    return QApplication::exec();
}
