// The buff end time under the "wer bufft" choice and the start-time dialog, used through the
// windows: picks, clicks on the radio items and the clock button, the dialog operated while
// it runs modally.

#include "testsupport.h"

#include "calc/calc.h"

#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimeEdit>
#include <QTimeZone>

#include <time.h>

using testsupport::ModalWatcher;
using testsupport::Program;
using testsupport::SeenBox;

namespace {

// Buffs beyond the shared rows: one without any duration and one running for days.
const char *const kExtraBuffs = R"sql(
INSERT INTO foerderungen VALUES (5, 'Nullbuff', NULL, 2, 0, 0, 0);
INSERT INTO foerderungen VALUES (6, 'Langbuff', NULL, 3, 3000, 3000, 3000);
INSERT INTO foerderungen VALUES (7, 'Stundenbuff', '', 5, 60, 60, 60);
)sql";

// Schema comes first because the inserts need their tables. Starting from a QByteArray makes each
// + append text, which matters for kExtraBuffs, a plain char pointer.
QByteArray gameRows()
{
    return QByteArray(testsupport::kSchema) + testsupport::kRows + kExtraBuffs;
}

// Maps 0 and 1 to the first two radio items and any other number to the third, so a row's -1 for
// "no click" must be filtered out before calling, as buffEndShown() does.
QRadioButton *buffItem(Program &program, int item)
{
    auto *ui = program.ui();
    return item == 0 ? ui->rgrpBuffItem0 : item == 1 ? ui->rgrpBuffItem1 : ui->rgrpBuffItem2;
}

// Clicks a radio item where a user would: on its indicator and caption, not on the empty
// space to the right of the caption.
void clickItem(QRadioButton *button)
{
    // initFrom() fills in what every widget has, such as rectangle and state, but not the caption,
    // so the text is set by hand before the style is asked for the click area.
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect area = button->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, button);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, area.center());
}

// Joins two-digit 24-hour parts with the separator calc picks for the default locale: five past
// seven becomes "07:05" when that separator is a colon.
QString clock(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("hh")) + calc::timeSeparator(QLocale())
        + moment.toString(QStringLiteral("mm"));
}

// Builds the label text the main window is expected to show. The dialog tests match only its tail,
// " um <clock> Uhr", so a change of wording here has to be carried over to them.
QString endText(const QDateTime &end)
{
    return QStringLiteral("Der Buff läuft aus am ") + end.toString(QStringLiteral("dd.MM.yyyy"))
        + QStringLiteral(" um ") + clock(end) + QStringLiteral(" Uhr");
}

// The end texts possible for a buff of the given minutes started between before and after.
QStringList possibleEndTexts(const QDateTime &before, const QDateTime &after, qint64 minutes)
{
    // Zero or negative runtimes end at the start moment. 360 minutes become 21600 seconds.
    const qint64 seconds = minutes > 0 ? minutes * 60 : 0;
    // The program reads the clock somewhere between the two moments, and the text shows whole
    // minutes only. If the minute turns over in between, one of the two texts still matches;
    // otherwise both are the same.
    return { endText(before.addSecs(seconds)), endText(after.addSecs(seconds)) };
}

// Handed to calc::startTime() as its source of day names, and used again in calculation() to name
// the expected end day.
QString weekday(const QDate &date)
{
    return QLocale().dayName(date.dayOfWeek(), QLocale::LongFormat);
}

// The sentence the dialog must write for a calculation at now.
QString expectedSentence(const QDateTime &now, qint64 minutes, const QTime &target)
{
    // The sentence comes from calc itself, so a match shows that the dialog passed on the right
    // moment, runtime and target. What the sentence says is checked separately through parse().
    return calc::startTime(now, minutes, target, weekday, calc::timeSeparator(QLocale())).sentence;
}

// Splits a result sentence into its day words and clock times.
struct Sentence {
    // Stays false when the text does not match, so a test checks it before trusting the other
    // fields.
    bool valid = false;
    QString startDay;
    QString startClock;
    QString endDay;
    QString endClock;
};

Sentence parse(const QString &text)
{
    // The four groups are start day, start clock, end day and end clock. \D+ between the digits
    // accepts whatever separator the locale brings, and the anchors reject a sentence with
    // anything before or after it.
    static const QRegularExpression pattern(
        QStringLiteral("^Wenn Du den Buff (heute|morgen|am \\S+) um (\\d\\d\\D+\\d\\d) Uhr startest, "
                       "endet er (heute|morgen|am \\S+) um (\\d\\d\\D+\\d\\d) Uhr\\.$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return {};
    // Aggregate initialisation: the values must keep the order in which Sentence declares its
    // fields.
    return { true, match.captured(1), match.captured(2), match.captured(3), match.captured(4) };
}

// Presses the clock button as the user does and hands the start-time dialog to operate
// while it runs modally. A dialog that operate leaves open is closed afterwards, so that a
// failed check cannot hang the test. Returns the message boxes answered meanwhile.
QList<SeenBox> pressClock(Program &program, const std::function<void(TfrmTimeCalc *)> &operate, int *openings = nullptr)
{
    // The watcher has to be in place before the click, because the click does not return until the
    // modal window is gone. Its callback may therefore refer to this function's arguments.
    ModalWatcher watcher;
    watcher.onDialog = [&](QWidget *modal) {
        // Counted before the type check, so any modal window handed to the callback raises it.
        // Message boxes are not counted here; they end up in watcher.seen.
        if (openings)
            ++*openings;
        // The cast gives null for another kind of window, and operate may be empty when a test
        // only wants the dialog opened and closed again.
        auto *dialog = qobject_cast<TfrmTimeCalc *>(modal);
        if (dialog && operate)
            operate(dialog);
        // A failing QVERIFY or QCOMPARE inside operate returns from that lambda only, so control
        // still arrives here with the dialog open.
        if (modal->isVisible())
            modal->close();
    };
    // Once this returns the dialog has closed, so values the lambda stored in the caller's
    // variables are ready to check.
    QTest::mouseClick(program.ui()->btnCalcTargetDateTime, Qt::LeftButton);
    return watcher.seen;
}

// What the main window shows; it must survive the dialog untouched.
struct MainState {
    // Holds the items of the four combo boxes as well as the chosen indexes, since an index can
    // stay the same while the list under it changes.
    QStringList staetten, buffs, stufen, waren;
    int staette = -1, buff = -1, stufe = -1, ware = -1;
    QString targetTime, buffwert, laufzeit;

    // Takes the snapshot by value, so later changes in the window do not reach it.
    static MainState of(Program &program)
    {
        auto *ui = program.ui();
        MainState s;
        s.staetten = testsupport::itemsOf(ui->cbxStaetten);
        s.buffs = testsupport::itemsOf(ui->cbxBuff);
        s.stufen = testsupport::itemsOf(ui->cbxStufe);
        s.waren = testsupport::itemsOf(ui->cbxWaren);
        s.staette = ui->cbxStaetten->currentIndex();
        s.buff = ui->cbxBuff->currentIndex();
        s.stufe = ui->cbxStufe->currentIndex();
        s.ware = ui->cbxWaren->currentIndex();
        s.targetTime = ui->lblTargetTime->text();
        s.buffwert = ui->lblBuffwert->text();
        s.laufzeit = ui->lblLaufzeittext->text();
        return s;
    }

    // Compares every field, including any added later. A new field must also be filled in of(), or
    // both sides hold its default and compare equal.
    bool operator==(const MainState &) const = default;
};

// Text for a failed comparison. It gives list sizes, not items, so two states that differ only in
// an item's text print alike. The caller owns the returned string.
char *describe(const MainState &s)
{
    // The chained arg() calls insert numbers only, which cannot bring in new placeholders. The
    // three label texts go into one call on a separate string, so a percent sign in a label is not
    // taken for a placeholder.
    const QString text = QStringLiteral("Stätte %1 of %2, Buff %3 of %4, Stufe %5 of %6, Ware %7 of %8; ")
                             .arg(s.staette)
                             .arg(s.staetten.size())
                             .arg(s.buff)
                             .arg(s.buffs.size())
                             .arg(s.stufe)
                             .arg(s.stufen.size())
                             .arg(s.ware)
                             .arg(s.waren.size())
        + QStringLiteral("\"%1\", \"%2\", \"%3\"").arg(s.targetTime, s.buffwert, s.laufzeit);
    return qstrdup(text.toUtf8().constData());
}

} // namespace

namespace QTest {
// QCOMPARE picks up this specialisation to print both states, so it must stand before the first
// comparison of two MainState values.
template <> char *toString(const MainState &state)
{
    return describe(state);
}
} // namespace QTest

// Qt Test runs the private slots in the order declared here, after initTestCase(), and calls each
// test once per row of the _data slot of the same name. Each test starts its own Program, so no
// window state passes from one to the next.
class TestTimeCalc : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void buffEndShown_data();
    void buffEndShown();
    void clockButtonStaysVisible();
    void missingInputNotice();
    void dialogLooks();
    void dialogOpensWithLastEnd();
    void typedTarget();
    void calculation_data();
    void calculation();
    void closing_data();
    void closing();
    void endAfterCalculationAndNewChoice();
    void endAcrossClockChange();
};

void TestTimeCalc::initTestCase()
{
    // A fixed zone with daylight saving, so the clock-change check below has a change to cross.
#ifdef Q_OS_WIN
    // Windows' C runtime misreads such a TZ; local time is the system's zone, which
    // scripts/windows makes Central European for Wine.
    qunsetenv("TZ");
    _tzset();
#else
    // tzset() reads TZ, so the variable is set first. Both happen before any test asks for the
    // local time.
    qputenv("TZ", "Europe/Berlin");
    tzset();
#endif
}

// Rows without a buff expect a runtime of 0, so the end shown is the moment of the click. The row
// with item -1 expects the same 360 minutes as the explicit click on selbst, which proves the
// preset. Langbuff's 3000 minutes are 50 hours, so date and clock time both have to move on.
void TestTimeCalc::buffEndShown_data()
{
    QTest::addColumn<QString>("buff"); // empty: no buff picked
    QTest::addColumn<int>("item"); // radio item clicked afterwards; -1: none
    QTest::addColumn<int>("minutes"); // runtime the end is counted from

    QTest::newRow("no buff, click on selbst") << QString() << 0 << 0;
    QTest::newRow("no buff, click on Freund") << QString() << 1 << 0;
    QTest::newRow("no buff, click on Freund mit Premium") << QString() << 2 << 0;
    QTest::newRow("buff pick alone, selbst is preset") << QStringLiteral("Zweifach") << -1 << 360;
    QTest::newRow("Zweifach, selbst") << QStringLiteral("Zweifach") << 0 << 360;
    QTest::newRow("Zweifach, Freund") << QStringLiteral("Zweifach") << 1 << 720;
    QTest::newRow("Dreifach, Freund mit Premium") << QStringLiteral("Dreifach") << 2 << 240;
    QTest::newRow("one minute") << QStringLiteral("ausdauer") << 0 << 1;
    QTest::newRow("buff of no duration") << QStringLiteral("Nullbuff") << 0 << 0;
    QTest::newRow("buff of days") << QStringLiteral("Langbuff") << 1 << 3000;
}

// Checks that the first choice of a buff or of who buffs brings up both the end text and the clock
// button.
void TestTimeCalc::buffEndShown()
{
    QFETCH(QString, buff);
    QFETCH(int, item);
    QFETCH(int, minutes);

    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    // Both start out absent; otherwise the checks at the end could pass without the choice having
    // done anything.
    QVERIFY(ui->lblTargetTime->text().isEmpty());
    QVERIFY(ui->btnCalcTargetDateTime->isHidden());

    // Taken ahead of the pick as well as the click, since either of them can set the end text.
    const QDateTime before = QDateTime::currentDateTime();
    if (!buff.isEmpty())
        QVERIFY(testsupport::pick(ui->cbxBuff, buff));
    if (item >= 0) {
        clickItem(buffItem(program, item));
        // Confirms that the click landed on the item before the end text is judged.
        QVERIFY(buffItem(program, item)->isChecked());
    }
    const QDateTime after = QDateTime::currentDateTime();

    const QString shown = ui->lblTargetTime->text();
    QVERIFY2(possibleEndTexts(before, after, minutes).contains(shown), qPrintable(shown));
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
}

// Walks through choices, a visit to the dialog and a change of page, checking that the button,
// once shown, does not vanish again.
void TestTimeCalc::clockButtonStaysVisible()
{
    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();

    // Nothing but the building pick: the end time has no cause to show yet.
    QVERIFY(testsupport::pick(ui->cbxStaetten, QStringLiteral("Bäckerei")));
    // isHidden() asks whether this widget itself is hidden, so unlike a negated isVisible() it
    // cannot be true merely because a parent is not on screen.
    QVERIFY(ui->btnCalcTargetDateTime->isHidden());
    QVERIFY(ui->lblTargetTime->text().isEmpty());

    clickItem(ui->rgrpBuffItem1);
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Nullbuff")));
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Stundenbuff")));
    clickItem(ui->rgrpBuffItem2);
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
    // With no operation given, the dialog just opens and pressClock() closes it.
    pressClock(program, {});
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
    // isVisible() is false while any ancestor is hidden, so the button is checked only after the
    // return to the first page.
    ui->PageControl1->setCurrentWidget(ui->tbsMenge);
    ui->PageControl1->setCurrentWidget(ui->tbsBuff);
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
}

// With an item clicked but no buff picked, the clock button must answer with a notice instead of
// the dialog, and the choices made so far must stay.
void TestTimeCalc::missingInputNotice()
{
    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    clickItem(ui->rgrpBuffItem1);
    QVERIFY(ui->btnCalcTargetDateTime->isVisible());
    const QString endShown = ui->lblTargetTime->text();

    int openings = 0;
    const QList<SeenBox> boxes = pressClock(program, {}, &openings);

    // Stops the test when no box came up; the constFirst() that follows needs a list that is not
    // empty.
    QCOMPARE(boxes.size(), 1);
    const SeenBox &box = boxes.constFirst();
    QCOMPARE(box.title, QStringLiteral("Velmar RozeDide"));
    QCOMPARE(box.icon, QMessageBox::Information);
    QCOMPARE(box.text, QStringLiteral("Fehlende Eingabe"));
    QCOMPARE(box.informativeText, QStringLiteral("Es müssen ein Buff und wer bufft ausgewählt sein."));
    QCOMPARE(box.buttons, QStringList{ QStringLiteral("Schließen") });
    // Together with the single box above, this shows that the notice replaced the dialog rather
    // than preceding it.
    QCOMPARE(openings, 0);
    QVERIFY(!testsupport::mainWindow()->timeCalc()->isVisible());
    QCOMPARE(ui->lblTargetTime->text(), endShown);
    QCOMPARE(ui->cbxBuff->currentIndex(), -1);
    QVERIFY(ui->rgrpBuffItem1->isChecked());
}

// Picks a buff only; the preset for who buffs is enough for the dialog to open without a notice.
void TestTimeCalc::dialogLooks()
{
    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Zweifach")));

    int openings = 0;
    const QList<SeenBox> boxes = pressClock(
        program,
        [&](TfrmTimeCalc *dialog) {
            // The window that opens is the very object testsupport hands out, so tests may also
            // inspect it through there while it is closed.
            QCOMPARE(dialog, testsupport::timeCalc());
            QCOMPARE(dialog->objectName(), QStringLiteral("frmTimeCalc"));
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Startzeit berechnen"));
            QCOMPARE(dialog->size(), QSize(398, 229));
            QVERIFY(dialog->isModal());
            QCOMPARE(dialog->parentWidget(), static_cast<QWidget *>(testsupport::mainWindow()));
            Ui::TfrmTimeCalc *form = dialog->form();
            QCOMPARE(form->dtpTargetTime->displayFormat(), QStringLiteral("HH:mm"));
            QVERIFY(form->lblStartTime->wordWrap());
            QCOMPARE(form->btnCalcTime->text(), QStringLiteral("Berechnen"));
            QCOMPARE(form->btnCalcTime->toolTip(), QStringLiteral("Startzeit berechnen"));
            QCOMPARE(form->btnCalcTime->statusTip(),
                QStringLiteral("berechnet den Startpunkt um gwünschte Uhrzeit zu erreichen"));
            QCOMPARE(form->btnCloseDialog->text(), QStringLiteral("Schließen"));
            QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
            QVERIFY(!dialog->isVisible());
        },
        &openings);
    QVERIFY(boxes.isEmpty());
    // The checks above live in the lambda. Had the dialog never opened, none of them would have
    // run and the test would pass empty, so the opening itself is counted.
    QCOMPARE(openings, 1);
}

// Compares the picker's opening value with the end on the main window's label instead of a fresh
// clock reading, so a minute passing in between does no harm.
void TestTimeCalc::dialogOpensWithLastEnd()
{
    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Dreifach")));
    clickItem(ui->rgrpBuffItem2);
    const QString endShown = ui->lblTargetTime->text();
    QVERIFY(!endShown.isEmpty());

    int openings = 0;
    pressClock(
        program,
        [&](TfrmTimeCalc *dialog) {
            Ui::TfrmTimeCalc *form = dialog->form();
            // The label ends with "<hh><sep><mm> Uhr"; the dialog shows the same clock time.
            const QTime target = form->dtpTargetTime->time();
            // clock() takes a date and time but prints only hour and minute, so today's date is
            // just a carrier for the picker's time.
            QVERIFY2(endShown.endsWith(QStringLiteral(" um ") + clock(QDateTime(QDate::currentDate(), target))
                         + QStringLiteral(" Uhr")),
                qPrintable(endShown + QStringLiteral(" / ") + form->dtpTargetTime->text()));
            QCOMPARE(form->dtpTargetTime->text(), target.toString(QStringLiteral("HH:mm")));
            QVERIFY(form->lblStartTime->text().isEmpty());
            QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
        },
        &openings);
    QCOMPARE(openings, 1);
    QVERIFY(!testsupport::mainWindow()->timeCalc()->isVisible());
}

// Drives the picker and the button by keyboard, with a 60-minute buff and a target of 07:45.
void TestTimeCalc::typedTarget()
{
    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Stundenbuff")));
    clickItem(ui->rgrpBuffItem1);

    pressClock(program, [&](TfrmTimeCalc *dialog) {
        Ui::TfrmTimeCalc *form = dialog->form();
        // Focus can arrive a little after the window shows, so the check retries. Keys sent
        // earlier might miss the selected hour field.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->dtpTargetTime));
        // The hour field is selected on entry; typing fills hours, then minutes.
        QTest::keyClicks(form->dtpTargetTime, QStringLiteral("0745"));
        QCOMPARE(form->dtpTargetTime->text(), QStringLiteral("07:45"));

        // The dialog has no default button: Enter in the picker calculates nothing; on
        // "Berechnen" Enter presses it.
        QTest::keyClick(form->dtpTargetTime, Qt::Key_Return);
        QVERIFY(form->lblStartTime->text().isEmpty());
        form->btnCalcTime->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->btnCalcTime));
        // The two moments enclose the key press, so the sentence must equal the one for either end
        // of that span.
        const QDateTime before = QDateTime::currentDateTime();
        QTest::keyClick(form->btnCalcTime, Qt::Key_Return);
        const QDateTime after = QDateTime::currentDateTime();

        const QTime target = form->dtpTargetTime->time();
        const QString sentence = form->lblStartTime->text();
        QVERIFY2(sentence == expectedSentence(before, 60, target) || sentence == expectedSentence(after, 60, target),
            qPrintable(sentence));
        // Calculating leaves the dialog open; only the close button below ends it.
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
    });
}

// Shift 0 keeps the target in the hour in which the buff would end if started now. The other rows
// move it ahead or back, with runtimes of 0, 1, 60, 720 and 3000 minutes alongside.
void TestTimeCalc::calculation_data()
{
    QTest::addColumn<QString>("buff");
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<int>("shift"); // target: the clock time the dialog opens with, moved by these minutes

    QTest::newRow("target in the hour of the end") << QStringLiteral("Zweifach") << 0 << 360 << 0;
    QTest::newRow("target two hours after the end") << QStringLiteral("Zweifach") << 1 << 720 << 120;
    QTest::newRow("target two hours before the end") << QStringLiteral("Stundenbuff") << 2 << 60 << -120;
    QTest::newRow("one-minute buff, target later") << QStringLiteral("ausdauer") << 0 << 1 << 300;
    QTest::newRow("buff of no duration, target now") << QStringLiteral("Nullbuff") << 0 << 0 << 0;
    QTest::newRow("buff of no duration, target later") << QStringLiteral("Nullbuff") << 0 << 0 << 180;
    QTest::newRow("buff of days") << QStringLiteral("Langbuff") << 0 << 3000 << 90;
    QTest::newRow("buff of days, target in the hour of the end") << QStringLiteral("Langbuff") << 2 << 3000 << 0;
}

void TestTimeCalc::calculation()
{
    QFETCH(QString, buff);
    QFETCH(int, item);
    QFETCH(int, minutes);
    QFETCH(int, shift);

    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    QVERIFY(testsupport::pick(ui->cbxBuff, buff));
    clickItem(buffItem(program, item));
    const QString endShown = ui->lblTargetTime->text();

    // Filled inside the lambda and checked after the dialog has closed, where a failed check ends
    // the whole test and not just the lambda.
    QString sentence;
    QDateTime before;
    QDateTime after;
    QTime target;
    pressClock(program, [&](TfrmTimeCalc *dialog) {
        Ui::TfrmTimeCalc *form = dialog->form();
        // QTime wraps at midnight: 23:30 moved by 120 minutes becomes 01:30, and 01:00 moved by
        // -120 becomes 23:00. The target is thus a clock time without a day.
        form->dtpTargetTime->setTime(form->dtpTargetTime->time().addSecs(shift * 60));
        // Read back from the picker, so the expectation rests on what the dialog really works
        // with.
        target = form->dtpTargetTime->time();
        before = QDateTime::currentDateTime();
        QTest::mouseClick(form->btnCalcTime, Qt::LeftButton);
        after = QDateTime::currentDateTime();
        sentence = form->lblStartTime->text();
        QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
    });

    QVERIFY2(
        sentence == expectedSentence(before, minutes, target) || sentence == expectedSentence(after, minutes, target),
        qPrintable(sentence));
    const Sentence parts = parse(sentence);
    QVERIFY2(parts.valid, qPrintable(sentence));
    // The buff always runs out in the hour asked for.
    QCOMPARE(parts.endClock.left(2), target.toString(QStringLiteral("HH")));
    // A runtime of 0 is left out here, as it has its own check below.
    if (shift == 0 && minutes > 0) {
        // Already in the right hour: start at once.
        QVERIFY(parts.startDay == QStringLiteral("heute"));
        QVERIFY2(parts.startClock == clock(before) || parts.startClock == clock(after), qPrintable(sentence));
    }
    // Without a duration, start and end are the same moment, so day and clock time must agree.
    if (minutes == 0) {
        QCOMPARE(parts.startDay, parts.endDay);
        QCOMPARE(parts.startClock, parts.endClock);
    }
    // 50 hours always end at least two dates ahead, so the day is a weekday name, not heute or
    // morgen. Waiting for the target hour can push the end past midnight: a plain end at 23:00
    // with a shift of 90 minutes asks for 00:30, which falls on the next day. Hence two allowed
    // days.
    if (minutes == 3000) {
        const QDate plainEnd = before.addSecs(3000 * 60).date();
        const QStringList days
            = { QStringLiteral("am ") + weekday(plainEnd), QStringLiteral("am ") + weekday(plainEnd.addDays(1)) };
        QVERIFY2(days.contains(parts.endDay), qPrintable(sentence));
    }
    // The calculation leaves the main window alone.
    QCOMPARE(ui->lblTargetTime->text(), endShown);

    // Opened again, the dialog starts from the end of that calculation, the text cleared.
    pressClock(program, [&](TfrmTimeCalc *dialog) {
        Ui::TfrmTimeCalc *form = dialog->form();
        // The calculation promises only the hour of the target, so the picker is compared with the
        // end it arrived at and not with the time that was set.
        QCOMPARE(form->dtpTargetTime->text(), parts.endClock);
        QVERIFY(form->lblStartTime->text().isEmpty());
        QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
    });
}

// closing() compares these words; anything other than "button" or "escape" takes the branch that
// closes the window directly.
void TestTimeCalc::closing_data()
{
    QTest::addColumn<QString>("way");

    QTest::newRow("Schließen button") << QStringLiteral("button");
    QTest::newRow("Escape key") << QStringLiteral("escape");
    QTest::newRow("window closed") << QStringLiteral("close");
}

// Whichever way the dialog is left, its result text must be cleared and the main window must be as
// it was.
void TestTimeCalc::closing()
{
    QFETCH(QString, way);

    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    QVERIFY(testsupport::pick(ui->cbxStaetten, QStringLiteral("Bäckerei")));
    QVERIFY(testsupport::pick(ui->cbxStufe, QStringLiteral("7")));
    QVERIFY(testsupport::pick(ui->cbxWaren, QStringLiteral("Brot")));
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    clickItem(ui->rgrpBuffItem1);
    const MainState state = MainState::of(program);
    // Every box has a choice and every label a text, so a reset of any of them would show up in
    // the comparison.
    QVERIFY(state.staette >= 0 && state.stufe >= 0 && state.buff >= 0 && state.ware >= 0);
    QVERIFY(!state.targetTime.isEmpty() && !state.buffwert.isEmpty() && !state.laufzeit.isEmpty());

    // Refilling a box with the same items and restoring its index would leave MainState equal. The
    // spies catch that: three signals on each of four models, twelve spies in all. They sit on the
    // heap because QSignalSpy cannot be copied into a list.
    QList<QSignalSpy *> refills;
    for (QComboBox *box : { ui->cbxStaetten, ui->cbxBuff, ui->cbxStufe, ui->cbxWaren }) {
        refills.append(new QSignalSpy(box->model(), &QAbstractItemModel::modelReset));
        refills.append(new QSignalSpy(box->model(), &QAbstractItemModel::rowsRemoved));
        refills.append(new QSignalSpy(box->model(), &QAbstractItemModel::rowsInserted));
    }

    // Stays false if a check inside the lambda fails early, since pressClock() then closes the
    // dialog itself.
    bool closed = false;
    QString sentenceBeforeClosing;
    pressClock(program, [&](TfrmTimeCalc *dialog) {
        Ui::TfrmTimeCalc *form = dialog->form();
        QTest::mouseClick(form->btnCalcTime, Qt::LeftButton);
        sentenceBeforeClosing = form->lblStartTime->text();
        if (way == QLatin1String("button")) {
            QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
        } else if (way == QLatin1String("escape")) {
            // The key goes to the widget that has the focus, as from a real keyboard, and must
            // find its way up to the dialog from there.
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus && dialog->isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key_Escape);
        } else {
            dialog->close();
        }
        closed = !dialog->isVisible();
    });

    QVERIFY(closed);
    QVERIFY(!sentenceBeforeClosing.isEmpty());
    // Read while the dialog is closed, so the text was cleared by closing and not by a later
    // opening.
    QVERIFY(testsupport::mainWindow()->timeCalc()->form()->lblStartTime->text().isEmpty());
    QCOMPARE(MainState::of(program), state);
    for (QSignalSpy *spy : std::as_const(refills))
        QCOMPARE(spy->count(), 0);
    qDeleteAll(refills);
}

// Sets two possible sources of the picker's value against each other: the end of the last
// calculation and the end from a newer choice. The newer one must win.
void TestTimeCalc::endAfterCalculationAndNewChoice()
{
    Program program;
    QVERIFY(program.start(gameRows()));
    auto *ui = program.ui();
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Zweifach")));

    QString calculatedEnd;
    pressClock(program, [&](TfrmTimeCalc *dialog) {
        Ui::TfrmTimeCalc *form = dialog->form();
        // For example, at 10:00 the 360 minutes give 16:00, and the target becomes 19:00. The
        // click on Freund later gives 22:00, so a dialog still holding the calculated end would be
        // noticed.
        form->dtpTargetTime->setTime(form->dtpTargetTime->time().addSecs(3 * 3600));
        QTest::mouseClick(form->btnCalcTime, Qt::LeftButton);
        const Sentence parts = parse(form->lblStartTime->text());
        QVERIFY2(parts.valid, qPrintable(form->lblStartTime->text()));
        calculatedEnd = parts.endClock;
        QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
    });
    // Empty if the lambda stopped early or never ran.
    QVERIFY(!calculatedEnd.isEmpty());

    // A new choice of "wer bufft" counts the end from now again, with the new runtime, and
    // the dialog follows it.
    const QDateTime before = QDateTime::currentDateTime();
    clickItem(ui->rgrpBuffItem1);
    const QDateTime after = QDateTime::currentDateTime();
    const QString endShown = ui->lblTargetTime->text();
    QVERIFY2(possibleEndTexts(before, after, 720).contains(endShown), qPrintable(endShown));

    pressClock(program, [&](TfrmTimeCalc *dialog) {
        Ui::TfrmTimeCalc *form = dialog->form();
        // Compared with the label after the new choice, not with calculatedEnd.
        QVERIFY2(endShown.endsWith(QStringLiteral(" um ")
                     + clock(QDateTime(QDate::currentDate(), form->dtpTargetTime->time())) + QStringLiteral(" Uhr")),
            qPrintable(endShown + QStringLiteral(" / ") + form->dtpTargetTime->text()));
        // The calculation uses the new runtime of 720 minutes.
        const QTime target = form->dtpTargetTime->time();
        const QDateTime calcBefore = QDateTime::currentDateTime();
        QTest::mouseClick(form->btnCalcTime, Qt::LeftButton);
        const QDateTime calcAfter = QDateTime::currentDateTime();
        const QString sentence = form->lblStartTime->text();
        QVERIFY2(sentence == expectedSentence(calcBefore, 720, target)
                || sentence == expectedSentence(calcAfter, 720, target),
            qPrintable(sentence));
        QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
    });
}

// Shows that the runtime is counted as elapsed time and not added to the wall clock. Where the
// zone data or the local offset does not fit, the test is skipped instead of failing.
void TestTimeCalc::endAcrossClockChange()
{
    const QTimeZone berlin("Europe/Berlin");
    if (!berlin.isValid() || !berlin.hasTransitions())
        QSKIP("no time zone data for Europe/Berlin");
    const QDateTime reference = QDateTime::currentDateTime();
    if (reference.offsetFromUtc() != berlin.offsetFromUtc(reference))
        QSKIP("the local clock is not Europe/Berlin");

    // A buff that runs until three hours past the next clock change, counted from now.
    const QTimeZone::OffsetData change = berlin.nextTransition(reference);
    QVERIFY(change.atUtc.isValid());
    // Whole minutes only: a change 864030 seconds away gives 14400, plus 180 makes 14580. The
    // dropped seconds put the end up to a minute short of three hours past the change.
    const qint64 minutes = reference.secsTo(change.atUtc) / 60 + 180;
    // The runtime depends on today's date, so this row cannot stand with the fixed ones. It goes
    // into the first of the three durations, the one used when selbst is preset.
    QByteArray sql = gameRows();
    sql += QStringLiteral("INSERT INTO foerderungen VALUES (8, 'Wechselbuff', NULL, 2, %1, 0, 0);\n")
               .arg(minutes)
               .toUtf8();

    Program program;
    QVERIFY(program.start(sql));
    auto *ui = program.ui();

    const QDateTime before = QDateTime::currentDateTime();
    QVERIFY(testsupport::pick(ui->cbxBuff, QStringLiteral("Wechselbuff")));
    const QDateTime after = QDateTime::currentDateTime();

    // The end counted in real elapsed time: its clock time differs by the change from the
    // clock time reached by adding the runtime to the wall clock.
    const auto realEnd = [&](const QDateTime &start) {
        // Adds on the epoch scale, where a minute is always 60000 ms, and only then converts to
        // Berlin time.
        return QDateTime::fromMSecsSinceEpoch(start.toMSecsSinceEpoch() + minutes * 60000, berlin);
    };
    // Reads the local clock time as if it were UTC, which has no clock changes, so the addition
    // gives the plain wall-clock end. When clocks go forward, the real end reads one hour later
    // than this.
    const QDateTime wallClockEnd = QDateTime(before.date(), before.time(), QTimeZone::utc()).addSecs(minutes * 60);
    // Guards the test itself: if both hours agreed, the label check below could not tell the two
    // ways of counting apart.
    QVERIFY(realEnd(before).time().hour() != wallClockEnd.time().hour());
    const QStringList ends = { endText(realEnd(before)), endText(realEnd(after)) };
    QVERIFY2(ends.contains(ui->lblTargetTime->text()), qPrintable(ui->lblTargetTime->text()));

    // Asking for the end in that same hour starts the buff now and ends it at the real end.
    QString sentence;
    QDateTime calcBefore;
    QDateTime calcAfter;
    pressClock(program, [&](TfrmTimeCalc *dialog) {
        Ui::TfrmTimeCalc *form = dialog->form();
        calcBefore = QDateTime::currentDateTime();
        // The picker is left as it opened, at the end already shown, so no waiting is needed and
        // the start must be today.
        QTest::mouseClick(form->btnCalcTime, Qt::LeftButton);
        calcAfter = QDateTime::currentDateTime();
        sentence = form->lblStartTime->text();
        QTest::mouseClick(form->btnCloseDialog, Qt::LeftButton);
    });
    const Sentence parts = parse(sentence);
    QVERIFY2(parts.valid, qPrintable(sentence));
    QCOMPARE(parts.startDay, QStringLiteral("heute"));
    QVERIFY2(parts.endClock == clock(realEnd(calcBefore)) || parts.endClock == clock(realEnd(calcAfter)),
        qPrintable(sentence));
}

// Supplies main() with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestTimeCalc)
#include "tst_timecalc.moc"
