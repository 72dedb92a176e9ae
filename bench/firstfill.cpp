// The first activation alone, once, for counting its instructions with callgrind:
//
//   bench_firstfill <rows> <folder>
//   valgrind --tool=callgrind --toggle-collect='*FormActivate*' bench_firstfill 100000 <folder>
//
// Writes <folder>/fennrath.db3 with <rows> generated buildings and buffs when it is not there
// yet, creates the main window and fills its three lists under the German locale.

#include "benchdb.h"

#include "app/locations.h"
#include "app/velmarrozedide.h"
#include "controls.h"
#include "data/datenmodul.h"
#include "forms/main.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <rows> <folder>\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const int rows = std::atoi(argv[1]);
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath() + QLatin1Char('/');
    const QString database = folder + QStringLiteral("fennrath.db3");
    if (!QFileInfo::exists(database) && !benchdb::write(database, rows)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(database));
        return 1;
    }
    TdmMain data;
    data.DataModuleCreate();
    data.dbName = velmar::chooseDatabase(folder);
    TfrmMain window(&data);
    window.ConfigFileName = locations::settingsFile(folder);
    window.FormCreate(QStringLiteral("Carbon"));
    window.FormActivate();
    const testsupport::Controls *ui = testsupport::controls(&window);
    std::printf(
        "buildings=%d\nbuffs=%d\ngoods=%d\n", ui->cbxStaetten->count(), ui->cbxBuff->count(), ui->cbxWaren->count());
    return 0;
}
