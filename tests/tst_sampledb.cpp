// The sample game database as the build makes it from data/fennrath.sql, in the real window:
// every building of the sample computes on page "Menge pro Buff" and, through every good it
// makes, on page "Laufzeit für Menge", with the production times the option
// "Produktionszeiten übernehmen" takes over from the database.
#include "testsupport.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace testsupport;

namespace {

// Starts the program with a copy of the built sample next to it.
bool startWithSample(Program &program)
{
    if (!program.dir.isValid() || !QFile::copy(QStringLiteral(VELMAR_SAMPLE_DATABASE), program.databasePath()))
        return false;
    if (!program.run() || !program.startupBoxes.isEmpty())
        return false;
    // As the user switches it on; the warning it shows belongs to the settings tests.
    program.ui()->mnuProdzeituebernahme->setChecked(true);
    return true;
}

// What came up, or the first result line when nothing did.
QString outcome(const QList<SeenBox> &boxes, const QPlainTextEdit *result)
{
    if (!boxes.isEmpty())
        return boxes.constFirst().text;
    return result->toPlainText().section(QLatin1Char('\n'), 0, 0);
}

} // namespace

class TestSampleDb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void everyBuildingOnPage1();
    void everyBuildingOnPage2();
};

void TestSampleDb::everyBuildingOnPage1()
{
    Program program;
    QVERIFY(startWithSample(program));
    auto *ui = program.ui();
    const QStringList buildings = itemsOf(ui->cbxStaetten);
    QVERIFY(buildings.size() >= 20);
    QVERIFY(ui->cbxBuff->count() > 0);
    QVERIFY(pick(ui->cbxBuff, ui->cbxBuff->itemText(0)));

    QStringList refused;
    for (const QString &building : buildings) {
        QVERIFY(pick(ui->cbxStaetten, building));
        // The production time comes from the database, the level is the first one listed.
        const QList<SeenBox> boxes = answering([&] { QTest::mouseClick(ui->btnCalc, Qt::LeftButton); });
        const QString line = outcome(boxes, ui->mmoErg);
        if (!line.startsWith(QStringLiteral("Es werden ")))
            refused.append(
                QStringLiteral("%1 (%2:%3): %4").arg(building, ui->edtprodmin->text(), ui->edtProdsek->text(), line));
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
}

void TestSampleDb::everyBuildingOnPage2()
{
    Program program;
    QVERIFY(startWithSample(program));
    auto *ui = program.ui();
    ui->PageControl1->setCurrentWidget(ui->tbsMenge);
    typeInto(ui->edtZielmenge, QStringLiteral("100"));

    QSet<QString> computed;
    QStringList refused;
    for (const QString &good : itemsOf(ui->cbxWaren)) {
        QVERIFY(pick(ui->cbxWaren, good));
        for (const QString &building : itemsOf(ui->edtGebaeude)) {
            if (ui->edtGebaeude->isEnabled())
                QVERIFY(pick(ui->edtGebaeude, building));
            const QList<SeenBox> boxes = answering([&] { QTest::mouseClick(ui->btnCalc2, Qt::LeftButton); });
            const QString line = outcome(boxes, ui->mmoErgebnis);
            if (line.startsWith(QStringLiteral("Ohne Buff dauert es ")))
                computed.insert(building);
            else
                refused.append(QStringLiteral("%1 for %2 (%3:%4): %5")
                                   .arg(building, good, ui->edtMinuten->text(), ui->edtSekunden->text(), line));
        }
    }
    QVERIFY2(refused.isEmpty(), qPrintable(refused.join(QLatin1Char('\n'))));
    // Every building makes a good, so each of them was computed here.
    const QStringList buildings = itemsOf(ui->cbxStaetten);
    QCOMPARE(QSet<QString>(buildings.cbegin(), buildings.cend()), computed);
}

QTEST_MAIN(TestSampleDb)
#include "tst_sampledb.moc"
