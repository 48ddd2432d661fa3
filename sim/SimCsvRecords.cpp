// SPDX-License-Identifier: MIT
#include "SimCsvRecords.h"

// Scans the bytes once per record, tracking whether the position is inside quotes or just behind a
// closing one. Each next() call starts where the last one stopped and returns true for a bad
// record too, so callers must check its fault. Only a reference to the data is kept: the bytes
// must outlive this object and stay unchanged.
SimCsvRecords::SimCsvRecords(const QByteArray& data, int maxRecordBytes)
    : m_data(data)
    , m_maxRecordBytes(maxRecordBytes)
{
}

bool SimCsvRecords::next(Record& record)
{
    record = Record();
    if (m_pos >= m_data.size())
        return false;
    record.line = m_line;
    const int start = m_pos;
    const int size = m_data.size();
    QByteArray field;
    bool inQuotes = false;
    bool afterQuote = false;
    int pos = start;
    int line = m_line;
    // Searches for the line feed from the start of the record, not from the fault, so an unclosed
    // quote that swallowed many lines still costs only its first.
    auto fail = [&](Fault fault) {
        record.fault = fault;
        record.fields.clear();
        const int end = m_data.indexOf('\n', start);
        record.ended = end >= 0;
        m_pos = end < 0 ? size : end + 1;
        m_line = record.line + 1;
        return true;
    };
    while (pos < size) {
        const char c = m_data.at(pos);
        // The line break that ends a record of exactly the cap is no excess.
        if (pos - start >= m_maxRecordBytes && (inQuotes || (c != '\n' && c != '\r')))
            return fail(TooLong);
        if (inQuotes) {
            if (c == '"') {
                // A doubled quote stands for one quote character: "a""b" yields a"b.
                if (pos + 1 < size && m_data.at(pos + 1) == '"') {
                    field += '"';
                    pos += 2;
                    continue;
                }
                inQuotes = false;
                afterQuote = true;
            } else {
                if (c == '\n')
                    ++line;
                field += c;
            }
            ++pos;
            continue;
        }
        if (c == ',') {
            record.fields.append(field);
            field.clear();
            afterQuote = false;
            ++pos;
            continue;
        }
        if (c == '\n' || c == '\r') {
            pos += (c == '\r' && pos + 1 < size && m_data.at(pos + 1) == '\n') ? 2 : 1;
            record.fields.append(field);
            m_pos = pos;
            m_line = line + 1;
            return true;
        }
        // A quote may only open a field. Both ab"c and "ab"c are faults.
        if (c == '"' && field.isEmpty() && !afterQuote) {
            inQuotes = true;
        } else if (c == '"' || afterQuote) {
            return fail(BadQuote);
        } else {
            field += c;
        }
        ++pos;
    }
    if (inQuotes)
        return fail(BadQuote);
    // No line break followed, so the last field is stored here and the record is marked as not
    // ended.
    record.fields.append(field);
    record.ended = false;
    m_pos = size;
    m_line = line + 1;
    return true;
}
