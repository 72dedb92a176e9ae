/*
 * Checks how the styles module changes the look of a running application and which pictures it
 * hands out. The look lives in application-wide state (style, palette, tool tip palette, style
 * sheet), so each test that depends on it first calls activateStyle and then reads the result back
 * from QApplication and QToolTip. initTestCase must run first: it sets up an artificial system
 * look and has the module capture it, and the later return to "Windows" is measured against that.
 * The picture tests load icons by name and judge their pixels through the small image helpers at
 * the top.
 */
#include "calc/failure.h"
#include "styles/focusmark.h"
#include "styles/styles.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleFactory>
#include <QToolTip>
#include <QWidget>
#include <QtTest>

#include <cmath>

namespace {

// The program's own styles: every one in the menu but "Windows", the system's look.
QStringList ownStyles()
{
    // The names come from the module itself, so a newly registered style joins the data-driven
    // tests below without a change here. removeAll compares exactly, letter case included.
    QStringList names = styles::registeredStyleNames();
    names.removeAll(QStringLiteral("Windows"));
    return names;
}

using styles::contrast;

// The first colour in which two palettes differ, or an empty text when they agree everywhere.
QString paletteDifference(const QPalette &actual, const QPalette &expected)
{
    // The meta enum turns a role number into its name, so that a failure reads as "WindowText" and
    // not as a bare number.
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled }) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            // NoRole has a number inside the range counted by NColorRoles but stands for no
            // colour, so it is passed over.
            if (role == QPalette::NoRole)
                continue;
            // Stops at the first difference. The whole colours are compared, but name() prints
            // them as #rrggbb without alpha, so two colours that differ in alpha alone show the
            // same text in the message.
            if (actual.color(group, role) != expected.color(group, role)) {
                return QStringLiteral("group %1, %2: %3 instead of %4")
                    .arg(group)
                    .arg(QLatin1String(roles.valueToKey(role)), actual.color(group, role).name(),
                        expected.color(group, role).name());
            }
        }
    }
    return QString();
}

// Tells a real drawing from an empty one: a single pixel with alpha above 0 is enough. An image of
// zero size gives false.
bool hasVisiblePixel(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).alpha() > 0)
                return true;
        }
    }
    return false;
}

// Mean lightness of the opaque strokes of a picture, weighted by their coverage.
double strokeLightness(const QImage &image)
{
    // Each pixel counts by its alpha, so soft edges weigh less and clear pixels nothing. One
    // opaque white pixel (255) and one half covered black pixel give about (1 * 255 + 0.5 * 0) /
    // 1.5 = 170.
    double sum = 0;
    double weight = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            sum += c.alphaF() * c.lightness();
            weight += c.alphaF();
        }
    }
    // With no coverage at all there is no mean; -1 lies outside the real range of 0 to 255 and
    // avoids a division by zero. It would still pass a "darker than" check, so callers look for
    // visible pixels first.
    return weight > 0 ? sum / weight : -1;
}

} // namespace

class TestStyles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this slot once, before the tests, which then run in the order they are
    // declared.
    void initTestCase();

    void namesInMenuOrder();
    void everyStyleHasItsOwnLook();
    // QtTest pairs the slots by name: the one ending in _data fills the table, then its partner
    // runs once for each row. Renaming one of them without the other breaks the pair.
    void ownStylesRunOnFusion_data();
    void ownStylesRunOnFusion();
    void darkAndLightStyles_data();
    void darkAndLightStyles();
    void openWindowsFollowTheSwitch();
    void namesIgnoreLetterCase_data();
    void namesIgnoreLetterCase();
    void unknownNameChangesNothing_data();
    void unknownNameChangesNothing();
    void windowsRestoresTheSystemLook();
    void contrastIsReadable_data();
    void contrastIsReadable();
    void iconSetReadsOnButtons_data();
    void iconSetReadsOnButtons();

    void pictures_data();
    void pictures();
    void unknownPictureIsNull();
    void crispAtEveryScale_data();
    void crispAtEveryScale();

private:
    // The look as it stood right after the capture in initTestCase; windowsRestoresTheSystemLook
    // compares against these three and nothing changes them afterwards.
    QString m_systemStyleName;
    QPalette m_systemPalette;
    QPalette m_systemToolTips;
};

void TestStyles::initTestCase()
{
    // Start from a system look that no style of ours could produce by chance: another Qt style
    // than Fusion and a palette of its own.
    const QStringList keys = QStyleFactory::keys();
    // Takes the first style that is not Fusion. Where Fusion is the sole key, the loop ends
    // without setting anything. The application takes ownership of the created style.
    for (const QString &key : keys) {
        if (key.compare(QLatin1String("Fusion"), Qt::CaseInsensitive) != 0) {
            QApplication::setStyle(QStyleFactory::create(key));
            break;
        }
    }
    // This constructor takes the button colour and the window colour and derives the remaining
    // roles from them.
    QPalette system(QColor(0xb0, 0xa0, 0x90), QColor(0xd0, 0xc8, 0xc0));
    system.setColor(QPalette::Highlight, QColor(0x80, 0x20, 0x60));
    // White selected text in every group: Windows' own palette would give the inactive group
    // black, on which this selection is not readable, and the system look would lighten it.
    system.setColor(QPalette::HighlightedText, Qt::white);
    // The palette has to be in place before captureSystemLook, or the capture would hold the
    // platform's own colours and not these.
    QApplication::setPalette(system);

    // Comes before the first activateStyle call, while the system look is still untouched. The
    // members are read straight afterwards, so they describe the same state as the capture.
    styles::captureSystemLook();
    m_systemStyleName = QApplication::style()->name();
    m_systemPalette = QApplication::palette();
    m_systemToolTips = QToolTip::palette();
}

void TestStyles::namesInMenuOrder()
{
    const QStringList expected = {
        QStringLiteral("Windows"),
        QStringLiteral("Metropolis UI Dark"),
        QStringLiteral("Iceberg Classico"),
        QStringLiteral("Aqua Light Slate"),
        QStringLiteral("Silver"),
        QStringLiteral("Carbon"),
        QStringLiteral("Metropolis UI Blue"),
        QStringLiteral("Light"),
        QStringLiteral("Emerald Light Slate"),
    };
    // Order counts as well as content: a style that is added, renamed or moved in the menu needs
    // the same change in this list.
    QCOMPARE(styles::registeredStyleNames(), expected);
}

void TestStyles::everyStyleHasItsOwnLook()
{
    // A name wired to the wrong file would show up as two styles looking the same.
    QHash<QString, QString> seen;
    // "Windows" takes part too, so the artificial system palette from initTestCase must also
    // differ from the program's own styles.
    for (const QString &name : styles::registeredStyleNames()) {
        styles::activateStyle(name);
        const QPalette p = QApplication::palette();
        // Three names of the form #rrggbb are joined into one key. Sharing one or two of the
        // colours is allowed; a clash needs window, button and highlight all equal.
        const QString key
            = p.color(QPalette::Window).name() + p.color(QPalette::Button).name() + p.color(QPalette::Highlight).name();
        QVERIFY2(!seen.contains(key), qPrintable(name + QLatin1String(" looks like ") + seen.value(key)));
        seen.insert(key, name);
    }
}

void TestStyles::ownStylesRunOnFusion_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : ownStyles())
        QTest::newRow(qPrintable(name)) << name;
}

void TestStyles::ownStylesRunOnFusion()
{
    QFETCH(QString, name);
    // Going back to the system look first means that Fusion has to come from the next call.
    // Otherwise the style left by the previous row would satisfy the check, even if activateStyle
    // set no style at all.
    styles::activateStyle(QStringLiteral("Windows"));
    styles::activateStyle(name);
    // Lower case on both sides, so the spelling of the style's name does not matter.
    QCOMPARE(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    // Tool tips carry a palette of their own and must switch with the rest.
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QApplication::palette().color(QPalette::ToolTipBase));
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipText), QApplication::palette().color(QPalette::ToolTipText));
}

void TestStyles::darkAndLightStyles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("dark");
    QTest::newRow("Carbon") << QStringLiteral("Carbon") << true;
    QTest::newRow("Metropolis UI Dark") << QStringLiteral("Metropolis UI Dark") << true;
    QTest::newRow("Light") << QStringLiteral("Light") << false;
    QTest::newRow("Silver") << QStringLiteral("Silver") << false;
}

void TestStyles::darkAndLightStyles()
{
    QFETCH(QString, name);
    QFETCH(bool, dark);
    styles::activateStyle(name);
    const QPalette p = QApplication::palette();
    const int window = p.color(QPalette::Window).lightness();
    const int text = p.color(QPalette::WindowText).lightness();
    // Lightness runs from 0 to 255. The thresholds leave a gap between 80 and 175 that counts as
    // neither dark nor light, so a mid-grey window fails in both branches.
    if (dark) {
        QVERIFY2(window < 80, qPrintable(QString::number(window)));
        QVERIFY2(text > 175, qPrintable(QString::number(text)));
    } else {
        QVERIFY2(window > 175, qPrintable(QString::number(window)));
        QVERIFY2(text < 80, qPrintable(QString::number(text)));
    }
}

void TestStyles::openWindowsFollowTheSwitch()
{
    // Begins with a light style, so that the later switch to Carbon must change the colours of
    // widgets that already exist.
    styles::activateStyle(QStringLiteral("Light"));
    QWidget window;
    auto *edit = new QLineEdit(&window);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Fehler"), QStringLiteral("Eingabe fehlt"));
    QWidget hiddenDialog; // made once and shown later, as dialogs often are
    window.show();
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    styles::activateStyle(QStringLiteral("Carbon"));
    const QPalette app = QApplication::palette();
    // Makes sure the application itself has turned dark. Without this, the comparisons below would
    // also hold if the switch had done nothing.
    QVERIFY(app.color(QPalette::Window).lightness() < 80);
    // The list type is spelled out because the four pointers have different types, from which the
    // compiler could not deduce a common one.
    for (const QWidget *widget : std::initializer_list<const QWidget *>{ &window, edit, &box, &hiddenDialog }) {
        QCOMPARE(widget->palette().color(QPalette::Window), app.color(QPalette::Window));
        QCOMPARE(widget->palette().color(QPalette::WindowText), app.color(QPalette::WindowText));
        QCOMPARE(widget->palette().color(QPalette::Base), app.color(QPalette::Base));
    }
}

void TestStyles::namesIgnoreLetterCase_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("name");
    QTest::newRow("mixed") << QStringLiteral("cArBoN") << QStringLiteral("Carbon");
    QTest::newRow("upper") << QStringLiteral("METROPOLIS UI BLUE") << QStringLiteral("Metropolis UI Blue");
    QTest::newRow("lower") << QStringLiteral("emerald light slate") << QStringLiteral("Emerald Light Slate");
}

void TestStyles::namesIgnoreLetterCase()
{
    QFETCH(QString, given);
    QFETCH(QString, name);
    // The exact spelling supplies the expected palette. The step back to "Windows" then removes
    // it, so a call that ignored the odd spelling would leave the system palette and be caught.
    styles::activateStyle(name);
    const QPalette expected = QApplication::palette();
    styles::activateStyle(QStringLiteral("Windows"));

    QVERIFY_THROWS_NO_EXCEPTION(styles::activateStyle(given));
    const QString difference = paletteDifference(QApplication::palette(), expected);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestStyles::unknownNameChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    // The rows rule out lenient matching: a name must fit as a whole, blanks are not trimmed and
    // an empty name does not stand for a default.
    QTest::newRow("other name") << QStringLiteral("Nebelgrau");
    QTest::newRow("part of a name") << QStringLiteral("Metropolis");
    QTest::newRow("trailing blank") << QStringLiteral("Carbon ");
    QTest::newRow("empty") << QString();
}

void TestStyles::unknownNameChangesNothing()
{
    QFETCH(QString, name);
    // Starts from one of the program's own styles, so a silent fall back to the system look would
    // show up as a change.
    styles::activateStyle(QStringLiteral("Iceberg Classico"));
    const QPalette before = QApplication::palette();
    const QString styleBefore = QApplication::style()->name();

    try {
        styles::activateStyle(name);
        // QFAIL records the failure and leaves the test function, so the checks after the catch
        // block are reached once a Failure has been thrown.
        QFAIL("no failure thrown");
    } catch (const Failure &failure) {
        // The name appears in the message just as it was given: "Carbon " with its blank yields
        // "Stil 'Carbon ' nicht gefunden".
        QCOMPARE(failure.text(), QStringLiteral("Stil '%1' nicht gefunden").arg(name));
    }
    QCOMPARE(QApplication::style()->name(), styleBefore);
    const QString difference = paletteDifference(QApplication::palette(), before);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestStyles::windowsRestoresTheSystemLook()
{
    styles::activateStyle(QStringLiteral("Carbon"));
    // Proves that the system look was really left; otherwise the restoring below would have
    // nothing to restore.
    QVERIFY(!paletteDifference(QApplication::palette(), m_systemPalette).isEmpty());

    // Lower case on purpose: the entry for the system look must ignore letter case like the
    // others.
    styles::activateStyle(QStringLiteral("windows"));
    QCOMPARE(QApplication::style()->name(), m_systemStyleName);
    // A style sheet left on the application would go on changing how widgets are painted, even
    // with the system's style and palette back in place.
    QCOMPARE(qApp->styleSheet(), QString());
    QString difference = paletteDifference(QApplication::palette(), m_systemPalette);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    difference = paletteDifference(QToolTip::palette(), m_systemToolTips);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestStyles::contrastIsReadable_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : ownStyles())
        QTest::newRow(qPrintable(name)) << name;
}

void TestStyles::contrastIsReadable()
{
    QFETCH(QString, name);
    styles::activateStyle(name);
    const QPalette p = QApplication::palette();

    struct Pair {
        QPalette::ColorRole text;
        QPalette::ColorRole background;
        const char *label;
    };
    // Text and background are both taken from the Active group. A ratio of exactly 4.5 still
    // passes; below that, the label and the measured ratio go into the failure message.
    const Pair normal[] = {
        { QPalette::WindowText, QPalette::Window, "WindowText/Window" },
        { QPalette::Text, QPalette::Base, "Text/Base" },
        { QPalette::ButtonText, QPalette::Button, "ButtonText/Button" },
        { QPalette::HighlightedText, QPalette::Highlight, "HighlightedText/Highlight" },
        { QPalette::ToolTipText, QPalette::ToolTipBase, "ToolTipText/ToolTipBase" },
    };
    for (const Pair &pair : normal) {
        const double ratio = contrast(p.color(QPalette::Active, pair.text), p.color(QPalette::Active, pair.background));
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(pair.label)).arg(ratio)));
    }

    // Disabled text may be fainter, so the floor is lower, but it is measured against the disabled
    // background and not the active one.
    const Pair disabled[] = {
        { QPalette::WindowText, QPalette::Window, "disabled WindowText/Window" },
        { QPalette::Text, QPalette::Base, "disabled Text/Base" },
        { QPalette::ButtonText, QPalette::Button, "disabled ButtonText/Button" },
        { QPalette::PlaceholderText, QPalette::Base, "PlaceholderText/Base" },
    };
    for (const Pair &pair : disabled) {
        const double ratio
            = contrast(p.color(QPalette::Disabled, pair.text), p.color(QPalette::Disabled, pair.background));
        QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(pair.label)).arg(ratio)));
    }
}

void TestStyles::iconSetReadsOnButtons_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : ownStyles()) {
        // A style without an icon set gets no row, so the test itself can treat a set that is not
        // Light as the dark one.
        if (styles::iconSetFor(name))
            QTest::newRow(qPrintable(name)) << name;
    }
}

void TestStyles::iconSetReadsOnButtons()
{
    // The icons sit on buttons: the set chosen for a style must stand out from its buttons.
    QFETCH(QString, name);
    styles::activateStyle(name);
    // The stroke colour is a fixed stand for the set and is not read from its pictures. The
    // pictures test covers that side: white has lightness 255 and 0x26 has 38, well within its
    // limits of 170 and 90.
    const QColor stroke
        = styles::iconSetFor(name) == styles::IconSet::Light ? QColor(Qt::white) : QColor(0x26, 0x26, 0x26);
    const double ratio = contrast(stroke, QApplication::palette().color(QPalette::Button));
    QVERIFY2(ratio >= 3.0, qPrintable(QString::number(ratio)));
}

void TestStyles::pictures_data()
{
    // stroke: 1 light, 0 dark, -1 fixed pictures meant for any background
    QTest::addColumn<QString>("name");
    // The expected stroke is written out for each row because the names do not follow one pattern:
    // "calculator" and "clock" are light pictures without a _white ending.
    QTest::addColumn<int>("stroke");
    QTest::newRow("calculator") << QStringLiteral("calculator") << 1;
    QTest::newRow("emergency-exit_white") << QStringLiteral("emergency-exit_white") << 1;
    QTest::newRow("delete_white") << QStringLiteral("delete_white") << 1;
    QTest::newRow("time_arrow_white") << QStringLiteral("time_arrow_white") << 1;
    QTest::newRow("clock") << QStringLiteral("clock") << 1;
    QTest::newRow("calculator_black") << QStringLiteral("calculator_black") << 0;
    QTest::newRow("emergency-exit_black") << QStringLiteral("emergency-exit_black") << 0;
    QTest::newRow("delete_black") << QStringLiteral("delete_black") << 0;
    QTest::newRow("time_arrow_black") << QStringLiteral("time_arrow_black") << 0;
    QTest::newRow("clock_black") << QStringLiteral("clock_black") << 0;
    QTest::newRow("calc_fixed") << QStringLiteral("calc_fixed") << -1;
    QTest::newRow("exit_fixed") << QStringLiteral("exit_fixed") << -1;
    QTest::newRow("copy_fixed") << QStringLiteral("copy_fixed") << -1;
}

void TestStyles::pictures()
{
    QFETCH(QString, name);
    QFETCH(int, stroke);
    const QIcon icon = styles::icon(name);
    QVERIFY(!icon.isNull());
    for (int size : { 16, 32 }) {
        const QPixmap pixmap = icon.pixmap(size, size);
        QVERIFY(!pixmap.isNull());
        // Brings the pixels into one plain ARGB layout, whatever format the pixmap uses, before
        // both helpers read them.
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        // Has to come before the lightness checks: an empty picture has lightness -1 and would
        // otherwise pass as a dark one.
        QVERIFY2(hasVisiblePixel(image), qPrintable(QString::number(size)));
        const double lightness = strokeLightness(image);
        // Pictures marked -1 match neither branch; for them it is enough that something is
        // visible.
        if (stroke == 1)
            QVERIFY2(lightness > 170, qPrintable(QString::number(lightness)));
        else if (stroke == 0)
            QVERIFY2(lightness < 90, qPrintable(QString::number(lightness)));
    }
}

void TestStyles::unknownPictureIsNull()
{
    // An unknown name yields a null icon and no exception, unlike activateStyle, which throws a
    // Failure for an unknown style.
    QVERIFY(styles::icon(QStringLiteral("no_such_picture")).isNull());
}

void TestStyles::crispAtEveryScale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    // The buttons show their pictures at 16 (the clock) and 32 px, title bars and task bars
    // the program's icon at the same two sizes.
    for (const char *name : { "calculator", "emergency-exit_white", "delete_white", "time_arrow_white", "clock",
             "calculator_black", "emergency-exit_black", "delete_black", "time_arrow_black", "clock_black",
             "calc_fixed", "exit_fixed", "copy_fixed", "velmarrozedide" }) {
        // Fourteen names at two sizes make 28 rows, tagged for example "clock 16 px".
        for (int size : { 16, 32 })
            QTest::addRow("%s %d px", name, size) << QString::fromLatin1(name) << size;
    }
}

// At 100, 125, 150 and 200 % every picture is a drawing of exactly the pixels asked for, not
// a smaller one scaled up.
void TestStyles::crispAtEveryScale()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    const QIcon icon = styles::icon(name);
    const QList<QSize> drawn = icon.availableSizes();
    for (qreal scale : { 1.0, 1.25, 1.5, 2.0 }) {
        // Size 16 needs drawings of 16, 20, 24 and 32 pixels, size 32 needs 32, 40, 48 and 64. A
        // picture must therefore offer seven different sizes in all.
        const int pixels = qRound(size * scale);
        // The icon's own list is asked because the size of a pixmap proves little: it could also
        // be reached by scaling another drawing.
        QVERIFY2(drawn.contains(QSize(pixels, pixels)), qPrintable(QStringLiteral("%1 px").arg(pixels)));
        const QPixmap pixmap = icon.pixmap(QSize(size, size), scale);
        // A pixmap reports its size in device pixels, so 16 at a scale of 1.5 must give 24 x 24
        // and not 16 x 16.
        QCOMPARE(pixmap.size(), QSize(pixels, pixels));
        QVERIFY(hasVisiblePixel(pixmap.toImage()));
    }
}

// Creates the QApplication that styles, palettes and pixmaps need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file.
QTEST_MAIN(TestStyles)
#include "tst_styles.moc"
