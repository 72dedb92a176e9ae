// The figures and words of the chain as the page "Produktionskette" shows them.

#include "forms/chaintexts.h"

#include <QTest>

#include <limits>

class TestChainTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rateTexts_data()
    {
        QTest::addColumn<qint64>("hundredths");
        QTest::addColumn<QString>("text");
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
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << QStringLiteral("9.223.372.036.854.775.807");
        QTest::newRow("-1000") << qint64(-1000) << QStringLiteral("-1.000");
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
        QCOMPARE(chaintexts::loadText(833), QStringLiteral("83,3"));
        QCOMPARE(chaintexts::loadText(1000), QStringLiteral("100"));
        QCOMPARE(chaintexts::loadText(5), QStringLiteral("0,5"));
    }

    void buffTexts()
    {
        QCOMPARE(chaintexts::buffText(1), QStringLiteral("—"));
        QCOMPARE(chaintexts::buffText(4), QStringLiteral("4-fach"));
        for (qint32 buff = 1; buff <= calc::kChainMaxBuff; ++buff)
            QCOMPARE(chaintexts::buffOfText(chaintexts::buffText(buff)), buff);
        QCOMPARE(chaintexts::buffOfText(QStringLiteral("6-fach")), 0);
    }
};

QTEST_GUILESS_MAIN(TestChainTexts)
#include "tst_chaintexts.moc"
