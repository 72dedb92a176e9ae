// The floor of the start-up: an empty Qt main window, shown until bench_startup ends it
// after its first frame (or after a minute, should nobody).
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.show();
    QTimer::singleShot(60000, qApp, &QCoreApplication::quit);
    return QApplication::exec();
}
