// The floor of the start-up benchmark: a Qt program that shows an empty main window titled
// "Empty Window" and runs until it is closed; with "--raster" its window is a plain raster
// window, as ambrel's are. Its first paint is reported as ambrel's is
// (widgets/firstpaint.h, header-only: the program links nothing of ours).
#include "widgets/firstpaint.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

int main(int argc, char **argv)
{
    // "--raster": plain raster windows, as ambrel makes them (no OpenGL driver is loaded).
    if (argc > 1 && qstrcmp(argv[1], "--raster") == 0)
        QApplication::setAttribute(Qt::AA_ForceRasterWidgets);
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty Window"));
    // The size of ambrel's window on a first start (AmbrelWindow::placeOnScreen): nine tenths
    // of the screen, at most 1600 by 1000. Both first paints fill as many pixels.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size = (available.size() * 0.9).boundedTo(QSize(1600, 1000));
    window.resize(size);
    window.move(available.center() - QPoint(size.width() / 2, size.height() / 2));
    window.show();
    // The benchmark times both programs to this report of their first paint.
    FirstPaintFilter painted(window.windowHandle(), []() {
        if (firstPaintReportWanted())
            reportFirstPaint(QStringLiteral("Empty Window"));
    });
    return QApplication::exec();
}
