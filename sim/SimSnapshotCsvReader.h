#pragma once
// Reads a whole-market snapshot from a CSV file with the header
// code,market,name,pre_close,close,suspended (market "SH" or "SZ"; suspended
// 1 or 0, empty meaning 0). A malformed line is skipped with one warning that
// names its line number; a file that cannot be read, or lacks the header,
// fails with an error text.
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

struct SimSnapshotRow
{
    std::string code;
    std::string market;
    std::string name;     // UTF-8
    double preClose = 0;
    double close = 0;
    bool suspended = false;
};

class SimSnapshotCsvReader
{
public:
    static const char* header() { return "code,market,name,pre_close,close,suspended"; }

    // True on success; `warnings` gets one text per skipped line.
    bool read(const QString& path, std::vector<SimSnapshotRow>& rows);

    QString errorText() const { return m_error; }
    QStringList warnings() const { return m_warnings; }

private:
    bool parseLine(const QString& line, SimSnapshotRow& row, QString& why) const;

    QString m_error;
    QStringList m_warnings;
};
