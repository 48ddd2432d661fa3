// SPDX-License-Identifier: MIT
#pragma once
// What the targets of the CSV readers share: the input written out as a file
// (a header line first, when the first byte asks for one), the readers'
// warnings kept quiet, the pieces of the reference parses that read the same
// way in every layout, and the row-by-row comparison of the reader's rows
// with the reference's.
#include "SimSnapshotCsvReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FuzzCsv {

// Keeps the readers' warnings (one a skipped line) off the output; a fatal
// message still aborts, so libFuzzer records the input. Once is enough.
void quietMessages();

// The bytes of the file: header and a line end unless header is null, then
// the input after its first byte (the target's choices).
QByteArray fileBytes(const char* header, const uint8_t* data, size_t size);
// Writes bytes to path; aborts where it cannot.
void writeFile(const QString& path, const QByteArray& bytes);

// Six ASCII digits, SH or SZ, a finite close and previous close of zero or more.
bool wellFormedRow(const SimSnapshotRow& row);

// --- Pieces of the reference parses.

// With its size: Qt 5's fromUtf8(QByteArray) would end the text at a NUL byte.
QString utf8(const QByteArray& bytes);
QString trimmedText(const QByteArray& field);
// A decimal number of zero or more: sign, digits with at most one point, an
// exponent. A result that underflows to zero, an infinity or a NaN is none.
bool decimal(const QString& text, double& value);
// Whether a reference can judge these bytes at all: no quotes, UTF-8, no longer than a line may be.
bool plain(const QByteArray& bytes);
// The lines of bytes, whatever their line ends.
QList<QByteArray> lines(QByteArray bytes);

// The reader kept exactly the reference's rows, field for field, in order; aborts otherwise.
void compareRows(const std::vector<SimSnapshotRow>& kept, const std::vector<SimSnapshotRow>& expected,
                 bool (*same)(const SimSnapshotRow&, const SimSnapshotRow&), QByteArray (*describe)(const SimSnapshotRow&));

} // namespace FuzzCsv
