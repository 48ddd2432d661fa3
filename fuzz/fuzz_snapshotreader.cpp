// Reads any bytes as a snapshot file. The reader may refuse the file or skip
// lines, but every row it keeps is well-formed: six-digit code, SH or SZ,
// finite prices of zero or more; a refusal always says why.
#include "SimSnapshotCsvReader.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// The reader warns once per skipped line; thousands of lines a second.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::abort();
    }
}

bool wellFormed(const SimSnapshotRow& row)
{
    static const QRegularExpression code(QStringLiteral("^\\d{6}$"));
    return code.match(QString::fromStdString(row.code)).hasMatch() && (row.market == "SH" || row.market == "SZ")
           && std::isfinite(row.preClose) && std::isfinite(row.close) && row.preClose >= 0 && row.close >= 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = [] {
        qInstallMessageHandler(quiet);
        return dir.filePath(QStringLiteral("snapshot.csv"));
    }();

    // Most inputs start with the header, so the fuzzer reaches the rows.
    QByteArray bytes;
    const bool withHeader = size > 0 && (data[0] & 1);
    if (withHeader)
        bytes = QByteArray(SimSnapshotCsvReader::header()) + '\n';
    bytes.append(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0), int(size > 0 ? size - 1 : 0));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(bytes);
    }

    SimSnapshotCsvReader reader;
    std::vector<SimSnapshotRow> rows;
    if (!reader.read(path, rows)) {
        if (reader.errorText().isEmpty())
            qFatal("a refused snapshot gives no reason");
        return 0;
    }
    for (const SimSnapshotRow& row : rows) {
        if (!wellFormed(row))
            qFatal("kept a malformed row: %s", row.code.c_str());
    }
    return 0;
}
