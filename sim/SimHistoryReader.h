// SPDX-License-Identifier: MIT
#pragma once
// Reads the closing files of the trading days before a snapshot: a folder of
// them (every *.csv in it) or files given one by one. Each file is one day:
// - the daily layout 日期,股票代码,股票名称,开盘价,收盘价,最高价,最低价,成交量(股)
//   (a six-digit code whose market follows from its first digits; a zero
//   volume means suspended; no previous close: a row takes it from the day
//   before's file where that has the code);
// - or a layout the snapshot reader knows (SimSnapshotCsvReader).
// The day is the file's 日期 (or date) column, yyyyMMdd or yyyy-MM-dd, where
// its rows give one, else its name (20260213.csv, 2026-02-13.csv).
//
// Every skipped line, file or date gets a warning naming file and line (the
// first 100 lines of a file, then a count); a
// file that gives no day is left out with one. The read fails with an error
// text when no file gives a usable day before the snapshot's.
#include "SimSnapshotCsvReader.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class SimHistoryReader
{
public:
    using Days = std::map<QDate, std::vector<SimSnapshotRow>>;

    // paths: one folder, or files. before: the snapshot's trading date
    // (invalid: any date).
    bool read(const QStringList& paths, const QDate& before, Days& days);

    QString errorText() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

    // The date a file name gives: 20260213.csv, 2026-02-13.csv; invalid otherwise.
    static QDate dateOfName(const QString& path);
    // yyyyMMdd or yyyy-MM-dd; invalid otherwise.
    static QDate parseDate(const QString& text);

private:
    bool readDaily(const QString& path, const QByteArray& data, QDate& date, std::vector<SimSnapshotRow>& rows);
    bool readOther(const QString& path, const QByteArray& data, QDate& date, std::vector<SimSnapshotRow>& rows);
    void warn(const QString& text);
    void warnLine(const QString& text);
    void countLineWarnings(const QString& path);

    QString m_error;
    QStringList m_warnings;
    int m_lineWarnings = 0; // of the file being read
};
