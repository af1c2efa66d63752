// The floor of the start-up benchmark: a Qt program that shows an empty main window titled
// "Empty Window" and runs until it is closed. Its first paint is reported as ambrel's is
// (widgets/firstpaint.h, header-only: the program links nothing of ours).
#include "widgets/firstpaint.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty Window"));
    window.resize(1280, 860);
    window.show();
    // The benchmark times both programs to this report of their first paint.
    FirstPaintFilter painted(window.windowHandle(), []() {
        if (firstPaintReportWanted())
            reportFirstPaint(QStringLiteral("Empty Window"));
    });
    return QApplication::exec();
}
