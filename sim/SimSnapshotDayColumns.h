// SPDX-License-Identifier: MIT
#pragma once
// The optional columns of a snapshot file that carry the day behind the last
// price: open, high, low, volume (shares) and amount (yuan), from the
// project's layout (open,high,low,volume,amount) or akshare's spot quote
// (今开,最高,最低,成交量,成交额). Kept apart from the reader's required
// columns: a file without them reads as before, and the values it lacks stay
// missing (the largest double), never zero.
//
// The day of a traded A-share must keep the range rules (RiseDownDayRange.h):
// low <= high, the last price and the open inside [low, high], high and low
// within a cent of the limit prices, the last price too. A row that breaks
// one is kept with a warning; the statistics leave it out of the limit board
// (out of the counts where the last price is beyond its limits).
#include <QByteArray>
#include <QList>
#include <QString>

class SimSnapshotRow;

class SimSnapshotDayColumns
{
public:
    enum Field { Open, High, Low, Volume, Amount, FieldCount };

    // Finds the columns in the header record; false with `why` when one appears twice.
    bool locate(const QList<QByteArray>& header, QString& why);
    bool hasAny() const;
    bool has(Field field) const { return m_index[field] >= 0; }

    // Fills the row's day fields from a record of the header's width; an
    // empty field stays missing. False with `why` on a value that is no
    // number of zero or more.
    bool parse(const QList<QByteArray>& fields, SimSnapshotRow& row, QString& why) const;

    static QString fieldName(Field field);

    // A broken rule: a QV::RiseDown::DayRange other than Believed and NoRange, or LastBeyondLimit.
    static constexpr int LastBeyondLimit = 8;
    static constexpr int RuleCount = 9;
    // The price limit in percent of a row (0: none), from its code and name as the exchanges set it.
    static int limitOf(const SimSnapshotRow& row);
    // The first rule the row breaks; -1 when it keeps them or has no day. `checked`:
    // the row is a traded A-share with usable prices, whose day the rules apply to.
    static int brokenRule(const SimSnapshotRow& row, bool& checked);
    // What the row shows of the broken rule, as a warning says it.
    static QString ruleText(int rule, const SimSnapshotRow& row);
    // The columns that look wrong when most rows break the rule.
    static QString suspectColumns(int rule);

private:
    int m_index[FieldCount] = {-1, -1, -1, -1, -1};
};
