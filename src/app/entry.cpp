#include "app/velmarrozedide.h"
#include "app/windowslot.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Held while the program runs: a second copy opens its window beside this one.
    const WindowSlot slot;
    if (!velmar::startProgram(velmar::programFolder()))
        return 0;
    const int result = QApplication::exec();
    velmar::endProgram();
    return result;
}
