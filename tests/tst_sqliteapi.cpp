// The program as it ships: SQLite is not linked into it but loaded when the program first
// reads a game database. This test, unlike the others, does not link SQLite either.
#include "testsupport.h"

#include <link.h>

using testsupport::Program;

namespace {

bool sqliteInProcess()
{
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && QByteArrayView(info->dlpi_name).contains("libsqlite3"))
                *static_cast<bool *>(data) = true;
            return 0;
        },
        &found);
    return found;
}

} // namespace

class TestSqliteApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadedWithTheFirstDatabase();
};

void TestSqliteApi::loadedWithTheFirstDatabase()
{
    QVERIFY(!sqliteInProcess());
    Program program;
    QVERIFY(QFile::copy(QStringLiteral(VELMAR_SAMPLE_DB), program.databasePath()));
    QVERIFY(program.run());
    QVERIFY(program.startupBoxes.isEmpty());
    QVERIFY(sqliteInProcess());
    // The lists come from the sample database, read through the loaded library.
    Ui::TfrmMain *ui = program.ui();
    for (QComboBox *box : { ui->cbxStaetten, ui->cbxBuff, ui->cbxWaren })
        QVERIFY2(box->count() > 0, qPrintable(box->objectName()));
    QVERIFY(ui->cbxStaetten->findText(QStringLiteral("Holzfäller")) >= 0);
}

QTEST_MAIN(TestSqliteApi)
#include "tst_sqliteapi.moc"
