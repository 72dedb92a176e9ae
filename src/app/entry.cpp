#include "app/velmarrozedide.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (!velmar::startProgram(velmar::programFolder()))
        return 0;
    const int result = QApplication::exec();
    velmar::endProgram();
    return result;
}
