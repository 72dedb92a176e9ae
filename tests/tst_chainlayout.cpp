// The chain picture's layout by dot: small chains as a table (a line, a fork, a loop, two
// targets sharing goods, a good that takes itself), each checked for what a player sees:
// every good a box, every use an arrow from its box to its consumer's, the first rank for raw
// materials and stock and the last for targets, no box over another, and boxes that stay put
// when only figures change. Then the refusals: too many goods, a cancelled layout, arrows to
// goods that are not there.

#include "graph/chainlayout.h"

#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using graph::BoxKind;
using graph::ChainLayout;
using graph::LayoutArrow;
using graph::LayoutBox;
using graph::layoutChain;
using graph::LayoutOptions;
using graph::LayoutResult;
using Outcome = LayoutResult::Outcome;

namespace {

// A box's text: a name and a line of figures, as the picture shows them.
constexpr QSizeF boxText(90, 40);
constexpr QSizeF labelText(34, 14);

struct Chain {
    QList<LayoutBox> boxes;
    QList<LayoutArrow> arrows;
};

LayoutBox box(const char *id, BoxKind kind = BoxKind::Produced)
{
    return { QString::fromUtf8(id), boxText, kind };
}

LayoutArrow arrow(const char *from, const char *to)
{
    return { QString::fromUtf8(from), QString::fromUtf8(to), labelText };
}

const QRectF &rectOf(const ChainLayout &layout, const QString &id)
{
    for (const graph::PlacedBox &placed : layout.boxes) {
        if (placed.id == id)
            return placed.rect;
    }
    static const QRectF none;
    return none;
}

// Whether the point lies on the rectangle's edge, give or take a point.
bool onEdge(const QRectF &rect, QPointF point)
{
    constexpr qreal slack = 1.0;
    return rect.adjusted(-slack, -slack, slack, slack).contains(point)
        && !rect.adjusted(slack, slack, -slack, -slack).contains(point);
}

bool overlap(const QRectF &a, const QRectF &b)
{
    const QRectF common = a.intersected(b);
    return common.width() > 0.01 && common.height() > 0.01;
}

LayoutResult laidOut(const Chain &chain, const LayoutOptions &options = {})
{
    return layoutChain(chain.boxes, chain.arrows, nullptr, options);
}

// A generated chain of the given number of goods: each made from the next and a raw material.
Chain longChain(int goods)
{
    Chain chain;
    for (int i = 0; i < goods; ++i) {
        const QString good = QStringLiteral("Gut %1").arg(i);
        chain.boxes.append({ good, boxText, i == 0 ? BoxKind::Target : BoxKind::Produced });
        const QString input = i + 1 < goods ? QStringLiteral("Gut %1").arg(i + 1) : QStringLiteral("Erz");
        chain.arrows.append({ input, good, labelText });
    }
    chain.boxes.append({ QStringLiteral("Erz"), boxText, BoxKind::Raw });
    return chain;
}

// A line of goods, each made from the next and from the one raw material: the raw material's
// arrows reach across the whole chain.
Chain deepChain(int goods)
{
    Chain chain = longChain(goods);
    for (int i = 0; i + 1 < goods; ++i)
        chain.arrows.append({ QStringLiteral("Erz"), QStringLiteral("Gut %1").arg(i), labelText });
    return chain;
}

// A generated chain whose arrows span many ranks: good i is made from the next good and from
// one a few levels further on or a raw material, as in a game's chains.
Chain branchedChain(int goods)
{
    Chain chain;
    const auto good = [](int i) { return QStringLiteral("Gut %1").arg(i); };
    const auto raw = [](int i) { return QStringLiteral("Rohstoff %1").arg(i); };
    for (int i = 0; i < goods; ++i) {
        chain.boxes.append({ good(i), boxText, i == 0 ? BoxKind::Target : BoxKind::Produced });
        chain.arrows.append({ i + 1 < goods ? good(i + 1) : raw(0), good(i), labelText });
        const int further = i + 2 + i % 7;
        chain.arrows.append({ i % 3 == 0 || further >= goods ? raw(i % 5) : good(further), good(i), labelText });
    }
    for (int i = 0; i < 5; ++i)
        chain.boxes.append({ raw(i), boxText, BoxKind::Raw });
    return chain;
}

// The point of a cubic piece at t.
QPointF pointOf(const QList<QPointF> &spline, qsizetype piece, qreal t)
{
    const QPointF &a = spline[3 * piece];
    const QPointF &b = spline[3 * piece + 1];
    const QPointF &c = spline[3 * piece + 2];
    const QPointF &d = spline[3 * piece + 3];
    const qreal u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

} // namespace

Q_DECLARE_METATYPE(Chain)

class TestChainLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyGoodPlaced_data();
    void everyGoodPlaced();
    void everyArrowFromSourceToTarget_data() { everyGoodPlaced_data(); }
    void everyArrowFromSourceToTarget();
    void arrowsCrossNoBox_data();
    void arrowsCrossNoBox();
    void ranksFromRawToTarget_data() { everyGoodPlaced_data(); }
    void ranksFromRawToTarget();
    void sameBoxesAfterNewFigures_data() { everyGoodPlaced_data(); }
    void sameBoxesAfterNewFigures();
    void orderGivenChangesNothing_data() { everyGoodPlaced_data(); }
    void orderGivenChangesNothing();
    void arrowsWithoutLabels();
    void emptyChain();
    void tooLarge_data();
    void tooLarge();
    void tooDeep_data();
    void tooDeep();
    void cancelled();
    void cancelledWhileAnotherRuns();
    void fromSeveralThreads();
    void wrongInput_data();
    void wrongInput();
};

void TestChainLayout::everyGoodPlaced_data()
{
    QTest::addColumn<Chain>("chain");
    // How many arrows point backwards (a loop needs one; a good that takes itself is one).
    QTest::addColumn<int>("backwards");

    QTest::newRow("Linie") << Chain{ { box("Erz", BoxKind::Raw), box("Eisen"), box("Werkzeug", BoxKind::Target) },
        { arrow("Erz", "Eisen"), arrow("Eisen", "Werkzeug") } }
                           << 0;
    QTest::newRow("Gabel") << Chain{ { box("Erz", BoxKind::Raw), box("Eisen"), box("Nagel"),
                                         box("Holz", BoxKind::Stock), box("Werkzeug", BoxKind::Target) },
        { arrow("Erz", "Eisen"), arrow("Eisen", "Nagel"), arrow("Eisen", "Werkzeug"), arrow("Nagel", "Werkzeug"),
            arrow("Holz", "Werkzeug") } }
                           << 0;
    QTest::newRow("Schleife Proviant, Brot, Wasser")
        << Chain{ { box("Getreide", BoxKind::Raw), box("Proviant"), box("Brot"), box("Wasser"),
                      box("Werkzeug", BoxKind::Target) },
               { arrow("Getreide", "Brot"), arrow("Proviant", "Brot"), arrow("Brot", "Wasser"),
                   arrow("Wasser", "Proviant"), arrow("Proviant", "Werkzeug") } }
        << 1;
    QTest::newRow("zwei Ziele teilen Güter")
        << Chain{ { box("Holz", BoxKind::Raw), box("Erz", BoxKind::Raw), box("Getreide", BoxKind::Raw), box("Kohle"),
                      box("Eisen"), box("Malz"), box("Werkzeug", BoxKind::Target), box("Bier", BoxKind::Target) },
               { arrow("Holz", "Kohle"), arrow("Kohle", "Eisen"), arrow("Erz", "Eisen"), arrow("Eisen", "Werkzeug"),
                   arrow("Kohle", "Malz"), arrow("Getreide", "Malz"), arrow("Malz", "Bier"), arrow("Eisen", "Bier") } }
        << 0;
    QTest::newRow("ein Gut braucht sich selbst") << Chain{ { box("Saatgut"), box("Mehl", BoxKind::Target) },
        { arrow("Saatgut", "Saatgut"), arrow("Saatgut", "Mehl") } }
                                                 << 1;
    QTest::newRow("Ziel speist Ziel") << Chain{
        { box("Erz", BoxKind::Raw), box("Eisen", BoxKind::Target), box("Werkzeug", BoxKind::Target) },
        { arrow("Erz", "Eisen"), arrow("Eisen", "Werkzeug") }
    } << 1; // both targets on the last rank: the arrow between them runs back
}

void TestChainLayout::everyGoodPlaced()
{
    QFETCH(Chain, chain);
    const LayoutResult result = laidOut(chain);
    QCOMPARE(result.outcome, Outcome::Done);
    QVERIFY(result.reason.isEmpty());
    const ChainLayout &layout = result.layout;
    QCOMPARE(layout.boxes.size(), chain.boxes.size());
    const QRectF within = layout.bounds.adjusted(-1, -1, 1, 1);
    for (qsizetype i = 0; i < chain.boxes.size(); ++i) {
        const graph::PlacedBox &placed = layout.boxes.at(i);
        QCOMPARE(placed.id, chain.boxes.at(i).id);
        QVERIFY2(
            placed.rect.width() >= boxText.width() && placed.rect.height() >= boxText.height(), qPrintable(placed.id));
        QVERIFY2(within.contains(placed.rect), qPrintable(placed.id));
        for (qsizetype k = 0; k < i; ++k) {
            QVERIFY2(!overlap(placed.rect, layout.boxes.at(k).rect),
                qPrintable(placed.id + QStringLiteral(" over ") + layout.boxes.at(k).id));
        }
    }
    // Labels of the size asked for, over no box and no other label.
    for (qsizetype i = 0; i < layout.arrows.size(); ++i) {
        const QRectF &label = layout.arrows.at(i).label;
        QCOMPARE(label.size(), labelText);
        QVERIFY(within.contains(label));
        for (const graph::PlacedBox &placed : layout.boxes)
            QVERIFY2(!overlap(label, placed.rect), qPrintable(placed.id));
        for (qsizetype k = 0; k < i; ++k)
            QVERIFY(!overlap(label, layout.arrows.at(k).label));
    }
}

void TestChainLayout::everyArrowFromSourceToTarget()
{
    QFETCH(Chain, chain);
    const LayoutResult result = laidOut(chain);
    QCOMPARE(result.outcome, Outcome::Done);
    const ChainLayout &layout = result.layout;
    QCOMPARE(layout.arrows.size(), chain.arrows.size());
    for (qsizetype i = 0; i < chain.arrows.size(); ++i) {
        const graph::PlacedArrow &placed = layout.arrows.at(i);
        const QString name = placed.from + QStringLiteral(" → ") + placed.to;
        QCOMPARE(placed.from, chain.arrows.at(i).from);
        QCOMPARE(placed.to, chain.arrows.at(i).to);
        // A start and three points per cubic piece.
        QVERIFY2(placed.spline.size() >= 4 && (placed.spline.size() - 1) % 3 == 0, qPrintable(name));
        QVERIFY2(onEdge(rectOf(layout, placed.from), placed.spline.first()), qPrintable(name));
        QVERIFY2(onEdge(rectOf(layout, placed.to), placed.head), qPrintable(name));
        // The head is an arrow's length from where the path ends.
        const QPointF toHead = placed.head - placed.spline.last();
        QVERIFY2(std::hypot(toHead.x(), toHead.y()) < 15, qPrintable(name));
        // The label sits at its path: the path runs through the label's place or, where it
        // turns there, along its side.
        const qreal side = LayoutOptions().grid / 2;
        const QRectF around = placed.label.adjusted(-side, -side, side, side);
        QVERIFY2(std::any_of(
                     placed.spline.begin(), placed.spline.end(), [&](QPointF point) { return around.contains(point); }),
            qPrintable(name));
    }
}

void TestChainLayout::arrowsCrossNoBox_data()
{
    everyGoodPlaced_data();
    QTest::newRow("lange Pfeile") << branchedChain(40) << -1;
    Chain plain = branchedChain(40);
    for (LayoutArrow &given : plain.arrows)
        given.labelSize = {};
    QTest::newRow("lange Pfeile ohne Zahlen") << plain << -1;
    Chain line = longChain(5);
    for (LayoutArrow &given : line.arrows)
        given.labelSize = {};
    QTest::newRow("Linie ohne Zahlen") << line << 0;
    QTest::newRow("lange Kette") << longChain(30) << 0;
}

void TestChainLayout::arrowsCrossNoBox()
{
    // Every arrow runs outside every box: it touches its own two only at their edges.
    QFETCH(Chain, chain);
    const LayoutResult result = laidOut(chain);
    QCOMPARE(result.outcome, Outcome::Done);
    const ChainLayout &layout = result.layout;
    for (const graph::PlacedArrow &placed : layout.arrows) {
        const QString name = placed.from + QStringLiteral(" → ") + placed.to;
        for (const QPointF &point : placed.spline)
            QVERIFY2(layout.bounds.adjusted(-1, -1, 1, 1).contains(point), qPrintable(name));
        for (qsizetype piece = 0; 3 * piece + 3 < placed.spline.size(); ++piece) {
            for (int step = 0; step <= 16; ++step) {
                const QPointF point = pointOf(placed.spline, piece, step / 16.0);
                for (const graph::PlacedBox &box : layout.boxes) {
                    QVERIFY2(!box.rect.adjusted(1, 1, -1, -1).contains(point),
                        qPrintable(name + QStringLiteral(" through ") + box.id));
                }
            }
        }
    }
}

void TestChainLayout::ranksFromRawToTarget()
{
    QFETCH(Chain, chain);
    QFETCH(int, backwards);
    const LayoutResult result = laidOut(chain);
    QCOMPARE(result.outcome, Outcome::Done);
    const ChainLayout &layout = result.layout;
    qreal left = layout.bounds.right();
    qreal right = layout.bounds.left();
    for (const graph::PlacedBox &placed : layout.boxes) {
        left = std::min(left, placed.rect.center().x());
        right = std::max(right, placed.rect.center().x());
    }
    for (const LayoutBox &given : chain.boxes) {
        const qreal x = rectOf(layout, given.id).center().x();
        if (given.kind == BoxKind::Raw || given.kind == BoxKind::Stock)
            QVERIFY2(qFuzzyCompare(x, left), qPrintable(given.id));
        if (given.kind == BoxKind::Target)
            QVERIFY2(qFuzzyCompare(x, right), qPrintable(given.id));
    }
    int back = 0;
    for (const graph::PlacedArrow &placed : layout.arrows) {
        if (rectOf(layout, placed.from).center().x() >= rectOf(layout, placed.to).center().x())
            ++back;
    }
    QCOMPARE(back, backwards);
}

void TestChainLayout::sameBoxesAfterNewFigures()
{
    QFETCH(Chain, chain);
    const LayoutResult before = laidOut(chain);
    QCOMPARE(before.outcome, Outcome::Done);
    // Other figures: a digit more or less in every box and on every arrow.
    Chain changed = chain;
    for (qsizetype i = 0; i < changed.boxes.size(); ++i)
        changed.boxes[i].size += QSizeF(i % 2 == 0 ? 6 : -7, 0);
    for (qsizetype i = 0; i < changed.arrows.size(); ++i)
        changed.arrows[i].labelSize += QSizeF(i % 2 == 0 ? 7 : -6, 0);
    const LayoutResult after = laidOut(changed);
    QCOMPARE(after.outcome, Outcome::Done);
    for (qsizetype i = 0; i < chain.boxes.size(); ++i)
        QCOMPARE(after.layout.boxes.at(i).rect, before.layout.boxes.at(i).rect);
    for (qsizetype i = 0; i < chain.arrows.size(); ++i) {
        QCOMPARE(after.layout.arrows.at(i).spline, before.layout.arrows.at(i).spline);
        QCOMPARE(after.layout.arrows.at(i).label.center(), before.layout.arrows.at(i).label.center());
        QCOMPARE(after.layout.arrows.at(i).label.size(), changed.arrows.at(i).labelSize);
    }
    QCOMPARE(after.layout.bounds, before.layout.bounds);
}

void TestChainLayout::orderGivenChangesNothing()
{
    QFETCH(Chain, chain);
    const LayoutResult given = laidOut(chain);
    Chain reversed;
    std::reverse_copy(chain.boxes.begin(), chain.boxes.end(), std::back_inserter(reversed.boxes));
    std::reverse_copy(chain.arrows.begin(), chain.arrows.end(), std::back_inserter(reversed.arrows));
    const LayoutResult other = laidOut(reversed);
    QCOMPARE(other.outcome, Outcome::Done);
    for (const LayoutBox &box : chain.boxes)
        QCOMPARE(rectOf(other.layout, box.id), rectOf(given.layout, box.id));
    const qsizetype count = chain.arrows.size();
    for (qsizetype i = 0; i < count; ++i)
        QCOMPARE(other.layout.arrows.at(count - 1 - i).spline, given.layout.arrows.at(i).spline);
    // And the same again.
    const LayoutResult again = laidOut(chain);
    for (qsizetype i = 0; i < chain.boxes.size(); ++i)
        QCOMPARE(again.layout.boxes.at(i).rect, given.layout.boxes.at(i).rect);
}

void TestChainLayout::arrowsWithoutLabels()
{
    Chain chain{ { box("Erz", BoxKind::Raw), box("Eisen"), box("Werkzeug", BoxKind::Target) },
        { arrow("Erz", "Eisen"), arrow("Eisen", "Werkzeug") } };
    const LayoutResult labelled = laidOut(chain);
    for (LayoutArrow &given : chain.arrows)
        given.labelSize = {};
    const LayoutResult plain = laidOut(chain);
    QCOMPARE(plain.outcome, Outcome::Done);
    for (const graph::PlacedArrow &placed : plain.layout.arrows) {
        QVERIFY(placed.label.isNull());
        QVERIFY(onEdge(rectOf(plain.layout, placed.from), placed.spline.first()));
        QVERIFY(onEdge(rectOf(plain.layout, placed.to), placed.head));
    }
    // The boxes keep their order from left to right whether the arrows carry figures or not.
    const auto leftToRight = [](const ChainLayout &layout) {
        QList<graph::PlacedBox> boxes = layout.boxes;
        std::sort(boxes.begin(), boxes.end(), [](const graph::PlacedBox &a, const graph::PlacedBox &b) {
            return a.rect.center().x() < b.rect.center().x();
        });
        QStringList ids;
        for (const graph::PlacedBox &placed : boxes)
            ids << placed.id;
        return ids;
    };
    QCOMPARE(leftToRight(plain.layout), leftToRight(labelled.layout));
}

void TestChainLayout::emptyChain()
{
    const LayoutResult result = layoutChain({}, {});
    QCOMPARE(result.outcome, Outcome::Done);
    QVERIFY(result.layout.boxes.isEmpty());
    QVERIFY(result.layout.arrows.isEmpty());
}

void TestChainLayout::tooLarge_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<qsizetype>("maxBoxes");
    QTest::addColumn<bool>("refused");
    QTest::newRow("301 Güter") << 300 << qsizetype(-1) << true; // 300 goods and the raw material
    QTest::newRow("5 Güter, höchstens 5") << 4 << qsizetype(5) << false;
    QTest::newRow("6 Güter, höchstens 5") << 5 << qsizetype(5) << true;
}

void TestChainLayout::tooLarge()
{
    QFETCH(int, goods);
    QFETCH(qsizetype, maxBoxes);
    QFETCH(bool, refused);
    LayoutOptions options;
    if (maxBoxes >= 0)
        options.maxBoxes = maxBoxes;
    const Chain chain = longChain(goods);
    const LayoutResult result = laidOut(chain, options);
    if (!refused) {
        QCOMPARE(result.outcome, Outcome::Done);
        QCOMPARE(result.layout.boxes.size(), chain.boxes.size());
        return;
    }
    QCOMPARE(result.outcome, Outcome::TooLarge);
    QVERIFY(result.layout.boxes.isEmpty());
    QCOMPARE(result.reason,
        QStringLiteral("Die Kette hat %1 Güter. Ab %2 Gütern hilft ein Bild nicht mehr weiter; "
                       "die Tabelle zeigt alles.")
            .arg(chain.boxes.size())
            .arg(options.maxBoxes + 1));
}

void TestChainLayout::tooDeep_data()
{
    QTest::addColumn<int>("goods");
    QTest::addColumn<bool>("refused");
    QTest::newRow("20 Stufen") << 20 << false;
    QTest::newRow("200 Stufen") << 200 << true;
}

void TestChainLayout::tooDeep()
{
    // Within the number of boxes allowed, a chain whose arrows reach across too many ranks
    // is refused before dot starts on it.
    QFETCH(int, goods);
    QFETCH(bool, refused);
    const Chain chain = deepChain(goods);
    const LayoutResult result = laidOut(chain);
    if (!refused) {
        QCOMPARE(result.outcome, Outcome::Done);
        QCOMPARE(result.layout.boxes.size(), chain.boxes.size());
        return;
    }
    QCOMPARE(result.outcome, Outcome::TooLarge);
    QVERIFY(result.layout.boxes.isEmpty());
    QCOMPARE(result.reason,
        QStringLiteral("Die Kette hat %1 Güter auf %2 Stufen. So tief gestaffelt hilft ein Bild nicht mehr weiter; "
                       "die Tabelle zeigt alles.")
            .arg(chain.boxes.size())
            .arg(goods + 1));
}

void TestChainLayout::cancelled()
{
    const Chain chain = longChain(3);
    std::atomic_bool cancel = true;
    const LayoutResult result = layoutChain(chain.boxes, chain.arrows, &cancel);
    QCOMPARE(result.outcome, Outcome::Cancelled);
    QVERIFY(result.layout.boxes.isEmpty());
    QVERIFY(result.layout.arrows.isEmpty());
    // Not cancelled, the same call lays out.
    cancel = false;
    QCOMPARE(layoutChain(chain.boxes, chain.arrows, &cancel).outcome, Outcome::Done);
}

void TestChainLayout::cancelledWhileAnotherRuns()
{
    // A large layout on a worker thread; a second one, waiting for it, is cancelled meanwhile
    // and gives nothing, while the first one finishes.
    const Chain large = deepChain(60);
    const Chain small = longChain(3);
    std::atomic_bool started = false;
    LayoutResult first;
    std::thread worker([&] {
        started = true;
        first = laidOut(large);
    });
    while (!started)
        std::this_thread::yield();
    // The second one must come while the first one is laid out: the first one's preparation
    // takes microseconds before it holds the layout, its layout by dot a tenth of a second and
    // more. Started at once, the second one could come first and be done before the cancel.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::atomic_bool cancel = false;
    LayoutResult second;
    std::thread waiting([&] { second = layoutChain(small.boxes, small.arrows, &cancel); });
    cancel = true;
    waiting.join();
    worker.join();
    QCOMPARE(second.outcome, Outcome::Cancelled);
    QVERIFY(second.layout.boxes.isEmpty());
    QCOMPARE(first.outcome, Outcome::Done);
    QCOMPARE(first.layout.boxes.size(), large.boxes.size());
}

void TestChainLayout::fromSeveralThreads()
{
    // Layouts asked for from several threads at once run one after the other and each gives
    // what it gives alone.
    const Chain chain = longChain(40);
    const LayoutResult alone = laidOut(chain);
    QCOMPARE(alone.outcome, Outcome::Done);
    QList<LayoutResult> results(4);
    std::vector<std::thread> threads;
    for (LayoutResult &result : results)
        threads.emplace_back([&result, &chain] { result = laidOut(chain); });
    for (std::thread &thread : threads)
        thread.join();
    for (const LayoutResult &result : results) {
        QCOMPARE(result.outcome, Outcome::Done);
        for (qsizetype i = 0; i < chain.boxes.size(); ++i)
            QCOMPARE(result.layout.boxes.at(i).rect, alone.layout.boxes.at(i).rect);
    }
}

void TestChainLayout::wrongInput_data()
{
    QTest::addColumn<Chain>("chain");
    QTest::addColumn<QString>("reason");
    QTest::newRow("Pfeil ins Leere") << Chain{ { box("Erz", BoxKind::Raw) }, { arrow("Erz", "Eisen") } }
                                     << QStringLiteral("Ein Pfeil führt zum Gut „Eisen“, das nicht im Bild steht.");
    QTest::newRow("Gut doppelt") << Chain{ { box("Erz", BoxKind::Raw), box("Erz") }, {} }
                                 << QStringLiteral("Das Gut „Erz“ steht zweimal im Bild.");
}

void TestChainLayout::wrongInput()
{
    QFETCH(Chain, chain);
    QFETCH(QString, reason);
    const LayoutResult result = laidOut(chain);
    QCOMPARE(result.outcome, Outcome::Failed);
    QCOMPARE(result.reason, reason);
    QVERIFY(result.layout.boxes.isEmpty());
}

QTEST_GUILESS_MAIN(TestChainLayout)
#include "tst_chainlayout.moc"
