// SPDX-License-Identifier: MIT
#include "FuzzCsvHarness.h"

#include <QFile>
#include <QRegularExpression>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace FuzzCsv {

namespace {
// Drops every message below fatal. A qFatal, such as those in compareRows, is printed and then
// ends the process with abort.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}
} // namespace

void quietMessages()
{
    // A static local is initialised once, so repeated calls install the handler a single time.
    static const bool installed = [] {
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)installed;
}

QByteArray fileBytes(const char* header, const uint8_t* data, size_t size)
{
    QByteArray bytes;
    if (header)
        bytes = QByteArray(header) + '\n';
    // The first input byte is left out, with or without a header: header "a,b" and bytes "71,2"
    // give "a,b\n1,2". Empty input adds nothing, and the pointer then stays put.
    bytes.append(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), int(size > 0 ? size - 1 : 0));
    return bytes;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // QFile buffers writes, so a full disk may only show at the flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        std::abort();
}

bool wellFormedRow(const SimSnapshotRow& row)
{
    static const QRegularExpression code(QStringLiteral("^[0-9]{6}$"));
    return code.match(QString::fromStdString(row.code())).hasMatch() && (row.market() == "SH" || row.market() == "SZ")
           && std::isfinite(row.close) && row.close >= 0 && std::isfinite(row.preClose) && row.preClose >= 0;
}

QString utf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

QString trimmedText(const QByteArray& field)
{
    return utf8(field).trimmed();
}

// Checks the spelling by hand because strtod alone would also take "inf", "nan", hex and leading
// spaces. "5." and ".5" pass; "." and "1e" fail.
bool decimal(const QString& text, double& value)
{
    const std::string s = text.toStdString();
    std::size_t i = 0;
    const auto sign = [&] {
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
    };
    const auto digitsRead = [&] {
        const std::size_t from = i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
            ++i;
        return i - from;
    };
    sign();
    std::size_t digits = digitsRead();
    if (i < s.size() && s[i] == '.') {
        ++i;
        digits += digitsRead();
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        sign();
        if (digitsRead() == 0)
            return false;
    }
    if (i != s.size())
        return false;
    // strtod sets errno only on error, so an old value must be cleared first. "1e-999" underflows
    // to 0 and is refused here; "1e999" becomes infinite and fails the last check.
    errno = 0;
    value = std::strtod(s.c_str(), nullptr);
    if (errno == ERANGE && value == 0)
        return false;
    return std::isfinite(value) && value >= 0;
}

bool plain(const QByteArray& bytes)
{
    // Invalid UTF-8 decodes to replacement characters, so it does not survive the round trip.
    return !bytes.contains('"') && bytes.size() <= SimSnapshotCsvReader::maxLineBytes && utf8(bytes).toUtf8() == bytes;
}

QList<QByteArray> lines(QByteArray bytes)
{
    // Pairs go first; otherwise "a\r\nb" would gain an empty line between a and b.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    return bytes.split('\n');
}

void compareRows(const std::vector<SimSnapshotRow>& kept, const std::vector<SimSnapshotRow>& expected,
                 bool (*same)(const SimSnapshotRow&, const SimSnapshotRow&), QByteArray (*describe)(const SimSnapshotRow&))
{
    // Equal sizes keep expected[i] below in range, as qFatal does not return.
    if (kept.size() != expected.size())
        qFatal("the reader kept %d rows, the reference %d", int(kept.size()), int(expected.size()));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (!same(kept[i], expected[i]))
            qFatal("row %d: the reader kept \"%s\", the reference \"%s\"", int(i), describe(kept[i]).constData(),
                   describe(expected[i]).constData());
    }
}

} // namespace FuzzCsv
