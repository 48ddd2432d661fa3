// SPDX-License-Identifier: MIT
// Display text of numbers and host strings.
#include "FormatNumber.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Pins the display text that formatDoubleNumber gives for a value, a number of decimals and a set
// of flags, and the QString that sToQs makes from UTF-8 bytes. Each _data function fills a table,
// and the test of the same name runs once for each row. The metatype declaration lets long double
// serve as a column type, so values beyond the double range can be tested too.
Q_DECLARE_METATYPE(long double)

class tst_FormatNumber : public QObject
{
    Q_OBJECT
private slots:
    void formatDoubleNumber_data();
    void formatDoubleNumber();
    void sToQs_data();
    void sToQs();
};

void tst_FormatNumber::formatDoubleNumber_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("expected");

    const QString invalid = QStringLiteral("非法值");
    // The largest double held as a long double, so that doubling it further down does not overflow
    // where long double has the wider range.
    const long double largest = std::numeric_limits<double>::max();
    const int plain = 0;
    // Adds a percent sign but does not multiply by 100: 3.14159 gives 3.14%, not 314.16%.
    const int percent = 0x10000;
    // Scales by size: from 1e4 the value is divided by 1e4 and marked 万, from 1e8 it is divided by
    // 1e8 and marked 亿.
    const int magnitude = 0x40000;

    QTest::newRow("plain, 2 decimals") << 1234.5678L << 2 << plain << "1234.57";
    QTest::newRow("plain, 0 decimals") << 1234.6L << 0 << plain << "1235";
    QTest::newRow("plain, negative") << -12.3456L << 2 << plain << "-12.35";
    // Plain rounding of -0.001 to two places would give -0.00, so the sign has to go when no digit
    // is left to carry it.
    QTest::newRow("plain, negative rounding to zero has no sign") << -0.001L << 2 << plain << "0.00";
    QTest::newRow("plain, large values are not scaled") << 123456789.0L << 2 << plain << "123456789.00";
    QTest::newRow("plain, zero") << 0.0L << 0 << plain << "0";

    QTest::newRow("percent") << 3.14159L << 2 << percent << "3.14%";
    QTest::newRow("percent, negative") << -1.5L << 2 << percent << "-1.50%";
    QTest::newRow("percent, 0 decimals") << 12.4L << 0 << percent << "12%";
    QTest::newRow("percent, above 1e4 not scaled") << 25000.0L << 2 << percent << "25000.00%";

    QTest::newRow("magnitude, below 1e4 keeps decimals 2") << 9999.99L << 2 << magnitude << "9999.99";
    QTest::newRow("magnitude, below 1e4 keeps decimals 0") << 123.4L << 0 << magnitude << "123";
    // The unit is chosen from the value before rounding. 9999.999 is below 1e4, so it gets no unit
    // although its text rounds up to 10000.00.
    QTest::newRow("magnitude, just below 1e4 rounds without a unit") << 9999.999L << 2 << magnitude << "10000.00";
    QTest::newRow("magnitude, exactly 1e4") << 10000.0L << 2 << magnitude << "1.00万";
    // The requested 0 decimals count only below 1e4. Here 12345.678 / 1e4 = 1.2345678 is shown
    // with two.
    QTest::newRow("magnitude, 万 always two decimals") << 12345.678L << 0 << magnitude << "1.23万";
    QTest::newRow("magnitude, negative 万") << -12345.0L << 2 << magnitude << "-1.23万";
    // The same rule at the next limit: 99999999 / 1e4 = 9999.9999 rounds to 10000.00 and still
    // does not move on to 亿.
    QTest::newRow("magnitude, just below 1e8 stays 万") << 99999999.0L << 2 << magnitude << "10000.00万";
    QTest::newRow("magnitude, exactly 1e8") << 100000000.0L << 2 << magnitude << "1.00亿";
    QTest::newRow("magnitude, 亿 always two decimals") << 123456789.0L << 0 << magnitude << "1.23亿";
    QTest::newRow("magnitude, negative 亿") << -250000000.0L << 2 << magnitude << "-2.50亿";
    // 亿 is the last unit, so the number before it simply grows: 3.5e12 / 1e8 = 35000.
    QTest::newRow("magnitude, far above 1e8") << 3.5e12L << 2 << magnitude << "35000.00亿";

    QTest::newRow("NaN") << static_cast<long double>(std::nan("")) << 2 << plain << invalid;
    QTest::newRow("NaN with percent, no sign added") << static_cast<long double>(std::nan("")) << 2 << percent << invalid;
    QTest::newRow("+inf") << std::numeric_limits<long double>::infinity() << 2 << magnitude << invalid;
    QTest::newRow("-inf") << -std::numeric_limits<long double>::infinity() << 2 << plain << invalid;
    QTest::newRow("largest double") << largest << 2 << plain << invalid;
    QTest::newRow("largest double, negative") << -largest << 2 << magnitude << invalid;
    QTest::newRow("within 1e-5 of the largest double") << largest - 1e-6L << 2 << percent << invalid;
    QTest::newRow("beyond the double range") << largest * 2.0L << 2 << plain << invalid;
    // Neighbouring doubles at this size lie far more than 1e-5 apart, so this one must still be
    // formatted. Its expected text has 309 digits and is computed instead of written out.
    const double belowLargest = std::nextafter(std::numeric_limits<double>::max(), 0.0);
    QTest::newRow("next double below the largest is a number")
        << static_cast<long double>(belowLargest) << 0 << plain << QString::number(belowLargest, 'f', 0);
}

void tst_FormatNumber::formatDoubleNumber()
{
    QFETCH(long double, value);
    QFETCH(int, decimals);
    QFETCH(int, flags);
    QFETCH(QString, expected);
    // The leading :: is needed because the test slot has the same name and would hide the free
    // function. The last argument is the text returned for values that are not numbers, and must
    // match invalid in the table.
    const QString text = ::formatDoubleNumber(value, decimals, CFlags<EFormatNumberFlag>(flags), false, QStringLiteral("非法值"));
    QCOMPARE(text, expected);
}

void tst_FormatNumber::sToQs_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QString>("expected");
    QTest::newRow("code") << QByteArray("600000") << QStringLiteral("600000");
    QTest::newRow("name") << QByteArray("沪深300") << QStringLiteral("沪深300");
    QTest::newRow("empty") << QByteArray() << QString();
}

void tst_FormatNumber::sToQs()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QString, expected);
    // Passing the size builds the string from exactly the bytes in the row. The :: again reaches
    // past the slot of the same name.
    QCOMPARE(::sToQs(std::string(utf8.constData(), utf8.size())), expected);
}

QTEST_APPLESS_MAIN(tst_FormatNumber)
#include "tst_formatnumber.moc"
