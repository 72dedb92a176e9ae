// The program speaks German whatever language the system is set to: weekday names, the time
// of day and the order of its lists. CTest runs this under several values of LANG.
#include "testsupport.h"

#include <QLabel>
#include <QRadioButton>
#include <QTimeEdit>
#include <QtTest>

using namespace testsupport;

namespace {

const char *const kRowsToSort = R"sql(
INSERT INTO produktionsgebaeude VALUES (1, 'Umspannwerk', '3:00', 'Strom', 1, 'Kupfer', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (2, 'Ölmühle', '2:15', 'Öl', 1, 'Oliven', 3, NULL, NULL, 2);
INSERT INTO produktionsgebaeude VALUES (3, 'Ozeanwerft', '45:00', 'Schiff', 1, 'Holz', 20, NULL, NULL, 7);
INSERT INTO produktionsgebaeude VALUES (4, 'Überlandwerk', '4:00', 'Strom', 2, 'Kohle', 1, NULL, NULL, 3);
INSERT INTO produktionsgebaeude VALUES (5, 'Obsthof', '5:00', 'Obst', 3, 'Wasser', 1, NULL, NULL, 4);
INSERT INTO produktionsgebaeude VALUES (6, 'Uhrmacher', '6:00', 'Uhr', 1, 'Zahnrad', 4, NULL, NULL, 2);
INSERT INTO produktionsgebaeude VALUES (7, 'igelhaus', '1:00', 'Igel', 1, 'Laub', 1, NULL, NULL, 1);
INSERT INTO produktionsgebaeude VALUES (8, 'Imkerei', '1:30', 'Honig', 1, 'Blüten', 1, NULL, NULL, 1);
INSERT INTO foerderungen VALUES (1, 'Langbuff', NULL, 3, 3000, 3000, 3000);
)sql";

// German weekday names, Monday first, written out so that no locale can change them.
const QStringList kWeekdays = { QStringLiteral("Montag"), QStringLiteral("Dienstag"), QStringLiteral("Mittwoch"),
    QStringLiteral("Donnerstag"), QStringLiteral("Freitag"), QStringLiteral("Samstag"), QStringLiteral("Sonntag") };

} // namespace

class TestLocale : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void systemLocaleIsTheEnvironments();
    void germanDates();
    void dialogSentence();
    void germanSortOrder();
};

void TestLocale::systemLocaleIsTheEnvironments()
{
    // Otherwise the other checks would prove nothing.
    const QByteArray lang = qgetenv("LANG");
    qInfo("LANG=%s, system locale %s", lang.constData(), qPrintable(QLocale::system().name()));
    if (lang.startsWith("tr_TR"))
        QCOMPARE(QLocale::system().language(), QLocale::Turkish);
    else if (lang.startsWith("en_US"))
        QCOMPARE(QLocale::system().language(), QLocale::English);
    else if (lang == "C")
        QCOMPARE(QLocale::system().language(), QLocale::C);
}

void TestLocale::germanDates()
{
    Program program;
    QVERIFY(program.start(QByteArray(kSchema) + kRowsToSort));
    QCOMPARE(QLocale().language(), QLocale::German);
    // 16 December 2026 is a Wednesday.
    QCOMPARE(QLocale().dayName(QDate(2026, 12, 16).dayOfWeek(), QLocale::LongFormat), QStringLiteral("Mittwoch"));
    // The buff end on page 1: German date, hours and minutes with a colon.
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Langbuff")));
    static const QRegularExpression endText(
        QStringLiteral("^Der Buff läuft aus am \\d\\d\\.\\d\\d\\.\\d\\d\\d\\d um \\d\\d:\\d\\d Uhr$"));
    QVERIFY2(endText.match(ui->lblTargetTime->text()).hasMatch(), qPrintable(ui->lblTargetTime->text()));
}

void TestLocale::dialogSentence()
{
    // A buff of 50 hours, the target in the hour it would end anyway: started now, it ends the
    // day after tomorrow, which the sentence names by its German weekday.
    Program program;
    QVERIFY(program.start(QByteArray(kSchema) + kRowsToSort));
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Langbuff")));
    QTest::mouseClick(ui->rgrpBuffItem0, Qt::LeftButton, Qt::NoModifier, QPoint(6, ui->rgrpBuffItem0->height() / 2));

    QString sentence;
    QDateTime before;
    QDateTime after;
    ModalWatcher watcher;
    watcher.onDialog = [&](QWidget *modal) {
        auto *dialog = qobject_cast<TfrmTimeCalc *>(modal);
        if (dialog) {
            before = QDateTime::currentDateTime();
            QTest::mouseClick(dialog->form()->btnCalcTime, Qt::LeftButton);
            after = QDateTime::currentDateTime();
            sentence = dialog->form()->lblStartTime->text();
        }
        modal->close();
    };
    QTest::mouseClick(ui->btnCalcTargetDateTime, Qt::LeftButton);

    auto words = [](const QDateTime &now) {
        const QDateTime end = now.addSecs(3000 * 60);
        return QStringLiteral("Wenn Du den Buff heute um %1 Uhr startest, endet er am %2 um %3 Uhr.")
            .arg(now.toString(QStringLiteral("HH:mm")), kWeekdays.at(end.date().dayOfWeek() - 1),
                end.toString(QStringLiteral("HH:mm")));
    };
    QVERIFY2(sentence == words(before) || sentence == words(after), qPrintable(sentence));
}

void TestLocale::germanSortOrder()
{
    // German puts Ö with O and Ü with U, and one i with the other; Turkish, for one, would put
    // Ö after every O, Ü after every U, and the dotless I apart.
    Program program;
    QVERIFY(program.start(QByteArray(kSchema) + kRowsToSort));
    QCOMPARE(itemsOf(program.ui()->cbxStaetten),
        (QStringList{
            "igelhaus", "Imkerei", "Obsthof", "Ölmühle", "Ozeanwerft", "Überlandwerk", "Uhrmacher", "Umspannwerk" }));
}

QTEST_MAIN(TestLocale)
#include "tst_locale.moc"
