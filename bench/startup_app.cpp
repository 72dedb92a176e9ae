// The program's start-up as the user gets it, against the folder given on the command line,
// ending right after the first activation has filled the pick lists.
#include "velmarrozedide.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : velmar::programFolder();
    if (!velmar::startProgram(folder))
        return 1;
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    const int result = QApplication::exec();
    velmar::endProgram();
    return result;
}
