// SPDX-License-Identifier: MIT
#pragma once
// Splits CSV bytes into records (RFC 4180): fields separated by commas,
// records by LF, CRLF or CR, a field in double quotes may hold commas, line
// breaks and doubled quotes. A record longer than the cap, with an unclosed
// quote or with text after a closing quote is marked bad; reading then goes
// on at the next line, so one bad line costs only itself.
#include <QByteArray>
#include <QList>

class SimCsvRecords
{
public:
    enum Fault { NoFault, TooLong, BadQuote };

    struct Record
    {
        int line = 0;              // first line of the record, from 1
        QList<QByteArray> fields;
        Fault fault = NoFault;
        bool ended = true;         // false: the data ended inside the record, before its line break
    };

    SimCsvRecords(const QByteArray& data, int maxRecordBytes);

    // False at the end of the data.
    bool next(Record& record);

private:
    const QByteArray& m_data;
    const int m_maxRecordBytes;
    int m_pos = 0;
    int m_line = 1;
};
