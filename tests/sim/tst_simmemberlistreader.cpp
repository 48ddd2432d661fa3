// SPDX-License-Identifier: MIT
// The 沪深300 member list as a user gives it: codes that are not in the
// snapshot, suffixes that name the other market, one code listed a million
// times, bytes that no line of text holds.
#include "SimMemberListReader.h"

#include "TestPaths.h"

#include <QtTest>

namespace {
// Returns the path, or an empty string when the bytes could not be written in full. The file
// closes on return, so the reader opens finished content.
QString writeFile(const QString& name, const QByteArray& bytes)
{
    const QString path = TestPaths::outputFile(name);
    QFile file(path);
    // Data rows share one file name; Truncate keeps a long list of one row from showing behind a
    // shorter one of the next.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

SimSnapshotRow row(const char* code, const char* market)
{
    SimSnapshotRow r;
    r.setInstrument(code, market);
    r.preClose = 10;
    r.close = 10.5;
    return r;
}

// 600000.SH, 600519.SH, 000001.SZ.
const SimMemberListReader::Rows& snapshot()
{
    // Built once at the first call and kept until the program ends, so the address that a test
    // passes to the reader stays valid.
    static const SimMemberListReader::Rows rows = {row("600000", "SH"), row("600519", "SH"), row("000001", "SZ")};
    return rows;
}
} // namespace

// A list is handled in two steps: read() turns the file into members and refuses what is not text,
// then checkAgainst() compares the members with the snapshot rows. A list may pass the first step
// and fail the second; the two pairs of tests follow that split.
class TestSimMemberListReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void membersAreCheckedAgainstTheSnapshot_data();
    void membersAreCheckedAgainstTheSnapshot();
    void unreadableListIsRefusedAlike_data();
    void unreadableListIsRefusedAlike();
};

void TestSimMemberListReader::membersAreCheckedAgainstTheSnapshot_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("last"); // in the last warning, or in the error when refused
    // A code without a suffix, one with a suffix and one with a lower-case suffix are accepted
    // alike, without a warning.
    QTest::newRow("every member in the snapshot") << QByteArray("600000\n600519.SH\n000001.sz\n") << true << 0 << QString();
    QTest::newRow("a code the snapshot does not hold") << QByteArray("600000\n600004\n") << true << 1
                                                       << "600004.SH is in no snapshot file";
    QTest::newRow("a suffix naming the other market") << QByteArray("600000\n600519.SZ\n") << true << 1
                                                      << "but 600519.SH is: its suffix names the other market";
    QTest::newRow("000001.SH, an index code in Shanghai") << QByteArray("600000\n000001.SH\n") << true << 1 << "but 000001.SZ is";
    // Each of the two members earns its own warning, and with none left the list is refused with
    // an error on top.
    QTest::newRow("none in the snapshot") << QByteArray("600519.SZ\n000001.SH\n") << false << 2 << "the group 沪深300 would be empty";
    // One known code keeps the list acceptable, followed by 601000 to 601149. A hundred of these
    // are named one by one and a last line counts the other 50, hence keptWarnings + 1.
    QByteArray unknown = "600000\n";
    for (int i = 0; i < 150; ++i)
        unknown += QByteArray::number(601000 + i) + '\n';
    QTest::newRow("150 unknown codes") << unknown << true << SimMemberListReader::keptWarnings + 1
                                       << "… and 50 more members in no snapshot file";
    // The first listing is no repeat, which leaves 199,999. A hundred get their own warning and
    // the last line counts the other 199,899.
    QTest::newRow("one code listed 200,000 times") << QByteArray("600000\n").repeated(200000) << true
                                                   << SimMemberListReader::keptWarnings + 1 << "… and 199,899 more codes listed again";
}

void TestSimMemberListReader::membersAreCheckedAgainstTheSnapshot()
{
    QFETCH(QByteArray, list);
    QFETCH(bool, accepted);
    QFETCH(int, warnings);
    QFETCH(QString, last);
    const QString path = writeFile(QStringLiteral("members.txt"), list);
    SimMemberListReader reader;
    std::vector<SimMemberListReader::Member> members;
    // Reading succeeds for all these lists, even those refused later: whether a code is in the
    // snapshot is not asked here.
    QVERIFY2(reader.read(path, members), qPrintable(reader.errorText()));
    // The braces hold the rows of two days; a null pointer stands for a day that was not read from
    // a file.
    QCOMPARE(reader.checkAgainst(path, members, {&snapshot(), nullptr}), accepted);
    QCOMPARE(reader.warnings().size(), warnings);
    if (!accepted)
        QVERIFY2(reader.errorText().contains(path) && reader.errorText().contains(last), qPrintable(reader.errorText()));
    else if (warnings > 0)
        QVERIFY2(reader.warnings().last().contains(last), qPrintable(reader.warnings().last()));
    // A day not read from a file is not checked.
    SimMemberListReader simulated;
    // With both days null there is nothing to compare with, so even the lists refused above are
    // accepted.
    QVERIFY(simulated.checkAgainst(path, members, {nullptr, nullptr}));
}

void TestSimMemberListReader::unreadableListIsRefusedAlike_data()
{
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("named");
    // Qt 5's fromUtf8(QByteArray) ended the line at the NUL and took 600519.
    QTest::newRow("a NUL byte in a line") << QByteArray("600000\n600519\0.SZ\n", 18) << "line 2";
    QTest::newRow("a NUL byte at a line's end") << QByteArray("600519\0\n", 8) << "line 1";
    // The pieces are split so that no escape takes in the digit after it: \xFE followed by 6, or
    // \0 followed by 0, would be read as one longer escape. The mark, six digits and the line end
    // make 2 + 12 + 2 = 16 bytes.
    QTest::newRow("UTF-16 with its byte-order mark") << QByteArray("\xFF\xFE" "6\0" "0\0" "0\0" "0\0" "0\0" "0\0" "\n\0", 16) << "UTF-16";
    QTest::newRow("UTF-16 without one") << QByteArray("6\0" "0\0" "0\0" "5\0" "1\0" "9\0" "\n\0", 14) << "UTF-16";
}

void TestSimMemberListReader::unreadableListIsRefusedAlike()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, named);
    const QString path = writeFile(QStringLiteral("members_bad.txt"), list);
    SimMemberListReader reader;
    std::vector<SimMemberListReader::Member> members;
    QVERIFY(!reader.read(path, members));
    // A refused file leaves no members behind, not even from good lines before the bad one.
    QVERIFY(members.empty());
    QVERIFY2(reader.errorText().contains(path) && reader.errorText().contains(named), qPrintable(reader.errorText()));
}

QTEST_GUILESS_MAIN(TestSimMemberListReader)
#include "tst_simmemberlistreader.moc"
