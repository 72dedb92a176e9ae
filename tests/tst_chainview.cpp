// The chain's picture in its view, driven as a player does: small chains (a line, a fork, the
// loop Proviant, Brot, Wasser, two targets sharing goods) each laid out with a box per good and
// no box over another, the layout kept when only figures change, a click and the keys picking
// boxes, zooming, a newer picture superseding one still laid out, a chain too large for a
// picture, saving as PNG and PDF, and readable texts in every style.

#include "forms/chainview.h"
#include "styles/focusmark.h"
#include "styles/styles.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <memory>

using graph::BoxKind;

namespace {

// Every box gets the same two lines, and a description made from its good's name, which the
// tooltip and screen reader tests look for. The names are read as UTF-8.
ChainPictureBox box(const char *good, BoxKind kind = BoxKind::Produced, bool marked = false)
{
    const QString name = QString::fromUtf8(good);
    return { name, { QStringLiteral("Werkstatt × 2"), QStringLiteral("Stufe 3") }, kind, marked,
        QStringLiteral("%1, hergestellt in Werkstatt × 2").arg(name) };
}

// The default label "12" matters: sameLayoutAfterNewFigures() replaces it by "13" and then expects
// no "12" to be left in the scene.
ChainPictureArrow arrow(const char *from, const char *to, const char *label = "12", bool marked = false)
{
    return { QString::fromUtf8(from), QString::fromUtf8(to), QString::fromUtf8(label), marked };
}

// The first box is a raw material and the last arrow ends at a target. everyGoodABox() relies on
// this order in all four small pictures when it compares left and right.
ChainPicture line()
{
    return { { box("Erz", BoxKind::Raw), box("Eisen"), box("Werkzeug", BoxKind::Target) },
        { arrow("Erz", "Eisen"), arrow("Eisen", "Werkzeug") }, QStringLiteral("Werkzeug aus Eisen aus Erz.") };
}

// Eisen reaches Werkzeug both directly and by way of Nagel. The order of the boxes counts, as
// clickSelects() takes the description of Nagel from index 2.
ChainPicture branching()
{
    return { { box("Erz", BoxKind::Raw), box("Eisen", BoxKind::Produced, true), box("Nagel"),
                 box("Holz", BoxKind::Stock), box("Werkzeug", BoxKind::Target, true) },
        { arrow("Erz", "Eisen"), arrow("Eisen", "Nagel"), arrow("Eisen", "Werkzeug", "4", true),
            arrow("Nagel", "Werkzeug"), arrow("Holz", "Werkzeug", "1") },
        QStringLiteral("Werkzeug aus Eisen, Nägeln und Holz.") };
}

// Proviant feeds Brot, Brot feeds Wasser and Wasser feeds Proviant, so no arrangement can have all
// arrows running from left to right.
ChainPicture loop()
{
    return { { box("Getreide", BoxKind::Raw), box("Proviant"), box("Brot"), box("Wasser"),
                 box("Werkzeug", BoxKind::Target) },
        { arrow("Getreide", "Brot"), arrow("Proviant", "Brot"), arrow("Brot", "Wasser"), arrow("Wasser", "Proviant"),
            arrow("Proviant", "Werkzeug") },
        QStringLiteral("Proviant, Brot und Wasser bilden eine Schleife.") };
}

// Kohle goes into Eisen and Malz, and Eisen into both targets, so the two chains cannot be laid
// out apart from each other.
ChainPicture twoTargets()
{
    return { { box("Holz", BoxKind::Raw), box("Erz", BoxKind::Raw), box("Getreide", BoxKind::Raw), box("Kohle"),
                 box("Eisen"), box("Malz"), box("Werkzeug", BoxKind::Target), box("Bier", BoxKind::Target) },
        { arrow("Holz", "Kohle"), arrow("Kohle", "Eisen"), arrow("Erz", "Eisen"), arrow("Eisen", "Werkzeug"),
            arrow("Kohle", "Malz"), arrow("Getreide", "Malz"), arrow("Malz", "Bier"), arrow("Eisen", "Bier") },
        QStringLiteral("Werkzeug und Bier teilen Kohle und Eisen.") };
}

// A chain of the given number of goods, each made from the next.
ChainPicture longChain(int goods)
{
    ChainPicture picture;
    for (int i = 0; i < goods; ++i) {
        const QString good = QStringLiteral("Gut %1").arg(i);
        picture.boxes.append({ good, {}, i == 0 ? BoxKind::Target : BoxKind::Produced, false, good });
        // The last good has no supplier, so n goods have n - 1 arrows: for 3 these are Gut 2 to
        // Gut 1 and Gut 1 to Gut 0. An arrow from a good without a box would make the layout fail,
        // see failedShowsReason().
        if (i + 1 < goods)
            picture.arrows.append({ QStringLiteral("Gut %1").arg(i + 1), good, QStringLiteral("1"), false });
    }
    return picture;
}

// Boxes that merely touch do not count as overlapping: the common area must exceed 0.01 in both
// directions, which also absorbs rounding. Rectangles apart from each other have an empty
// intersection and give false.
bool overlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > 0.01 && common.height() > 0.01;
}

// What a text item stands on: the filled item it lies in (its box or its label's patch), else
// the scene's background.
QColor groundOf(const QGraphicsSimpleTextItem *text, const QGraphicsScene &scene)
{
    // The search starts at the parent and the nearest filled item wins. Items that are only
    // outlined have no brush and are passed over, since the ground shows through them.
    for (QGraphicsItem *item = text->parentItem(); item; item = item->parentItem()) {
        if (auto *shape = dynamic_cast<QAbstractGraphicsShapeItem *>(item);
            shape && shape->brush().style() != Qt::NoBrush)
            return shape->brush().color();
    }
    return scene.backgroundBrush().color();
}

} // namespace

// Needed to carry these types through addColumn() and QFETCH. The macro has to stand outside any
// namespace and before the first use.
Q_DECLARE_METATYPE(ChainPicture)
Q_DECLARE_METATYPE(TChainView::Look)

class TestChainView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // init() and cleanup() run around every test function, and with data around every row, so each
    // starts with a fresh view and no picture.
    void init();
    void cleanup();

    void everyGoodABox_data();
    void everyGoodABox();
    // Borrows the four pictures. Both tests must therefore fetch the same column.
    void sameLayoutAfterNewFigures_data() { everyGoodABox_data(); }
    void sameLayoutAfterNewFigures();
    void newGoodLaysOutAgain();
    void longerTextLaysOutAgain();
    void emptyPicture();
    void accessibleName();

    void clickSelects();
    void clickAnywhereOnABoxSelectsIt_data();
    void clickAnywhereOnABoxSelectsIt();
    void tabSelectsTheFirstBox();
    void selectGoodWithoutSignal();
    void keysWalk_data();
    void keysWalk();
    void keyStepTellsScreenReader();

    void zoomKeys_data();
    void zoomKeys();
    void zoomLimits();
    void wheelZoomsUnderMouse();
    void fitToView();
    void fittedStaysFittedWhenResized();
    void fitsAPictureBeyondTheLeastZoom();
    void zoomKeptAfterRelayout();

    void newerPictureSupersedes();
    void cancelKeepsOldPicture();
    void destroyedWhileLayingOut();
    void tooLarge();
    void failedShowsReason();

    void savePicture_data();
    void savePicture();
    void saveFailsWithReason_data();
    void saveFailsWithReason();

    void textsReadable_data();
    void textsReadable();
    void followsStyleChange();

private:
    // Shows picture and waits until it is laid out.
    bool show(const ChainPicture &picture);

    // Null between cleanup() and the next init().
    std::unique_ptr<TChainView> m_view;
};

void TestChainView::initTestCase()
{
    // Runs once, before the first init() and thus before any style has been activated.
    styles::captureSystemLook();
}

void TestChainView::init()
{
    // The style belongs to the application and outlives the view, so a test that switches it would
    // otherwise pass its style on to the next one.
    styles::activateStyle(QStringLiteral("Windows"));
    m_view = std::make_unique<TChainView>();
    m_view->resize(800, 600);
    m_view->show();
    // Focus, clicks and the isVisible() checks need a window that is really on the screen, so no
    // test starts before that.
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
}

void TestChainView::cleanup()
{
    m_view.reset();
}

bool TestChainView::show(const ChainPicture &picture)
{
    // Made before setPicture(), so that no signal can slip by. As wait() counts only what arrives
    // while it runs, the signal has to come through the event loop and not from within
    // setPicture().
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    m_view->setPicture(picture);
    // layoutDone also comes after a failure, a cancelled layout or an empty picture. Only a
    // picture together with an empty state text means success.
    return done.wait(20000) && m_view->hasPicture() && m_view->stateText().isEmpty();
}

void TestChainView::everyGoodABox_data()
{
    QTest::addColumn<ChainPicture>("picture");
    QTest::newRow("Linie") << line();
    QTest::newRow("Gabel") << branching();
    QTest::newRow("Schleife Proviant, Brot, Wasser") << loop();
    QTest::newRow("zwei Ziele teilen Güter") << twoTargets();
}

void TestChainView::everyGoodABox()
{
    QFETCH(ChainPicture, picture);
    QVERIFY(show(picture));
    QCOMPARE(m_view->picture(), picture);
    // Each rectangle is compared with those before it, so every pair is checked once: 10 pairs for
    // the 5 boxes of the fork.
    QList<QRectF> rects;
    for (const ChainPictureBox &box : std::as_const(picture.boxes)) {
        const QRectF rect = m_view->boxRect(box.good);
        QVERIFY2(!rect.isEmpty(), qPrintable(box.good));
        QVERIFY(m_view->sceneRect().contains(rect));
        for (const QRectF &other : std::as_const(rects))
            QVERIFY2(!overlap(rect, other), qPrintable(box.good));
        rects.append(rect);
    }
    // A good without a box has an empty rectangle. Later tests use this to tell that a box is
    // gone.
    QVERIFY(m_view->boxRect(QStringLiteral("Gold")).isEmpty());
    // Raw materials left of what is made from them, targets right of what they are made of.
    QVERIFY(m_view->boxRect(picture.boxes.first().good).center().x()
        < m_view->boxRect(picture.arrows.last().to).center().x());
}

void TestChainView::sameLayoutAfterNewFigures()
{
    QFETCH(ChainPicture, picture);
    QVERIFY(show(picture));
    QHash<QString, QRectF> before;
    for (const ChainPictureBox &box : std::as_const(picture.boxes))
        before.insert(box.good, m_view->boxRect(box.good));

    // Other figures, as a new quantity gives them; the goods and arrows are the same, in
    // another order.
    ChainPicture changed = picture;
    // The new lines are as long as the old ones and so still fit their places.
    // longerTextLaysOutAgain() covers the other case.
    for (ChainPictureBox &box : changed.boxes)
        box.lines = { QStringLiteral("Werkstatt × 3"), QStringLiteral("Stufe 2") };
    for (ChainPictureArrow &arrow : changed.arrows)
        arrow.label = QStringLiteral("13");
    // With both lists reversed, the places can only be found again by the names of the goods, not
    // by their positions in the lists.
    std::reverse(changed.boxes.begin(), changed.boxes.end());
    std::reverse(changed.arrows.begin(), changed.arrows.end());
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    m_view->setPicture(changed);
    // Nothing to lay out: the texts go into their places at once.
    QVERIFY(!m_view->isLayingOut());
    QCOMPARE(m_view->stateText(), QString());
    // layoutDone is sent even when nothing had to be laid out, and only after setPicture() has
    // returned, so a caller can wait for it in every case.
    QVERIFY(done.wait());
    QCOMPARE(m_view->picture(), changed);
    for (auto place = before.cbegin(); place != before.cend(); ++place)
        QCOMPARE(m_view->boxRect(place.key()), place.value());
    // The new texts are drawn.
    QStringList texts;
    for (QGraphicsItem *item : m_view->scene()->items()) {
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            texts.append(text->text());
    }
    QVERIFY(texts.contains(QStringLiteral("Werkstatt × 3")));
    QVERIFY(texts.contains(QStringLiteral("13")));
    // An old label still in the scene would show that new texts were put on top of the old ones
    // instead of replacing them.
    QVERIFY(!texts.contains(QStringLiteral("12")));
}

void TestChainView::newGoodLaysOutAgain()
{
    QVERIFY(show(line()));
    ChainPicture more = line();
    more.boxes.append(box("Kohle", BoxKind::Raw));
    more.arrows.append(arrow("Kohle", "Eisen"));
    // Made after show(), so the layoutDone of the first picture is not taken for that of the
    // second.
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    m_view->setPicture(more);
    // Checked before the event loop runs again, while the layout is still under way.
    QVERIFY(m_view->isLayingOut());
    QCOMPARE(m_view->stateText(), QStringLiteral("Bild wird angeordnet…"));
    QVERIFY(done.wait(20000));
    QVERIFY(!m_view->isLayingOut());
    QVERIFY(!m_view->boxRect(QStringLiteral("Kohle")).isEmpty());
}

void TestChainView::longerTextLaysOutAgain()
{
    QVERIFY(show(line()));
    const qreal width = m_view->boxRect(QStringLiteral("Eisen")).width();
    ChainPicture longer = line();
    // Index 1 is Eisen, whose width was taken above, and arrow 0 leads to it. The goods and arrows
    // stay the same, so only the length of the texts can cause the new layout.
    longer.boxes[1].lines.append(QStringLiteral("Buff 2× bis Montag, 14:00 Uhr, danach ohne"));
    longer.arrows[0].label = QStringLiteral("1.234.567.890 /h");
    m_view->setPicture(longer);
    // The texts no longer fit the places they had.
    QVERIFY(m_view->isLayingOut());
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    QVERIFY(done.wait(20000));
    QVERIFY(m_view->boxRect(QStringLiteral("Eisen")).width() > width);
}

void TestChainView::emptyPicture()
{
    QVERIFY(show(line()));
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    m_view->setPicture({});
    // show() cannot be used here, as it asks for a picture. An empty one ends its layout normally,
    // with neither a picture nor a message.
    QVERIFY(done.wait());
    QVERIFY(!m_view->hasPicture());
    QCOMPARE(m_view->stateText(), QString());
    QVERIFY(m_view->boxRect(QStringLiteral("Erz")).isEmpty());
    QVERIFY(m_view->scene()->items().isEmpty());

    QVERIFY(show(line()));
    // clear() takes effect at once, so nothing is waited for.
    m_view->clear();
    QVERIFY(!m_view->hasPicture());
    QCOMPARE(m_view->picture(), ChainPicture());
}

void TestChainView::accessibleName()
{
    // The name is there before any picture is. The description changes with the picture and adds a
    // hint on the arrow keys.
    QCOMPARE(m_view->accessibleName(), QStringLiteral("Bild der Produktionskette"));
    QVERIFY(show(branching()));
    QVERIFY(m_view->accessibleDescription().contains(branching().description));
    QVERIFY(m_view->accessibleDescription().contains(QStringLiteral("Pfeiltaste")));
    QCOMPARE(m_view->focusPolicy(), Qt::StrongFocus);
}

void TestChainView::clickSelects()
{
    QVERIFY(show(branching()));
    QSignalSpy selected(m_view.get(), &TChainView::goodSelected);
    const QRectF rect = m_view->boxRect(QStringLiteral("Nagel"));
    // Mouse events of a graphics view arrive at its viewport, and mapFromScene() gives positions
    // in the viewport's coordinates.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, m_view->mapFromScene(rect.center()));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().toString(), QStringLiteral("Nagel"));
    QCOMPARE(m_view->selectedGood(), QStringLiteral("Nagel"));
    QVERIFY(m_view->hasFocus());
    // Its tooltip says what the box stands for.
    const QGraphicsItem *item = m_view->itemAt(m_view->mapFromScene(rect.center()));
    QVERIFY(item);
    // itemAt() may find a text inside the box. The tooltip is on the box itself, hence the climb
    // to the top-level item.
    QCOMPARE(item->topLevelItem()->toolTip(), branching().boxes.at(2).description);

    // On the background nothing is picked.
    const QPointF outside = m_view->sceneRect().topLeft() + QPointF(2, 2);
    // A click beside the boxes neither signals nor takes the choice away, so the count stays at 1.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, m_view->mapFromScene(outside));
    QCOMPARE(selected.count(), 1);
    QCOMPARE(m_view->selectedGood(), QStringLiteral("Nagel"));
}

void TestChainView::clickAnywhereOnABoxSelectsIt_data()
{
    QTest::addColumn<ChainPicture>("picture");
    QTest::newRow("Schleife") << loop();
    QTest::newRow("zwei Ziele") << twoTargets();
    QTest::newRow("verzweigt") << branching();
}

void TestChainView::clickAnywhereOnABoxSelectsIt()
{
    // The arrows are drawn above the boxes, and the curve of an arrow back round a loop
    // encloses boxes: a click anywhere on a box still finds it.
    QFETCH(ChainPicture, picture);
    QVERIFY(show(picture));
    for (const ChainPictureBox &box : std::as_const(picture.boxes)) {
        // The inset of 4 keeps the outermost points on the box even after mapFromScene() has
        // rounded them to whole pixels.
        const QRectF rect = m_view->boxRect(box.good).adjusted(4, 4, -4, -4);
        // Fifteen points per box, five across and three down: in a box 100 wide they lie 0, 23,
        // 46, 69 and 92 from the inset left edge.
        for (int x = 0; x <= 4; ++x) {
            for (int y = 0; y <= 2; ++y) {
                const QPointF at(rect.left() + rect.width() * x / 4, rect.top() + rect.height() * y / 2);
                // Without clearing the choice, a click that finds nothing would pass on the box
                // picked at the point before.
                m_view->selectGood(QString());
                QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, m_view->mapFromScene(at));
                QVERIFY2(m_view->selectedGood() == box.good,
                    qPrintable(
                        QStringLiteral("%1 at %2,%3: %4").arg(box.good).arg(x).arg(y).arg(m_view->selectedGood())));
            }
        }
    }
}

void TestChainView::tabSelectsTheFirstBox()
{
    QVERIFY(show(line()));
    QSignalSpy selected(m_view.get(), &TChainView::goodSelected);
    // The shown window may have given the view the focus already. Only a view without focus gets a
    // focus event from setFocus().
    m_view->clearFocus();
    QVERIFY(m_view->selectedGood().isEmpty());
    m_view->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(m_view->selectedGood(), QStringLiteral("Erz"));
    // Picking the first box by Tab counts as the player's choice and is signalled, unlike
    // selectGood().
    QCOMPARE(selected.count(), 1);
    // Back again, the choice stays.
    m_view->selectGood(QStringLiteral("Eisen"));
    m_view->clearFocus();
    m_view->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(m_view->selectedGood(), QStringLiteral("Eisen"));
}

void TestChainView::selectGoodWithoutSignal()
{
    QVERIFY(show(twoTargets()));
    QSignalSpy selected(m_view.get(), &TChainView::goodSelected);
    // Enlarged this far the picture no longer fits the view, so the box has to be scrolled to.
    for (int i = 0; i < 10; ++i)
        m_view->zoomIn();
    m_view->selectGood(QStringLiteral("Bier"));
    QCOMPARE(m_view->selectedGood(), QStringLiteral("Bier"));
    // The signal is for the player's choices only. A caller that sets the choice itself does not
    // hear it back.
    QVERIFY(selected.isEmpty());
    // Scrolled into sight.
    const QRectF seen = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    QVERIFY(seen.contains(m_view->boxRect(QStringLiteral("Bier"))));

    // A good that is not in the picture clears the choice instead of keeping the old one.
    m_view->selectGood(QStringLiteral("Gold"));
    QCOMPARE(m_view->selectedGood(), QString());
    QVERIFY(selected.isEmpty());
}

void TestChainView::keysWalk_data()
{
    QTest::addColumn<ChainPicture>("picture");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");

    QTest::newRow("Pos1") << line() << QString() << int(Qt::Key_Home) << QStringLiteral("Erz");
    QTest::newRow("Ende") << line() << QStringLiteral("Erz") << int(Qt::Key_End) << QStringLiteral("Werkzeug");
    // With nothing chosen an arrow key starts at the first box, as Pos1 does, rather than doing
    // nothing.
    QTest::newRow("ohne Auswahl zum ersten") << line() << QString() << int(Qt::Key_Right) << QStringLiteral("Erz");
    QTest::newRow("rechts zum Verbraucher")
        << line() << QStringLiteral("Erz") << int(Qt::Key_Right) << QStringLiteral("Eisen");
    QTest::newRow("links zum Lieferanten")
        << line() << QStringLiteral("Werkzeug") << int(Qt::Key_Left) << QStringLiteral("Eisen");
    // Werkzeug has no consumer, so there is nowhere to go and the choice is kept.
    QTest::newRow("rechts am Ende bleibt")
        << line() << QStringLiteral("Werkzeug") << int(Qt::Key_Right) << QStringLiteral("Werkzeug");
    // Right follows the arrow to the consumer even where that arrow runs back round the loop.
    // Wasser has only one consumer, so the goal is clear.
    QTest::newRow("Schleife rechts zurück zum Proviant")
        << loop() << QStringLiteral("Wasser") << int(Qt::Key_Right) << QStringLiteral("Proviant");
    QTest::newRow("Schleife links vom Proviant zum Wasser")
        << loop() << QStringLiteral("Proviant") << int(Qt::Key_Left) << QStringLiteral("Wasser");
}

void TestChainView::keysWalk()
{
    QFETCH(ChainPicture, picture);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QVERIFY(show(picture));
    m_view->setFocus();
    // An empty name leaves nothing chosen. selectGood() sends no signal, and the spy is made after
    // it, so only the key press is counted.
    m_view->selectGood(from);
    QSignalSpy selected(m_view.get(), &TChainView::goodSelected);
    QTest::keyClick(m_view.get(), Qt::Key(key));
    QCOMPARE(m_view->selectedGood(), to);
    // The rows that stay where they are check only the choice, not whether a signal was sent.
    if (to != from) {
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.first().first().toString(), to);
    }
}

void TestChainView::keyStepTellsScreenReader()
{
    QVERIFY(show(branching()));
    m_view->setFocus();
    // What the accessibility layer gives a screen reader.
    const auto spoken
        = [this] { return QAccessible::queryAccessibleInterface(m_view.get())->text(QAccessible::Description); };
    QTest::keyClick(m_view.get(), Qt::Key_Home);
    const QString first = m_view->selectedGood();
    // The chosen box is spoken first and the picture's own description, checked at the end,
    // follows it.
    QVERIFY(spoken().startsWith(QStringLiteral("%1, hergestellt in").arg(first)));

    // Up and down walk the boxes of one column: the raw material and the stock on the first.
    QVERIFY(first == QStringLiteral("Erz") || first == QStringLiteral("Holz"));
    // Which of the two lies on top is up to the layout, so the test asks for the positions and
    // picks the key to match.
    const QString other = first == QStringLiteral("Erz") ? QStringLiteral("Holz") : QStringLiteral("Erz");
    const bool otherBelow = m_view->boxRect(other).center().y() > m_view->boxRect(first).center().y();
    QTest::keyClick(m_view.get(), otherBelow ? Qt::Key_Down : Qt::Key_Up);
    QCOMPARE(m_view->selectedGood(), other);
    QVERIFY(spoken().startsWith(QStringLiteral("%1, hergestellt in").arg(other)));
    QVERIFY(spoken().contains(branching().description));
}

void TestChainView::zoomKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("larger");
    QTest::newRow("Strg+Plus") << int(Qt::Key_Plus) << int(Qt::ControlModifier) << true;
    // On keyboards where plus shares its key with the equals sign, Ctrl and that key without Shift
    // arrive as Key_Equal.
    QTest::newRow("Strg+=") << int(Qt::Key_Equal) << int(Qt::ControlModifier) << true;
    // Keys of the number pad carry KeypadModifier as well, so a comparison with ControlModifier
    // alone would miss them.
    QTest::newRow("Strg+Plus des Ziffernblocks")
        << int(Qt::Key_Plus) << int(Qt::ControlModifier | Qt::KeypadModifier) << true;
    QTest::newRow("Strg+Minus") << int(Qt::Key_Minus) << int(Qt::ControlModifier) << false;
    QTest::newRow("Strg+Minus des Ziffernblocks")
        << int(Qt::Key_Minus) << int(Qt::ControlModifier | Qt::KeypadModifier) << false;
}

void TestChainView::zoomKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, larger);
    QVERIFY(show(twoTargets()));
    const qreal before = m_view->zoom();
    QTest::keyClick(m_view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(larger ? m_view->zoom() > before : m_view->zoom() < before);
    // m11 is the horizontal scale: zoom() has to report what the view really applies.
    QCOMPARE(m_view->transform().m11(), m_view->zoom());
}

void TestChainView::zoomLimits()
{
    QVERIFY(show(line()));
    // From 0.1 to 4.0 is a factor of 40, which 40 steps cover if each changes the zoom by at least
    // about 10 %. The exact ends also show that the last step is cut to the limit and not left
    // out.
    for (int i = 0; i < 40; ++i)
        m_view->zoomIn();
    QCOMPARE(m_view->zoom(), 4.0);
    for (int i = 0; i < 40; ++i)
        m_view->zoomOut();
    QCOMPARE(m_view->zoom(), 0.1);
}

void TestChainView::wheelZoomsUnderMouse()
{
    QVERIFY(show(twoTargets()));
    // Larger than the view both ways, so that it can move under the mouse.
    m_view->resize(300, 200);
    m_view->zoomIn();
    m_view->zoomIn();
    const QPoint mouse = m_view->mapFromScene(m_view->boxRect(QStringLiteral("Eisen")).center());
    const QPointF under = m_view->mapToScene(mouse);
    const qreal before = m_view->zoom();
    // An angle of 120 is one notch of a usual wheel, and Ctrl makes it zoom. The event is sent to
    // the viewport, where wheel events of the view arrive.
    QWheelEvent wheel(QPointF(mouse), QPointF(m_view->viewport()->mapToGlobal(mouse)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(m_view->viewport(), &wheel);
    QVERIFY(m_view->zoom() > before);
    const QPointF still = m_view->mapToScene(mouse);
    // The view scrolls by whole pixels, and at a zoom of 0.5 one pixel is already 2 scene units,
    // so the point cannot stay exactly in place.
    QVERIFY2(std::abs(still.x() - under.x()) < 2 && std::abs(still.y() - under.y()) < 2,
        qPrintable(QStringLiteral("%1,%2 against %3,%4").arg(still.x()).arg(still.y()).arg(under.x()).arg(under.y())));
}

void TestChainView::fitToView()
{
    QVERIFY(show(twoTargets()));
    // A new set of goods is fitted at once, at most at 100 %.
    const QRectF whole = m_view->sceneRect();
    // The margin of one unit on each side absorbs the rounding between pixels and scene.
    const auto inSight = [this, &whole] {
        const QRectF seen = m_view->mapToScene(m_view->viewport()->rect()).boundingRect().adjusted(-1, -1, 1, 1);
        return seen.contains(whole);
    };
    QVERIFY(inSight());
    QVERIFY(m_view->zoom() <= 1.0);

    m_view->zoomIn();
    m_view->zoomIn();
    m_view->zoomIn();
    m_view->zoomIn();
    // Makes sure the picture has really left the view, as fitToView() would otherwise have nothing
    // to prove.
    QVERIFY(!inSight());
    m_view->fitToView();
    QVERIFY(inSight());

    // In a small view, smaller than 100 %.
    m_view->resize(200, 150);
    m_view->fitToView();
    QVERIFY(m_view->zoom() < 1.0);
    QVERIFY(inSight());
}

void TestChainView::fittedStaysFittedWhenResized()
{
    QVERIFY(show(twoTargets()));
    const QRectF whole = m_view->sceneRect();
    const auto inSight = [this, &whole] {
        const QRectF seen = m_view->mapToScene(m_view->viewport()->rect()).boundingRect().adjusted(-1, -1, 1, 1);
        return seen.contains(whole);
    };
    // Fitted when laid out, and still when the view shrinks afterwards (as when the line
    // under it grows with the result).
    m_view->resize(m_view->width() / 2, m_view->height() / 2);
    QVERIFY(inSight());
    // Once zoomed by the player, the zoom is theirs.
    m_view->zoomIn();
    const qreal zoomed = m_view->zoom();
    // Twice the width would give a fitted picture another zoom, so an unchanged value shows that
    // fitting has ended.
    m_view->resize(m_view->width() * 2, m_view->height());
    QCOMPARE(m_view->zoom(), zoomed);
}

void TestChainView::fitsAPictureBeyondTheLeastZoom()
{
    // 300 goods are still laid out, while tooLarge() shows that 301 are not.
    QVERIFY(show(longChain(300)));
    m_view->resize(400, 300);
    m_view->fitToView();
    // Fitting may go below the 0.1 at which zooming out by hand stops, else a long chain could not
    // be seen whole.
    QVERIFY(m_view->zoom() < 0.1);
    const QRectF seen = m_view->mapToScene(m_view->viewport()->rect()).boundingRect().adjusted(-1, -1, 1, 1);
    QVERIFY(seen.contains(m_view->sceneRect()));
    // Zooming out from there keeps it; zooming in starts from it.
    const qreal fitted = m_view->zoom();
    m_view->zoomOut();
    // Simply holding the value to at least 0.1 would make the picture jump larger on zooming out.
    QCOMPARE(m_view->zoom(), fitted);
    m_view->zoomIn();
    QVERIFY(m_view->zoom() > fitted);
}

void TestChainView::zoomKeptAfterRelayout()
{
    QVERIFY(show(line()));
    m_view->zoomIn();
    const qreal zoom = m_view->zoom();
    ChainPicture longer = line();
    // The longer label forces a new layout, but the goods are the same. Only a new set of goods is
    // fitted afresh.
    longer.arrows[0].label = QStringLiteral("1.234.567.890 /h");
    QVERIFY(show(longer));
    QCOMPARE(m_view->zoom(), zoom);
}

void TestChainView::newerPictureSupersedes()
{
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    // The second picture follows before the event loop runs, so the first layout cannot have
    // delivered anything yet.
    m_view->setPicture(longChain(200));
    QVERIFY(m_view->isLayingOut());
    m_view->setPicture(loop());
    QVERIFY(done.wait(20000));
    QTRY_VERIFY(!m_view->isLayingOut());
    // The single signal belongs to the loop; the long chain it replaced sends none.
    QCOMPARE(done.count(), 1);
    QCOMPARE(m_view->picture(), loop());
    QVERIFY(!m_view->boxRect(QStringLiteral("Proviant")).isEmpty());
    QVERIFY(m_view->boxRect(QStringLiteral("Gut 1")).isEmpty());
    // The superseded layout ends without a word.
    QTRY_VERIFY_WITH_TIMEOUT(m_view->findChildren<QThread *>().isEmpty(), 20000);
    QCOMPARE(done.count(), 1);
    QVERIFY(m_view->boxRect(QStringLiteral("Gut 1")).isEmpty());
}

void TestChainView::cancelKeepsOldPicture()
{
    QVERIFY(show(line()));
    const QRectF before = m_view->boxRect(QStringLiteral("Eisen"));
    m_view->setPicture(longChain(100));
    QVERIFY(m_view->isLayingOut());
    // Made after setPicture(), so it records only what cancelling brings about.
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    m_view->cancelLayout();
    // The view counts as idle at once, although the thread may still be working.
    QVERIFY(!m_view->isLayingOut());
    // Whoever waits for the layout (as a save does) hears that it has ended.
    QVERIFY(done.wait());
    QCOMPARE(m_view->stateText(), QString());
    QVERIFY(m_view->hasPicture());
    QCOMPARE(m_view->boxRect(QStringLiteral("Eisen")), before);
    QTRY_VERIFY_WITH_TIMEOUT(m_view->findChildren<QThread *>().isEmpty(), 20000);
    // Checked once more after the thread has ended, as its result must not replace the old picture
    // even then.
    QCOMPARE(m_view->boxRect(QStringLiteral("Eisen")), before);
}

void TestChainView::destroyedWhileLayingOut()
{
    m_view->setPicture(longChain(200));
    QVERIFY(m_view->isLayingOut());
    // Destroys the view with its layout still running, without waiting or cancelling first.
    m_view.reset();
    // A new view lays out as before.
    init();
    QVERIFY(show(line()));
}

void TestChainView::tooLarge()
{
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    // One good more than fitsAPictureBeyondTheLeastZoom() has laid out.
    m_view->setPicture(longChain(301));
    QVERIFY(done.wait(20000));
    QVERIFY(!m_view->hasPicture());
    QVERIFY(!m_view->stateText().isEmpty());
    // The state text also carries the progress message, so not being empty is no proof of a
    // refusal.
    QVERIFY(m_view->stateText() != QStringLiteral("Bild wird angeordnet…"));
    auto *text = m_view->findChild<QLabel *>();
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), m_view->stateText());
    QAbstractButton *button = nullptr;
    // The view may own other buttons too, so this one is known by its text.
    for (QAbstractButton *candidate : m_view->findChildren<QAbstractButton *>()) {
        if (candidate->text() == QStringLiteral("Tabelle zeigen"))
            button = candidate;
    }
    QVERIFY(button && button->isVisible());
    QSignalSpy table(m_view.get(), &TChainView::tableRequested);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(table.count(), 1);

    // A picture of a size that helps takes the message away.
    QVERIFY(show(line()));
    // The label still exists and is merely hidden, so the pointer found earlier stays valid.
    QVERIFY(!text->isVisible());
}

void TestChainView::failedShowsReason()
{
    QVERIFY(show(line()));
    // An arrow from a good without a box cannot be laid out.
    ChainPicture broken = line();
    broken.arrows.append(arrow("Gold", "Eisen"));
    QSignalSpy done(m_view.get(), &TChainView::layoutDone);
    m_view->setPicture(broken);
    QVERIFY(done.wait(20000));
    // Unlike a cancelled layout, a failed one takes the old picture away: it would no longer match
    // the figures.
    QVERIFY(!m_view->hasPicture());
    QVERIFY(m_view->boxRect(QStringLiteral("Eisen")).isEmpty());
    QVERIFY(!m_view->stateText().isEmpty());
    QVERIFY(m_view->stateText() != QStringLiteral("Bild wird angeordnet…"));
    auto *text = m_view->findChild<QLabel *>();
    QVERIFY(text && text->isVisible());
    QCOMPARE(text->text(), m_view->stateText());
    // The table is offered only for a chain that is too large, not for one that failed.
    for (QAbstractButton *button : m_view->findChildren<QAbstractButton *>())
        QVERIFY(!button->isVisible());
    // Nothing to save.
    QTemporaryDir dir;
    QString error;
    QVERIFY(!m_view->savePicture(
        QDir(dir.path()).filePath(QStringLiteral("Kette.png")), TChainView::Look::Current, &error));
    QVERIFY(error.startsWith(QStringLiteral("Das Bild konnte nicht gespeichert werden: ")));
}

void TestChainView::savePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TChainView::Look>("look");
    QTest::newRow("PNG") << QStringLiteral("Kette.png") << TChainView::Look::Current;
    // The capital ending must be recognised as PNG too.
    QTest::newRow("PNG hell") << QStringLiteral("Kette hell.PNG") << TChainView::Look::Light;
    QTest::newRow("PDF") << QStringLiteral("Kette.pdf") << TChainView::Look::Current;
    QTest::newRow("PDF hell") << QStringLiteral("Kette hell.pdf") << TChainView::Look::Light;
}

void TestChainView::savePicture()
{
    QFETCH(QString, name);
    QFETCH(TChainView::Look, look);
    styles::activateStyle(QStringLiteral("Carbon"));
    QVERIFY(show(loop()));
    // Zoom and choice are changed first, so that the checks at the end can tell whether saving
    // puts them back.
    m_view->zoomIn();
    m_view->selectGood(QStringLiteral("Brot"));
    const QColor background = m_view->scene()->backgroundBrush().color();
    const QTransform transform = m_view->transform();

    QTemporaryDir dir;
    // The folder has blanks and an umlaut in its name, which the path has to survive for both
    // formats.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Bilder für Jürgen")));
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Bilder für Jürgen/") + name);
    QString error;
    QVERIFY2(m_view->savePicture(path, look, &error), qPrintable(error));
    QCOMPARE(error, QString());

    if (name.endsWith(QLatin1String("png"), Qt::CaseInsensitive)) {
        QImage image(path);
        QVERIFY(!image.isNull());
        // The whole picture, at twice its size.
        const QSize expected = (m_view->sceneRect().size() * 2).toSize();
        QVERIFY(std::abs(image.width() - expected.width()) <= 2);
        QVERIFY(std::abs(image.height() - expected.height()) <= 2);
        // A point just inside the corner, where only background lies. With Look::Light it is white
        // whichever style is active.
        const QColor corner = image.pixelColor(1, 1);
        if (look == TChainView::Look::Light)
            QCOMPARE(corner, QColor(Qt::white));
        else
            QCOMPARE(corner, background);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Every PDF file begins with these four bytes, so a PNG under the wrong name would be
        // noticed.
        QVERIFY(file.read(4) == "%PDF");
    }
    // The view looks as before.
    QCOMPARE(m_view->scene()->backgroundBrush().color(), background);
    QCOMPARE(m_view->transform(), transform);
    QCOMPARE(m_view->selectedGood(), QStringLiteral("Brot"));
}

void TestChainView::saveFailsWithReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("Ordner fehlt") << QStringLiteral("fehlt/Kette.png");
    QTest::newRow("Ordner fehlt, PDF") << QStringLiteral("fehlt/Kette.pdf");
    // Here the folder exists, so the ending alone has to be the reason for the refusal.
    QTest::newRow("unbekannte Endung") << QStringLiteral("Kette.bmp");
}

void TestChainView::saveFailsWithReason()
{
    QFETCH(QString, name);
    QVERIFY(show(line()));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(name);
    QString error;
    QVERIFY(!m_view->savePicture(path, TChainView::Look::Current, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Das Bild konnte nicht gespeichert werden: ")), qPrintable(error));
    // The fixed opening alone is not enough; a reason must follow it.
    QVERIFY(error.size() > QStringLiteral("Das Bild konnte nicht gespeichert werden: ").size());
    // A failed save must not leave an empty or half-written file behind.
    QVERIFY(!QFileInfo::exists(path));
}

void TestChainView::textsReadable_data()
{
    QTest::addColumn<QString>("style");
    // The rows come from the registered styles, so a newly registered style is tested without a
    // change here.
    for (const QString &name : styles::registeredStyleNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestChainView::textsReadable()
{
    QFETCH(QString, style);
    styles::activateStyle(style);
    // Every kind of box, marked ones and a selected one.
    QVERIFY(show(branching()));
    m_view->selectGood(QStringLiteral("Nagel"));
    int texts = 0;
    for (QGraphicsItem *item : m_view->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item);
        if (!text)
            continue;
        // Counted so that a scene without any texts cannot pass unnoticed.
        ++texts;
        const QColor ground = groundOf(text, *m_view->scene());
        const double contrast = styles::contrast(text->brush().color(), ground);
        // 4.5 to 1 is the least contrast WCAG asks for in normal text at level AA.
        QVERIFY2(contrast >= 4.5,
            qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                           .arg(text->text(), text->brush().color().name(), ground.name())
                           .arg(contrast)));
    }
    QVERIFY(texts > 0);
    // The message over the picture is the window's text on the window.
    const QPalette palette = m_view->findChild<QLabel *>()->palette();
    QVERIFY(styles::contrast(palette.color(QPalette::WindowText), palette.color(QPalette::Window)) >= 4.5);
}

void TestChainView::followsStyleChange()
{
    styles::activateStyle(QStringLiteral("Light"));
    QVERIFY(show(line()));
    const QColor light = m_view->scene()->backgroundBrush().color();
    QCOMPARE(light, m_view->palette().color(QPalette::Base));
    styles::activateStyle(QStringLiteral("Carbon"));
    // Nothing is waited for: the scene has the new colour as soon as activateStyle() returns.
    QCOMPARE(m_view->scene()->backgroundBrush().color(), m_view->palette().color(QPalette::Base));
    // If both styles had the same base colour, the comparison above would hold even for a view
    // that ignores the change.
    QVERIFY(m_view->scene()->backgroundBrush().color() != light);
    // The layout stays.
    QVERIFY(m_view->hasPicture());
    QVERIFY(!m_view->boxRect(QStringLiteral("Eisen")).isEmpty());
}

// The view is a widget, so this test needs a full QApplication, unlike the one for the texts.
QTEST_MAIN(TestChainView)
#include "tst_chainview.moc"
