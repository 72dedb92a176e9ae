#include "app/velmarrozedide.h"
#include "app/windowslot.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Held while the program runs: a second copy opens its window beside this one.
    const WindowSlot slot;
    velmar::Application program;
    if (!program.start(velmar::programFolder()))
        return 0;
    return QApplication::exec();
}
