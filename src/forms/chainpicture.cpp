/*
 * Turns the chain model's rows into boxes and arrows together with the sentences a screen reader
 * reads for them. One pass over the rows builds a box and then the arrows leaving it, and the
 * closing description counts what that pass produced. Most wording is read from the model's own
 * cells, while arrow labels and the demand on stock boxes are formatted through chaintexts. Two
 * switches steer the text throughout: whether amounts are hourly rates, and whether there are
 * figures at all.
 */
#include "chainpicture.h"

#include "forms/chainmodel.h"
#include "forms/chaintexts.h"

#include <QSet>

namespace {

using Kind = calc::ChainRow::Kind;

// "1 Ware", "12 Waren".
QString counted(qsizetype count, const QString &one, const QString &many)
{
    // Zero takes the plural as well: "0 Pfeile".
    return chaintexts::numberText(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

} // namespace

ChainPicture chainPictureOf(const TChainModel &model)
{
    ChainPicture picture;
    const calc::ChainResult &result = model.result();
    if (result.rows.isEmpty())
        return picture;
    const bool perHour = model.perHour();
    // The goods of a refused loop have no figures: the table's cells for them are empty.
    const bool figures = model.refusal().isEmpty();
    // An amount as the table words it, per hour with its unit.
    const auto amount = [perHour](qint64 value) {
        // The same integer means different things in the two modes: per hour it is in hundredths,
        // so 1250 becomes "12,5 /h", otherwise it is whole pieces and becomes "1.250".
        return perHour ? chaintexts::rateText(value) + QStringLiteral(" /h") : chaintexts::numberText(value);
    };

    // Filled before the main loop because a use may point to a row that comes later.
    QSet<QString> goods;
    for (const calc::ChainRow &row : result.rows)
        goods.insert(row.good);

    for (int at = 0; at < result.rows.size(); ++at) {
        const calc::ChainRow &row = result.rows.at(at);
        // The position in result.rows doubles as the model's row number, so both must keep the
        // same order, or a box would get another good's texts.
        const auto cell = [&model, at](int column) { return model.index(at, column).data(Qt::DisplayRole).toString(); };
        ChainPictureBox box;
        box.good = row.good;
        box.marked = model.isMarked(row.good);
        // What a screen reader hears of the box: the facts of the table's row, in words.
        QStringList facts;
        if (row.target)
            facts << QStringLiteral("Ziel");
        const QString demand = cell(TChainModel::Bedarf);
        // Only an entry with a fixed amount reads "aus Bestand"; every other kind of entry, and a
        // good without one, reads "aus Lager".
        const QString stockKind = model.stock().value(row.good).kind == calc::ChainStock::Kind::Amount
            ? QStringLiteral("aus Bestand")
            : QStringLiteral("aus Lager");
        switch (row.kind) {
        case Kind::Raw:
            box.kind = graph::BoxKind::Raw;
            if (!demand.isEmpty())
                box.lines << (perHour ? QStringLiteral("Bedarf/h ") : QStringLiteral("Bedarf ")) + demand;
            facts << QStringLiteral("Rohstoff");
            break;
        case Kind::Stock:
            box.kind = graph::BoxKind::Stock;
            // The cell only tells whether there is a demand. The figure itself is worded from
            // row.demand so that it carries its unit, as in "aus Lager 12,5 /h".
            box.lines << (demand.isEmpty() ? stockKind : stockKind + QLatin1Char(' ') + amount(row.demand));
            facts << stockKind;
            break;
        case Kind::Produced: {
            box.kind = row.target ? graph::BoxKind::Target : graph::BoxKind::Produced;
            const QString count = cell(TChainModel::Anzahl);
            const QString building = count.isEmpty() ? row.building : row.building + QStringLiteral(" × ") + count;
            const QString level = QStringLiteral("Stufe ") + cell(TChainModel::Stufe);
            box.lines << building << level;
            facts << building << level;
            // A named buff counts even when its factor is 1, so that its name, giver and start are
            // still told.
            const bool buffed = row.buff > 1 || !row.buffName.isEmpty();
            if (buffed) {
                // The box shows just the factor to stay narrow; who gives the buff and from when
                // goes into the spoken facts below.
                box.lines << cell(TChainModel::Buff);
                QString buff = QStringLiteral("Buff ") + cell(TChainModel::Buff);
                if (!row.buffName.isEmpty())
                    buff += QStringLiteral(" (") + cell(TChainModel::WerBufft) + QStringLiteral(", ab ")
                        + cell(TChainModel::BuffAb) + QLatin1Char(')');
                facts << buff;
            } else {
                facts << QStringLiteral("kein Buff");
            }
            break;
        }
        }
        if (!demand.isEmpty())
            facts << QStringLiteral("Bedarf ") + demand + (perHour ? QStringLiteral(" pro Stunde") : QString());
        if (row.kind == Kind::Produced && figures) {
            const QString cycles = cell(TChainModel::Zyklen);
            const QString produced = cell(TChainModel::Produziert);
            const QString time = cell(TChainModel::Laufzeit);
            // Hourly figures are listed only where their cell has text, so an empty one leaves no
            // dangling word such as "Leistung" in the sentence.
            if (perHour) {
                if (!cycles.isEmpty())
                    facts << cycles
                            + (cycles == QLatin1String("1") ? QStringLiteral(" Zyklus") : QStringLiteral(" Zyklen"))
                            + QStringLiteral(" pro Stunde");
                if (!produced.isEmpty())
                    facts << QStringLiteral("Leistung ") + produced + QStringLiteral(" pro Stunde");
                if (!time.isEmpty())
                    facts << QStringLiteral("Auslastung ") + time;
            } else {
                // The singular is chosen by the displayed text, not by a number: only "1" gives
                // "Zyklus", while "1,5" gives "Zyklen".
                facts << cycles + (cycles == QLatin1String("1") ? QStringLiteral(" Zyklus") : QStringLiteral(" Zyklen"))
                      << QStringLiteral("produziert ") + produced;
                // A missing time is spoken as unknown rather than dropped.
                facts << (time.isEmpty() ? QStringLiteral("Laufzeit unbekannt") : QStringLiteral("Laufzeit ") + time);
            }
        }
        // Who takes how much, the whole list as a screen reader hears the cell.
        const QString takers = model.index(at, TChainModel::Fuer).data(Qt::AccessibleTextRole).toString();
        if (figures && !takers.isEmpty())
            facts << QStringLiteral("für ") + takers;
        if (box.marked)
            facts << (perHour ? QStringLiteral("Engpass") : QStringLiteral("kritischer Pfad"));
        box.description = row.good + QStringLiteral(": ") + facts.join(QStringLiteral(", ")) + QLatin1Char('.');
        picture.boxes.append(box);

        for (const calc::ChainUse &use : row.uses) {
            // A use by a good without a row has no box for its arrow to end at.
            if (!goods.contains(use.good))
                continue;
            ChainPictureArrow arrow;
            arrow.from = row.good;
            arrow.to = use.good;
            if (figures)
                arrow.label = amount(use.amount);
            // An arrow is marked only when both of its ends are, so one leaving a marked box for
            // an unmarked one stays plain.
            arrow.marked = box.marked && model.isMarked(use.good);
            picture.arrows.append(arrow);
        }
    }

    // Counted after the loop, so skipped uses are not included: three boxes joined by two arrows
    // give "3 Waren, 2 Pfeile", followed by the model's summary or the reason for the refusal.
    picture.description = counted(picture.boxes.size(), QStringLiteral("Ware"), QStringLiteral("Waren"))
        + QStringLiteral(", ") + counted(picture.arrows.size(), QStringLiteral("Pfeil"), QStringLiteral("Pfeile"));
    const QString summary = figures ? model.summary() : model.refusal();
    if (!summary.isEmpty())
        picture.description += QStringLiteral(". ") + summary;
    return picture;
}
