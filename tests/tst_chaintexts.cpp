// The figures and words of the chain as the page "Produktionskette" shows them.

#include "forms/chaintexts.h"

#include <QTest>

#include <limits>

// Checks the conversions between the chain's figures and their German texts, one pair of functions
// at a time. A slot ending in _data fills a table, and the slot of the same name runs once per
// row, fetching the columns by name and type, so both must change together. Where a text can also
// be read back, the test goes both ways, and input that is no value must be told apart from zero.
// The slots share no state, so their order does not matter, and no GUI application is started for
// them.
class TestChainTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rateTexts_data()
    {
        QTest::addColumn<qint64>("hundredths");
        QTest::addColumn<QString>("text");
        // Rates are whole hundredths, and trailing zeros after the comma are dropped: 700 is 7,00
        // and shows as "7", 1250 as "12,5".
        QTest::newRow("whole") << qint64(700) << QStringLiteral("7");
        QTest::newRow("tenths") << qint64(1250) << QStringLiteral("12,5");
        QTest::newRow("hundredths") << qint64(34) << QStringLiteral("0,34");
        QTest::newRow("one hundredth") << qint64(1) << QStringLiteral("0,01");
        QTest::newRow("none") << qint64(0) << QStringLiteral("0");
        QTest::newRow("thousands") << qint64(9375050) << QStringLiteral("93.750,5");
        QTest::newRow("millions") << qint64(123456789) << QStringLiteral("1.234.567,89");
    }

    void rateTexts()
    {
        QFETCH(qint64, hundredths);
        QFETCH(QString, text);
        QCOMPARE(chaintexts::rateText(hundredths), text);
        // With false the thousands dots are left out, but the decimal comma stays: "93.750,5"
        // becomes "93750,5".
        QCOMPARE(chaintexts::rateText(hundredths, false), QString(text).remove(QLatin1Char('.')));
    }

    void numberTexts_data()
    {
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0");
        QTest::newRow("999") << qint64(999) << QStringLiteral("999");
        QTest::newRow("1000") << qint64(1000) << QStringLiteral("1.000");
        QTest::newRow("93750") << qint64(93750) << QStringLiteral("93.750");
        QTest::newRow("123423") << qint64(123423) << QStringLiteral("123.423");
        QTest::newRow("1234567") << qint64(1234567) << QStringLiteral("1.234.567");
        // Nineteen digits take six dots. A detour through double would lose the last digits.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << QStringLiteral("9.223.372.036.854.775.807");
        QTest::newRow("-1000") << qint64(-1000) << QStringLiteral("-1.000");
        // The sign is no digit: "-100" has four characters but only three digits, so no dot
        // follows the minus.
        QTest::newRow("-100") << qint64(-100) << QStringLiteral("-100");
    }

    void numberTexts()
    {
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QCOMPARE(chaintexts::numberText(number), text);
    }

    void loadTexts()
    {
        // Loads are whole tenths: 833 is 83,3.
        QCOMPARE(chaintexts::loadText(833), QStringLiteral("83,3"));
        QCOMPARE(chaintexts::loadText(1000), QStringLiteral("100"));
        QCOMPARE(chaintexts::loadText(5), QStringLiteral("0,5"));
    }

    void buffTexts()
    {
        // A buff of 1 has a dash for its text, and the loop below reads that dash back as 1.
        QCOMPARE(chaintexts::buffText(1), QStringLiteral("—"));
        QCOMPARE(chaintexts::buffText(4), QStringLiteral("4-fach"));
        for (qint32 buff = 1; buff <= calc::kChainMaxBuff; ++buff)
            QCOMPARE(chaintexts::buffOfText(chaintexts::buffText(buff)), buff);
        // A text that names no buff gives 0, which is free for this because buffs start at 1.
        QCOMPARE(chaintexts::buffOfText(QStringLiteral("6-fach")), 0);
        for (qint32 by = 0; by <= 2; ++by)
            QCOMPARE(chaintexts::buffByOfText(chaintexts::buffByText(by)), by);
        QCOMPARE(chaintexts::buffByText(1), QStringLiteral("Freund"));
        // Here 0 is a real value, so an unknown text gives -1 instead.
        QCOMPARE(chaintexts::buffByOfText(QStringLiteral("Feind")), -1);
    }

    void lostBuffTexts()
    {
        QCOMPARE(chaintexts::lostText({ calc::ChainLostPart::Kind::BuffName, QStringLiteral("Zunftsegen"), 0 }),
            QStringLiteral("Buff 'Zunftsegen'"));
        QCOMPARE(chaintexts::lostText({ calc::ChainLostPart::Kind::BuffBy, QStringLiteral("Erntefest"), 2 }),
            QStringLiteral("wer bufft 'Freund mit Premium' für Buff 'Erntefest'"));
    }

    void buffStartTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("seconds"); // -1: not a start
        QTest::addColumn<QString>("shown");
        QTest::newRow("start") << QStringLiteral("0:00") << qint64(0) << QStringLiteral("0:00");
        QTest::newRow("hours and minutes") << QStringLiteral("1:30") << qint64(5400) << QStringLiteral("1:30");
        // A number without a colon counts as minutes: 90 * 60 = 5400 seconds, shown again as
        // "1:30".
        QTest::newRow("minutes alone") << QStringLiteral("90") << qint64(5400) << QStringLiteral("1:30");
        QTest::newRow("blanks") << QStringLiteral(" 2:05 ") << qint64(7500) << QStringLiteral("2:05");
        // Hours do not wrap at 24: 26 * 3600 + 5 * 60 = 93900.
        QTest::newRow("a day and more") << QStringLiteral("26:05") << qint64(93900) << QStringLiteral("26:05");
        QTest::newRow("minutes beyond the hour") << QStringLiteral("1:60") << qint64(-1) << QString();
        QTest::newRow("seconds") << QStringLiteral("1:30:00") << qint64(-1) << QString();
        QTest::newRow("negative") << QStringLiteral("-1:00") << qint64(-1) << QString();
        QTest::newRow("empty") << QString() << qint64(-1) << QString();
        // 9000 hours are 375 days.
        QTest::newRow("beyond a year") << QStringLiteral("9000:00") << qint64(-1) << QString();
    }

    void buffStartTexts()
    {
        QFETCH(QString, text);
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        const std::optional<qint64> start = chaintexts::buffStartOfText(text);
        // The -1 stands for "no start", so that a start of 0 seconds remains a value of its own.
        QCOMPARE(start.value_or(-1), seconds);
        if (start)
            QCOMPARE(chaintexts::buffStartText(*start), shown);
    }

    void stockTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("shown");
        using Kind = calc::ChainStock::Kind;
        QTest::newRow("none") << QString() << true << int(Kind::None) << qint64(0) << QString();
        QTest::newRow("blanks") << QStringLiteral("  ") << true << int(Kind::None) << qint64(0) << QString();
        // A typed zero means no stock, so it comes back as an empty text and not as "0".
        QTest::newRow("zero") << QStringLiteral("0") << true << int(Kind::None) << qint64(0) << QString();
        QTest::newRow("pieces") << QStringLiteral("150") << true << int(Kind::Amount) << qint64(150)
                                << QStringLiteral("150");
        QTest::newRow("German dots") << QStringLiteral("2.500") << true << int(Kind::Amount) << qint64(2500)
                                     << QStringLiteral("2.500");
        QTest::newRow("all") << QStringLiteral("alles") << true << int(Kind::All) << qint64(0)
                             << QStringLiteral("alles");
        QTest::newRow("all, capital") << QStringLiteral("Alles") << true << int(Kind::All) << qint64(0)
                                      << QStringLiteral("alles");
        // In rejected rows the kind, amount and shown text are mere fillers, as the test returns
        // before comparing them.
        QTest::newRow("dots out of place") << QStringLiteral("2.50") << false << 0 << qint64(0) << QString();
        QTest::newRow("negative") << QStringLiteral("-5") << false << 0 << qint64(0) << QString();
        QTest::newRow("word") << QStringLiteral("viel") << false << 0 << qint64(0) << QString();
        // Sixteen digits would fit a qint64, so it is the length of the text that is refused, not
        // an overflow.
        QTest::newRow("too many digits") << QStringLiteral("1234567890123456") << false << 0 << qint64(0) << QString();
    }

    void stockTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, kind);
        QFETCH(qint64, amount);
        QFETCH(QString, shown);
        const std::optional<calc::ChainStock> stock = chaintexts::stockOfText(text);
        QCOMPARE(stock.has_value(), valid);
        if (!stock)
            return;
        QCOMPARE(int(stock->kind), kind);
        QCOMPARE(stock->amount, amount);
        QCOMPARE(chaintexts::stockText(*stock), shown);
    }
};

QTEST_GUILESS_MAIN(TestChainTexts)
#include "tst_chaintexts.moc"
