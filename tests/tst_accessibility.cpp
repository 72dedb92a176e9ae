// What assistive technology and keyboard users get: the names, descriptions and values the
// accessibility layer exports for every control, the read-only result of page 1, the focus
// mark in every style, and the menu separator.
#include "testsupport.h"

#include "styles/focusmark.h"
#include "styles/styles.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimeEdit>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace testsupport;

namespace {

// The interface belongs to Qt's accessibility cache, so nobody here deletes it. It is null for a
// null object; nameOf and valueOf allow for that, while the tests that use the result directly
// first make sure that their object exists.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// The marker keeps a missing interface apart from an empty name: the comparison then fails with a
// readable text instead of a crash on null.
QString nameOf(QObject *object)
{
    QAccessibleInterface *iface = accessible(object);
    return iface ? iface->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QString valueOf(QObject *object)
{
    QAccessibleInterface *iface = accessible(object);
    return iface ? iface->text(QAccessible::Value) : QStringLiteral("<no interface>");
}

// Searches the main window first and the start-time dialog only when nothing is found there, so a
// name used in both would give the main window's control. Needs a running program, since neither
// window is checked for null. The QString argument selects this function over the template of the
// same name in testsupport, which takes a const char pointer.
QWidget *control(const QString &name)
{
    if (auto *widget = testsupport::windowWithAllPages()->findChild<QWidget *>(name))
        return widget;
    return testsupport::mainWindow()->timeCalc()->findChild<QWidget *>(name);
}

using styles::contrast;

// Compares the same pixels of two pictures of a window: how many of them differ by at least
// 3:1, and the median contrast of those that differ at all.
struct Change {
    // Pixels whose two colours reach 3:1; a ratio of exactly 3.0 counts.
    int strong = 0;
    // Stays at 1.0, the contrast of a colour with itself, when no pixel differs, so a check for
    // 3.0 fails on two equal pictures.
    double median = 1.0;
};

// Both pictures must show the same place at the same coordinates, since pixel (x, y) of one is set
// against pixel (x, y) of the other. Pixels inside leaveOut count neither for strong nor for the
// median; the default, a null rectangle, contains no point and so leaves nothing out.
Change compare(const QImage &a, const QImage &b, const QRect &area, const QRect &leaveOut = QRect())
{
    Change change;
    QList<double> ratios;
    // Cropped to both pictures, because a frame around a control can reach past the window's edge
    // and pixelColor must not be asked for a point outside the image.
    const QRect inside = area.intersected(a.rect()).intersected(b.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (leaveOut.contains(x, y))
                continue;
            const double ratio = contrast(a.pixelColor(x, y), b.pixelColor(x, y));
            if (ratio >= 3.0)
                ++change.strong;
            // Equal pixels are kept out of the median; with them, a thin mark in a large area
            // would give a median of 1.0 however strong it is.
            if (ratio > 1.0)
                ratios.append(ratio);
        }
    }
    if (!ratios.isEmpty()) {
        std::sort(ratios.begin(), ratios.end());
        // With an even number of values this is the upper of the two middle ones: of 1.5, 2.0, 3.2
        // and 5.0 it takes index 2, which is 3.2.
        change.median = ratios.at(ratios.size() / 2);
    }
    return change;
}

// The area of a line two pixels thick around a control: the least a focus mark must cover.
int twoPixelPerimeter(const QSize &size)
{
    // Corners are not added. A button of 113 by 42 pixels gives 2 * (226 + 84) = 620.
    return 2 * (2 * size.width() + 2 * size.height());
}

// Pending events are handled first, so that a change of style, focus or layout made just before is
// in the picture. The widget draws itself into the image, so other windows lying over it do not
// matter. One pixel format for every picture lets them be compared directly. Callers use widget
// coordinates as pixel coordinates, which fits a device pixel ratio of 1.
QImage picture(QWidget *window)
{
    QApplication::processEvents();
    return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Contrast of the text of one line of a list against the line's background: the background
// is the colour most pixels of the line have, the text the pixel that differs most from it
// (a letter's stem is drawn in the full text colour).
double textContrast(const QImage &image, const QRect &line)
{
    // Pixels per colour. The text colour is later sought among the distinct colours only, so each
    // contrast is worked out once however many pixels share the colour.
    QHash<QRgb, int> counts;
    const QRect inside = line.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // Happens when the line lies wholly outside the picture. The return must come before the
    // search for the background, because the result of max_element on an empty range may not be
    // dereferenced. 1.0 is the lowest contrast, so a caller's check for 4.5 fails.
    if (counts.isEmpty())
        return 1.0;
    const QRgb background
        = std::max_element(counts.keyValueBegin(), counts.keyValueEnd(), [](const auto &a, const auto &b) {
              return a.second < b.second;
          })->first;
    // How often a colour occurs plays no part here: a single pixel can set the result, which is
    // what finds thin letters among their paler smoothed edges.
    double most = 1.0;
    for (auto it = counts.keyBegin(); it != counts.keyEnd(); ++it)
        most = std::max(most, contrast(QColor::fromRgb(*it), QColor::fromRgb(background)));
    return most;
}

} // namespace

// QtTest calls the private slots by name and runs a test once for each row of the slot with the
// same name and "_data". Every test starts a Program of its own, which ends with the test, so
// picks and texts of one row do not reach the next.
class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each row of each test, and so before its Program exists. Whatever formats with
    // the default locale then does it the German way on any machine, as the expected German texts
    // need.
    void init() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void names_data();
    void names();
    void namesStayWhenPicked();
    void descriptionsAreTheLongHints_data();
    void descriptionsAreTheLongHints();
    void menus();
    void separatorIsALine();

    void resultOfPage1IsReadable();
    void resultOfPage1CanBeCopied_data();
    void resultOfPage1CanBeCopied();
    void resultOfPage1LooksAsBefore_data();
    void resultOfPage1LooksAsBefore();

    void focusMark_data();
    void focusMark();
    void focusedAndDefaultButtonDiffer_data();
    void focusedAndDefaultButtonDiffer();
    void dropDownListsReadable_data();
    void dropDownListsReadable();
};

// The first column is an object name, the second the exact name to be exported. Several names on
// pages 2 and 3 end in a colon where page 1 has none, and the comparison includes it. Each row is
// called like its control, so a single one can be run by that name.
void TestAccessibility::names_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");

    // Page 1
    QTest::newRow("cbxStaetten") << "cbxStaetten"
                                 << "Produktionsgebäude";
    QTest::newRow("cbxStufe") << "cbxStufe"
                              << "Ausbaustufe";
    QTest::newRow("cbxBuff") << "cbxBuff"
                             << "Förderung";
    QTest::newRow("rgrpBuff") << "rgrpBuff"
                              << "wer bufft";
    QTest::newRow("rgrpBuffItem0") << "rgrpBuffItem0"
                                   << "selbst";
    QTest::newRow("rgrpBuffItem1") << "rgrpBuffItem1"
                                   << "Freund";
    QTest::newRow("rgrpBuffItem2") << "rgrpBuffItem2"
                                   << "Freund mit Premium";
    QTest::newRow("edtprodmin") << "edtprodmin"
                                << "Minuten";
    QTest::newRow("edtProdsek") << "edtProdsek"
                                << "Sekunden";
    QTest::newRow("btnCalcTargetDateTime") << "btnCalcTargetDateTime"
                                           << "Startzeitpunkt berechnen";
    QTest::newRow("mmoErg") << "mmoErg"
                            << "Ergebnis";
    QTest::newRow("btnClose") << "btnClose"
                              << "Beenden";
    QTest::newRow("btnCalc") << "btnCalc"
                             << "Berechnen";
    // Page 2
    QTest::newRow("edtZielmenge") << "edtZielmenge"
                                  << "Zielmenge:";
    QTest::newRow("cbxWaren") << "cbxWaren"
                              << "Produktionsgut:";
    QTest::newRow("edtGebaeude") << "edtGebaeude"
                                 << "Gebäude:";
    QTest::newRow("cbxStufe2") << "cbxStufe2"
                               << "Ausbaustufe:";
    QTest::newRow("edtMinuten") << "edtMinuten"
                                << "Minuten";
    QTest::newRow("edtSekunden") << "edtSekunden"
                                 << "Sekunden";
    QTest::newRow("mmoErgebnis") << "mmoErgebnis"
                                 << "Ergebnis";
    QTest::newRow("btnCalc2") << "btnCalc2"
                              << "Berechnen";
    QTest::newRow("btnClose2") << "btnClose2"
                               << "Beenden";
    // Page 3
    QTest::newRow("edtKetteMenge") << "edtKetteMenge"
                                   << "Zielmenge:";
    QTest::newRow("cbxKetteWare") << "cbxKetteWare"
                                  << "Produktionsgut:";
    QTest::newRow("btnKetteBerechnen") << "btnKetteBerechnen"
                                       << "Berechnen";
    QTest::newRow("btnKetteKopieren") << "btnKetteKopieren"
                                      << "Kopieren";
    QTest::newRow("btnClose3") << "btnClose3"
                               << "Beenden";
    QTest::newRow("tvKette") << "tvKette"
                             << "Produktionskette";
    // Start-time dialog
    QTest::newRow("dtpTargetTime") << "dtpTargetTime"
                                   << "Zielzeit";
    QTest::newRow("btnCalcTime") << "btnCalcTime"
                                 << "Berechnen";
    QTest::newRow("btnCloseDialog") << "btnCloseDialog"
                                    << "Schließen";
}

void TestAccessibility::names()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    Program program;
    QVERIFY(program.start());
    // The local variable made by QFETCH hides the function of the same name, hence the leading
    // colons.
    QWidget *widget = ::control(control);
    // Checked before the name is read: for a null widget nameOf would return its marker, and the
    // failure would not say that the control itself is missing.
    QVERIFY(widget);
    QCOMPARE(nameOf(widget), name);
}

// Gives controls a value and then checks both texts: the name must still be the caption, and the
// value must be what was picked or typed. A control that put its content in place of its name
// would pass names() and fail here.
void TestAccessibility::namesStayWhenPicked()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Bäckerei")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    QVERIFY(pick(ui->cbxStufe, QStringLiteral("3")));
    // The good comes before the building and the building before its level, as pick fails on a
    // text that is not in the list. In kRows, Bretter has two producers, Sägewerk and Zimmerei,
    // and Zimmerei goes up to level 4, so both later picks exist.
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Bretter")));
    QVERIFY(pick(ui->edtGebaeude, QStringLiteral("Zimmerei")));
    QVERIFY(pick(ui->cbxStufe2, QStringLiteral("2")));
    ui->PageControl1->setCurrentWidget(ui->tbsKette); // fills its list
    QVERIFY(pick(ui->cbxKetteWare, QStringLiteral("Brot")));
    ui->edtprodmin->setText(QStringLiteral("12"));
    ui->edtZielmenge->setText(QStringLiteral("250"));
    // Set on the form directly; the dialog is not shown in this test, and its texts must be right
    // all the same.
    testsupport::mainWindow()->timeCalc()->form()->dtpTargetTime->setTime(QTime(7, 45));

    const QList<std::pair<QWidget *, std::pair<QString, QString>>> expected = {
        { ui->cbxStaetten, { QStringLiteral("Produktionsgebäude"), QStringLiteral("Bäckerei") } },
        { ui->cbxBuff, { QStringLiteral("Förderung"), QStringLiteral("Zweifach") } },
        { ui->cbxStufe, { QStringLiteral("Ausbaustufe"), QStringLiteral("3") } },
        { ui->edtprodmin, { QStringLiteral("Minuten"), QStringLiteral("12") } },
        { ui->cbxWaren, { QStringLiteral("Produktionsgut:"), QStringLiteral("Bretter") } },
        { ui->edtGebaeude, { QStringLiteral("Gebäude:"), QStringLiteral("Zimmerei") } },
        { ui->cbxStufe2, { QStringLiteral("Ausbaustufe:"), QStringLiteral("2") } },
        { ui->cbxKetteWare, { QStringLiteral("Produktionsgut:"), QStringLiteral("Brot") } },
        { ui->edtZielmenge, { QStringLiteral("Zielmenge:"), QStringLiteral("250") } },
        { testsupport::timeCalc()->form()->dtpTargetTime, { QStringLiteral("Zielzeit"), QStringLiteral("07:45") } },
    };
    for (const auto &[widget, texts] : expected) {
        QCOMPARE(nameOf(widget), texts.first);
        QCOMPARE(valueOf(widget), texts.second);
        // Screen readers on Linux take a combo box's value from the selection of its list.
        if (auto *box = qobject_cast<QComboBox *>(widget)) {
            QAccessibleTableInterface *list = accessible(box)->child(0)->tableInterface();
            QVERIFY(list);
            // None of these lists has been opened, so this also shows that the selection follows a
            // pick without the list coming up. Exactly one cell must be selected; the picked text
            // among others would not do.
            const QList<QAccessibleInterface *> selected = list->selectedCells();
            QCOMPARE(selected.size(), 1);
            QCOMPARE(selected.constFirst()->text(QAccessible::Name), texts.second);
        }
    }
    // The caption of the duration names the duration.
    QCOMPARE(nameOf(ui->lblLaufzeittext), QStringLiteral("6 Stunden "));
    // One matching relation is enough, whatever others the label has. With no relation at all the
    // flag stays false and the check after the loop fails.
    bool captioned = false;
    for (const auto &relation : accessible(ui->lblLaufzeittext)->relations(QAccessible::Label))
        captioned = captioned || relation.first->text(QAccessible::Name) == QStringLiteral("Laufzeit der Förderung:");
    QVERIFY(captioned);
    // The radio items say which is chosen through their state.
    QVERIFY(accessible(ui->rgrpBuffItem0)->state().checked);
    QVERIFY(!accessible(ui->rgrpBuffItem1)->state().checked);
}

// rgrpBuff and rgrpBuffItem2 expect the same text: a radio item has to carry the hint of its
// group, since the focus lands on the item and not on the group.
void TestAccessibility::descriptionsAreTheLongHints_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("description");
    QTest::newRow("cbxStaetten") << "cbxStaetten"
                                 << "Wähle ein Produktionsgebäude aus";
    QTest::newRow("cbxStufe") << "cbxStufe"
                              << "Wähle die Ausbaustufe des Produktionsgebäudes aus";
    QTest::newRow("cbxBuff") << "cbxBuff"
                             << "Wähle den Buff aus, den Du einsetzen möchtest";
    QTest::newRow("rgrpBuff") << "rgrpBuff"
                              << "Markiere wer den Buff setzt";
    QTest::newRow("rgrpBuffItem2") << "rgrpBuffItem2"
                                   << "Markiere wer den Buff setzt";
    QTest::newRow("edtprodmin") << "edtprodmin"
                                << "Gib den Minutenanteil der Gesamtproduktionszeit (inkl. Wege) ein.";
    QTest::newRow("edtProdsek") << "edtProdsek"
                                << "Gib den Sekundenanteil der Gesamtproduktionszeit (inkl. Wege) ein.";
    QTest::newRow("btnCalcTargetDateTime")
        << "btnCalcTargetDateTime"
        << "Startzeitpunkt berechnen, damit der Buff zu einer bestimmten Zeit ausläuft.";
    QTest::newRow("lblTargetTime") << "lblTargetTime"
                                   << "Wenn Du den Buff jetzt startest, endet er zu siem Zeitpunkt";
    QTest::newRow("btnClose") << "btnClose"
                              << "Beendet das Programm und schließt das Fenster";
    QTest::newRow("btnCalc") << "btnCalc"
                             << "Startet die Berechnung";
    QTest::newRow("btnCalcTime") << "btnCalcTime"
                                 << "berechnet den Startpunkt um gwünschte Uhrzeit zu erreichen";
}

// The description must equal the long text exactly. The tool tip may be empty or a different text,
// but not the same long one.
void TestAccessibility::descriptionsAreTheLongHints()
{
    QFETCH(QString, control);
    QFETCH(QString, description);
    Program program;
    QVERIFY(program.start());
    QWidget *widget = ::control(control);
    QVERIFY(widget);
    QCOMPARE(accessible(widget)->text(QAccessible::Description), description);
    // The short part stays the tool tip.
    QVERIFY(widget->toolTip() != description || widget->toolTip().isEmpty());
}

void TestAccessibility::menus()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();

    // Reads a menu as assistive technology does, child by child in order. Separators become a
    // marker of their own, so the comparisons below check their number and place along with the
    // entries.
    auto entries = [](QWidget *menu) {
        QStringList names;
        QAccessibleInterface *iface = accessible(menu);
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface *child = iface->child(i);
            names.append(child->role() == QAccessible::Separator ? QStringLiteral("<separator>")
                                                                 : child->text(QAccessible::Name));
        }
        return names;
    };
    QCOMPARE(entries(ui->MainMenu1),
        (QStringList{ QStringLiteral("Datei"), QStringLiteral("Einstellungen"), QStringLiteral("Hilfe") }));
    QCOMPARE(entries(ui->Datei1), QStringList{ QStringLiteral("Beenden") });
    QCOMPARE(entries(ui->mnuSetup),
        (QStringList{ QStringLiteral("Farben"), QStringLiteral("<separator>"),
            QStringLiteral("Produktionszeiten übernehmen"), QStringLiteral("<separator>"),
            QStringLiteral("Plan zurücksetzen"), QStringLiteral("Produktionsplaner…") }));
    // Compared with the registered styles rather than a fixed list: a new style needs no change
    // here, but the menu must keep the order of registration.
    QCOMPARE(entries(ui->mnuFarben), styles::registeredStyleNames());
    QCOMPARE(entries(ui->mnuHilfe),
        (QStringList{ QStringLiteral("Anleitung"), QStringLiteral("Über Velmar Viridizoreriruzedi") }));
}

void TestAccessibility::separatorIsALine()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    // Both are needed: an entry with the text "-" is no separator, and a separator with a text
    // could still be read out or drawn as one.
    QVERIFY(ui->N1->isSeparator());
    QCOMPARE(ui->N1->text(), QString());

    QMenu *menu = ui->mnuSetup;
    // The menu has to be open for its picture, and opening it lays out its entries, whose places
    // are read below.
    menu->popup(testsupport::mainWindow()->mapToGlobal(QPoint(20, 20)));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    const QImage image = picture(menu);
    menu->hide();

    const QRect separator = menu->actionGeometry(ui->N1);
    const QRect entry = menu->actionGeometry(ui->mnuProdzeituebernahme);
    // Less than half an entry's height: beside an entry of 22 pixels a separator may have 10,
    // since 20 < 22, but not 11.
    QVERIFY2(separator.height() * 2 < entry.height(),
        qPrintable(QStringLiteral("%1 against %2").arg(separator.height()).arg(entry.height())));
    // Some row of the separator is one unbroken line across most of the menu's width, in a
    // colour of its own; a "-" would be a short dash.
    const QColor background = image.pixelColor(entry.left() + 1, entry.top() + 1);
    // The background was taken one pixel inside the corner of an ordinary entry, clear of its
    // text. Any other colour in the separator's rows counts as part of the line.
    bool line = false;
    for (int y = separator.top(); y <= separator.bottom() && !line; ++y) {
        // Both counters start again in each row, so that pieces lying in different rows do not add
        // up to a line.
        int run = 0;
        int longest = 0;
        for (int x = separator.left(); x <= separator.right(); ++x) {
            // A single background pixel ends the stretch; longest keeps the best one seen so far
            // in this row.
            run = image.pixelColor(x, y) != background ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        // At least 70 percent of the width, in whole numbers: a separator 200 pixels wide needs a
        // stretch of 140, since 1400 >= 1400.
        line = longest * 10 >= separator.width() * 7;
    }
    QVERIFY(line);
}

void TestAccessibility::resultOfPage1IsReadable()
{
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QPlainTextEdit *result = ui->mmoErg;
    // Read-only in place of disabled: a disabled box is announced as unavailable and cannot take
    // the focus, so its text could be neither read through nor copied.
    QVERIFY(result->isEnabled());
    QVERIFY(result->isReadOnly());
    // Tab never lands on it: the tab order of the page stays as it was.
    QVERIFY(!(result->focusPolicy() & Qt::TabFocus));

    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    ui->edtprodmin->setText(QStringLiteral("3"));
    // An empty list of boxes means that no message came up, so the input was accepted and the text
    // read next is a real result.
    QVERIFY(answering([&] { QTest::mouseClick(ui->btnCalc, Qt::LeftButton); }).isEmpty());
    const QString lines = result->toPlainText();
    QVERIFY(lines.startsWith(QStringLiteral("Es werden ")));

    QAccessibleInterface *iface = accessible(result);
    QVERIFY(!iface->state().disabled);
    QVERIFY(iface->state().readOnly);
    // The result must be reachable both ways: as the value of the control, and through the text
    // interface, by which a reader moves through characters and lines.
    QCOMPARE(iface->text(QAccessible::Value), lines);
    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), lines);

    // Typing changes nothing.
    result->setFocus(Qt::MouseFocusReason);
    // The keys go straight to the box, so an unchanged text is due to its being read-only and not
    // to keys that went elsewhere.
    QTest::keyClicks(result, QStringLiteral("abc"));
    QTest::keyClick(result, Qt::Key_Delete);
    QCOMPARE(result->toPlainText(), lines);
}

void TestAccessibility::resultOfPage1CanBeCopied_data()
{
    QTest::addColumn<bool>("contextMenu");
    QTest::newRow("Ctrl+C") << false;
    QTest::newRow("context menu Kopieren") << true;
}

void TestAccessibility::resultOfPage1CanBeCopied()
{
    QFETCH(bool, contextMenu);
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QPlainTextEdit *result = ui->mmoErg;
    testsupport::mainWindow()->activateWindow();
    // The focus check further down needs this, as QApplication::focusWidget is null while no
    // window of the program is active.
    QVERIFY(QTest::qWaitForWindowActive(testsupport::mainWindow()));
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Sägewerk")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    ui->edtprodmin->setText(QStringLiteral("3"));
    QVERIFY(answering([&] { QTest::mouseClick(ui->btnCalc, Qt::LeftButton); }).isEmpty());
    // Emptied so that a text left by an earlier row or another program cannot pass for the copied
    // one.
    QGuiApplication::clipboard()->clear();

    // A double click on the first word selects it, as in any text.
    const QRect first = result->cursorRect(QTextCursor(result->document()));
    // The cursor rectangle at the start of the document is where the first letter begins, in
    // viewport coordinates. Four pixels to the right lies on the first word, which is "Es" because
    // the result starts with "Es werden".
    const QPoint onWord(first.left() + 4, first.center().y());
    QTest::mouseDClick(result->viewport(), Qt::LeftButton, Qt::NoModifier, onWord);
    QCOMPARE(result->textCursor().selectedText(), QStringLiteral("Es"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(result));

    if (contextMenu) {
        const QPoint at = onWord;
        // Goes to the viewport, which receives the mouse events of a scrolling text box. The
        // position is given twice, relative to the viewport and on the screen.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, result->viewport()->mapToGlobal(at));
        QApplication::sendEvent(result->viewport(), &event);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *copy = nullptr;
        QStringList entries;
        for (QAction *action : menu->actions()) {
            entries.append(action->text());
            // The entry reads "&Kopieren", followed by its shortcut after a tab.
            if (action->text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&')) == QStringLiteral("Kopieren"))
                copy = action;
        }
        // On failure the message lists the entries that were found, which shows a missing
        // translation at once.
        QVERIFY2(copy, qPrintable(entries.join(QLatin1Char('|'))));
        QVERIFY(copy->isEnabled());
        copy->trigger();
        // Triggering the action from code leaves the menu open, and an open popup would keep
        // taking the input.
        menu->close();
    } else {
        QTest::keyClick(result, Qt::Key_C, Qt::ControlModifier);
    }
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Es"));
}

void TestAccessibility::resultOfPage1LooksAsBefore_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : styles::registeredStyleNames())
        QTest::newRow(qPrintable(style)) << style;
}

void TestAccessibility::resultOfPage1LooksAsBefore()
{
    // The box is drawn exactly as a disabled box with readable text would be.
    QFETCH(QString, style);
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    styles::activateStyle(style);
    // A fixed text with a nearly blank line in the middle, so that the pictures do not depend on a
    // calculation.
    ui->mmoErg->setPlainText(QStringLiteral("Es werden 720 Bretter produziert.\n \nDafür werden benötigt:"));
    const QImage readOnly = picture(ui->mmoErg);
    // Enabled or not is the one thing that changes between the two pictures, so any differing
    // pixel comes from how that state is drawn.
    ui->mmoErg->setEnabled(false);
    const QImage disabled = picture(ui->mmoErg);
    QCOMPARE(readOnly, disabled);
    // And its text stands out from its background.
    const QPalette p = ui->mmoErg->palette();
    // The box is disabled by now, so the Active colours are named outright; they are the ones a
    // user reads the enabled box in.
    QVERIFY(contrast(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Active, QPalette::Base)) >= 4.5);
}

void TestAccessibility::focusMark_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("control");
    const QStringList controls = {
        QStringLiteral("PageControl1"),
        QStringLiteral("cbxStaetten"),
        QStringLiteral("cbxStufe"),
        QStringLiteral("rgrpBuffItem0"),
        QStringLiteral("edtprodmin"),
        QStringLiteral("btnCalcTargetDateTime"),
        QStringLiteral("btnCalc"),
        QStringLiteral("edtZielmenge"),
        QStringLiteral("mmoErgebnis"),
        QStringLiteral("cbxKetteWare"),
        QStringLiteral("tvKette"),
        QStringLiteral("btnCalc2"),
        QStringLiteral("dtpTargetTime"),
        QStringLiteral("btnCloseDialog"),
    };
    for (const QString &style : styles::registeredStyleNames()) {
        // Every style is combined with all 14 controls, and the row name holds both, so a failure
        // tells which pair it was.
        for (const QString &control : controls)
            QTest::addRow("%s, %s", qPrintable(style), qPrintable(control)) << style << control;
    }
}

void TestAccessibility::focusMark()
{
    // The pixels of the mark differ from the same pixels without focus by at least 3:1, over
    // at least the area of a two-pixel line around the control.
    QFETCH(QString, style);
    QFETCH(QString, control);
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    styles::activateStyle(style);
    // Shown outright, since no buff has been picked here and a hidden widget cannot take the
    // focus.
    ui->btnCalcTargetDateTime->show();

    // The keyboard focus of a tab control sits on its tab bar, not on the tab control that the
    // name would find.
    QWidget *widget = control == QLatin1String("PageControl1") ? ui->PageControl1->tabBar() : ::control(control);
    QVERIFY(widget);
    QWidget *window = widget->window();
    // The control must be on screen to take the focus and be drawn. Dialog controls need their
    // dialog, those of pages 2 and 3 their page; page 1 has no branch because it is expected to be
    // in front after the start.
    if (window == testsupport::timeCalc())
        testsupport::timeCalc()->show();
    else if (ui->tbsMenge->isAncestorOf(widget))
        ui->PageControl1->setCurrentWidget(ui->tbsMenge);
    else if (ui->tbsKette->isAncestorOf(widget))
        ui->PageControl1->setCurrentWidget(ui->tbsKette);
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);

    widget->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), widget);
    const QImage focused = picture(window);
    widget->clearFocus();
    // If the focus had moved on to another control, the second picture would hold that control's
    // mark, and the difference would not be this one's alone.
    QVERIFY(!QApplication::focusWidget());
    const QImage unfocused = picture(window);
    if (window == testsupport::timeCalc())
        testsupport::timeCalc()->hide();

    Change change;
    int least = 0;
    if (auto *tabs = qobject_cast<QTabBar *>(widget)) {
        // Inside the current tab.
        const QRect tab = tabs->tabRect(tabs->currentIndex()).translated(tabs->mapTo(window, QPoint(0, 0)));
        // The tab's rectangle was moved from tab bar to window coordinates, because both pictures
        // show the whole window.
        change = compare(focused, unfocused, tab);
        least = twoPixelPerimeter(tab.size());
    } else {
        // Around the control; what the style itself changes inside it is not counted.
        const QRect rect(widget->mapTo(window, QPoint(0, 0)), widget->size());
        // Only a frame 4 pixels wide around the control is compared. For a button of 113 by 42
        // that is 121 * 50 - 113 * 42 = 1304 pixels, of which 620 must change strongly.
        change = compare(focused, unfocused, rect.adjusted(-4, -4, 4, 4), rect);
        least = twoPixelPerimeter(rect.size());
    }
    qInfo("%s: %d pixels at least 3:1 (median %.2f:1), %d needed", qPrintable(control), change.strong, change.median,
        least);
    // Two conditions together: enough strong pixels, and a median of 3:1, by which at least half
    // of the changed pixels are strong. A mark made up mostly of faint pixels fails the second
    // even when it covers the area.
    QVERIFY2(change.strong >= least, qPrintable(QStringLiteral("%1 of %2").arg(change.strong).arg(least)));
    QVERIFY(change.median >= 3.0);
}

void TestAccessibility::focusedAndDefaultButtonDiffer_data()
{
    QTest::addColumn<QString>("style");
    for (const QString &style : styles::registeredStyleNames())
        QTest::newRow(qPrintable(style)) << style;
}

void TestAccessibility::focusedAndDefaultButtonDiffer()
{
    // A dialog with a default button and the focus on another button, as message boxes with
    // several buttons have them: the two must not look alike.
    QFETCH(QString, style);
    Program program;
    QVERIFY(program.start());
    styles::activateStyle(style);
    // Declared after program and so destroyed before it, while its parent window still exists. The
    // two buttons belong to the dialog and go with it.
    QDialog dialog(testsupport::mainWindow());
    dialog.setFixedSize(398, 229);
    auto *byDefault = new QPushButton(QStringLiteral("Berechnen"), &dialog);
    auto *focused = new QPushButton(QStringLiteral("Schließen"), &dialog);
    // Both buttons have the same size, so their surroundings can be laid over each other. The gap
    // of 6 pixels (72 + 113 = 185, next button at 191) keeps the 4-pixel frame of one clear of the
    // other button.
    byDefault->setGeometry(72, 171, 113, 42);
    focused->setGeometry(191, 171, 113, 42);
    byDefault->setDefault(true);
    focused->setAutoDefault(false); // as the program's own buttons: the focus does not make it the default
    dialog.show();
    dialog.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&dialog));
    focused->setFocus(Qt::TabFocusReason);
    // Makes sure the two roles are still on different buttons; had the focus taken the default
    // with it, the pictures would show another case.
    QVERIFY(byDefault->isDefault());
    QVERIFY(!focused->isDefault());
    const QImage image = picture(&dialog);
    dialog.hide();

    // The same places around both buttons, side by side.
    const QRect around = QRect(QPoint(0, 0), focused->size()).adjusted(-4, -4, 4, 4);
    const QImage a = image.copy(around.translated(focused->pos()));
    const QImage b = image.copy(around.translated(byDefault->pos()));
    // Each copy starts 4 pixels left of and above its button, so the button lies at (4, 4) in it.
    // It is left out, as the captions differ anyway; only the frames are compared.
    const Change change = compare(a, b, a.rect(), QRect(QPoint(4, 4), focused->size()));
    qInfo("%d pixels at least 3:1 (median %.2f:1)", change.strong, change.median);
    QVERIFY(change.strong >= twoPixelPerimeter(focused->size()));
}

void TestAccessibility::dropDownListsReadable_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("box");
    const QStringList boxes = { QStringLiteral("cbxStaetten"), QStringLiteral("cbxStufe"), QStringLiteral("cbxBuff"),
        QStringLiteral("cbxWaren"), QStringLiteral("edtGebaeude"), QStringLiteral("cbxStufe2"),
        QStringLiteral("cbxKetteWare") };
    for (const QString &style : styles::registeredStyleNames()) {
        for (const QString &box : boxes)
            QTest::addRow("%s, %s", qPrintable(style), qPrintable(box)) << style << box;
    }
}

void TestAccessibility::dropDownListsReadable()
{
    // Every line of an open drop-down list, the picked one among them, reaches 4.5:1 between
    // its text and its background.
    QFETCH(QString, style);
    QFETCH(QString, box);
    Program program;
    QVERIFY(program.start());
    auto *ui = program.ui();
    QVERIFY(pick(ui->cbxStaetten, QStringLiteral("Bäckerei")));
    QVERIFY(pick(ui->cbxBuff, QStringLiteral("Zweifach")));
    QVERIFY(pick(ui->cbxWaren, QStringLiteral("Bretter"))); // two producers, five levels
    ui->PageControl1->setCurrentWidget(ui->tbsKette); // fills its list
    QVERIFY(pick(ui->cbxKetteWare, QStringLiteral("Brot")));

    auto *combo = testsupport::windowWithAllPages()->findChild<QComboBox *>(box);
    QVERIFY(combo);
    QVERIFY(combo->isEnabled());
    QVERIFY(combo->count() >= 2);
    // Page 3 is in front after the picks above, so the page that holds the tested box has to be
    // brought back before it can be opened.
    for (QWidget *page : { ui->tbsBuff, ui->tbsMenge, ui->tbsKette }) {
        if (page->isAncestorOf(combo))
            ui->PageControl1->setCurrentWidget(page);
    }
    testsupport::mainWindow()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(testsupport::mainWindow()));
    // Opened by the keyboard, as a user does; the picture is taken while it is open.
    const auto openList = [combo] {
        // Returns a null image when the list does not open or does not close again. The picture is
        // taken before Escape, which closes the list without changing the pick, and the wait at
        // the end lets the next call start from a closed list.
        combo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *list = combo->view();
        if (!QTest::qWaitFor([list] { return list->isVisible(); }))
            return QImage();
        const QImage image = picture(list->viewport());
        QTest::keyClick(list, Qt::Key_Escape);
        return QTest::qWaitFor([list] { return !list->isVisible(); }) ? image : QImage();
    };
    // Once in the style of the start, so that the list exists when the style changes.
    QVERIFY(!openList().isNull());
    styles::activateStyle(style);
    const QImage image = openList();
    QVERIFY(!image.isNull());
    QVERIFY(!combo->view()->isVisible());

    int lines = 0;
    bool pickedSeen = false;
    for (int row = 0; row < combo->count(); ++row) {
        // Addresses the entry through the box's own column and root, as the box does for its
        // texts.
        const QModelIndex index = combo->model()->index(row, combo->modelColumn(), combo->rootModelIndex());
        const QRect line = combo->view()->visualRect(index).intersected(image.rect());
        // The picture shows the visible part of the list only. Entries scrolled out of it have no
        // pixels and are passed over, not failed.
        if (line.isEmpty())
            continue;
        ++lines;
        pickedSeen = pickedSeen || row == combo->currentIndex();
        const double ratio = textContrast(image, line);
        qInfo("%s: %.2f:1%s", qPrintable(combo->itemText(row)), ratio, row == combo->currentIndex() ? " (picked)" : "");
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2:1").arg(combo->itemText(row)).arg(ratio, 0, 'f', 2)));
    }
    // Without these two checks the loop could pass with nothing measured, or without the picked
    // entry, whose highlight has colours of its own.
    QVERIFY(lines >= 2);
    QVERIFY(pickedSeen);
}

// Makes a main function that creates the QApplication and runs the slots; its arguments can name
// one test or row, as in names:cbxStufe. The generated file is included below because the class
// with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
