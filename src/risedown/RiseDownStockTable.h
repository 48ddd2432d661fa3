// SPDX-License-Identifier: MIT
#pragma once
/// @file
/// QV::RiseDownStockTable: the stocks behind one statistics run.
#include "WideDataViewExport.h"

#include "RiseDownTypes.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace QV {

/// Display data of the stocks behind one statistics run: code, market, name,
/// last price, change, previous close and, where the quote has them, the
/// day's open, high, low, volume and amount; one row per counted A-share in
/// snapshot order. Built on the worker thread that runs the statistics, then
/// shared read-only (std::shared_ptr<const RiseDownStockTable>), so the GUI
/// thread reads it without a lock. Every @p row lies in 0 .. size() - 1.
///
/// @since 0.3
class WIDEDATAVIEW_EXPORT RiseDownStockTable
{
public:
    /// What a row holds of its quote; missingPrice (the largest double) where
    /// the quote has no such value.
    struct Quote
    {
        double lastPrice = RiseDown::missingPrice; ///< last price
        double preClose = RiseDown::missingPrice;  ///< previous close
        double changePercent = 0;                  ///< change in percent, as classified
        double open = RiseDown::missingPrice;      ///< first trade of the day
        double high = RiseDown::missingPrice;      ///< highest trade of the day
        double low = RiseDown::missingPrice;       ///< lowest trade of the day
        double volume = RiseDown::missingPrice; ///< shares
        double amount = RiseDown::missingPrice; ///< yuan
    };
    /// The optional values of a quote, as bits of fields().
    enum Field : std::uint8_t { FieldOpen = 1, FieldHigh = 2, FieldLow = 4, FieldVolume = 8, FieldAmount = 16 };

    /// Number of rows.
    /// @return the rows of the table
    int size() const { return static_cast<int>(m_rows.size()); }
    /// Whether the table has no row.
    /// @return true for an empty table
    bool isEmpty() const { return m_rows.empty(); }

    /// The instrument's code.
    /// @param row the row
    /// @return such as "600000"
    QString code(int row) const;
    /// The instrument's market.
    /// @param row the row
    /// @return such as "SH"
    QString market(int row) const;
    /// The instrument's key.
    /// @param row the row
    /// @return code and market, such as "600000.SH"
    QString key(int row) const;
    /// The instrument's name.
    /// @param row the row
    /// @return the name as the quote gives it
    QString name(int row) const;
    /// Last price.
    /// @param row the row
    /// @return the price, or missingPrice
    double lastPrice(int row) const { return rowAt(row).lastPrice; }
    /// Previous close.
    /// @param row the row
    /// @return the price, or missingPrice
    double preClose(int row) const { return rowAt(row).preClose; }
    /// Change against the previous close, as classified.
    /// @param row the row
    /// @return the change in percent
    double changePercent(int row) const { return rowAt(row).change; }
    /// Last price less previous close.
    /// @param row the row
    /// @return the change, or missingPrice without both prices
    double changeAmount(int row) const;
    /// First trade of the day.
    /// @param row the row
    /// @return the price, or missingPrice when the quote has none
    double open(int row) const { return stored(rowAt(row).open); }
    /// Highest trade of the day.
    /// @param row the row
    /// @return the price, or missingPrice when the quote has none
    double high(int row) const { return stored(rowAt(row).high); }
    /// Lowest trade of the day.
    /// @param row the row
    /// @return the price, or missingPrice when the quote has none
    double low(int row) const { return stored(rowAt(row).low); }
    /// Shares traded.
    /// @param row the row
    /// @return the volume, or missingPrice when the quote has none
    double volume(int row) const { return stored(rowAt(row).volume); }
    /// Yuan traded.
    /// @param row the row
    /// @return the amount, or missingPrice when the quote has none
    double amount(int row) const { return stored(rowAt(row).amount); }
    /// The optional values the table carries.
    /// @return the Field bits that at least one row carries
    unsigned fields() const { return m_fields; }
    /// Whether the table carries an optional value.
    /// @param field the value
    /// @return true when at least one row carries it
    bool hasField(Field field) const { return (m_fields & field) != 0; }

    /// The row of an instrument (a list keeps its selection across refreshes by instrument).
    /// @param market the instrument's market, such as "SH"
    /// @param code the instrument's code, such as "600000"
    /// @return its row, or -1 when it is not in the table
    int find(const QString& market, const QString& code) const;

    /// The table's memory.
    /// @return bytes held by the table, its own object included
    std::size_t memoryBytes() const;

    /// Makes room, while the table is built (before it is shared).
    /// @param rows rows to make room for
    /// @param textBytes bytes of keys and names to make room for
    void reserve(std::size_t rows, std::size_t textBytes);
    /// Adds a row, while the table is built (before it is shared).
    /// @param key "code.market"
    /// @param dot the position of the dot in @p key
    /// @param name the instrument's name
    /// @param quote the row's values
    /// @return the new row
    int append(std::string_view key, std::size_t dot, std::string_view name, const Quote& quote)
    {
        if (key.size() > keyLimit || name.size() > nameLimit)
            return appendCut(key, dot, name, quote);
        const std::size_t end = m_textSize + key.size() + name.size();
        if (end > m_textCapacity)
            growText(end);
        Row row;
        row.lastPrice = quote.lastPrice;
        row.preClose = quote.preClose;
        row.change = quote.changePercent;
        row.open = kept(quote.open, FieldOpen);
        row.high = kept(quote.high, FieldHigh);
        row.low = kept(quote.low, FieldLow);
        row.volume = kept(quote.volume, FieldVolume);
        row.amount = kept(quote.amount, FieldAmount);
        row.keyOffset = static_cast<std::uint32_t>(m_textSize);
        row.nameOffset = static_cast<std::uint32_t>(m_textSize + key.size());
        row.nameSize = static_cast<std::uint16_t>(name.size());
        row.keySize = static_cast<std::uint8_t>(key.size());
        row.dot = static_cast<std::uint8_t>(dot < key.size() ? dot : key.size());
        char* out = m_text.get() + m_textSize;
        std::memcpy(out, key.data(), key.size());
        std::memcpy(out + key.size(), name.data(), name.size());
        m_textSize = end;
        m_rows.push_back(row);
        return static_cast<int>(m_rows.size()) - 1;
    }

private:
    /// The day's values are for display only and kept as float (NaN when
    /// missing): with them a row stays 56 bytes, so both days' tables and
    /// lists of the whole market stay under 1 MiB.
    struct Row
    {
        double lastPrice;
        double preClose;
        double change;
        float open;
        float high;
        float low;
        float volume;
        float amount;
        std::uint32_t keyOffset; ///< "code.market" in m_text
        std::uint32_t nameOffset;
        std::uint16_t nameSize;
        std::uint8_t keySize;
        std::uint8_t dot;
    };

    /// Keys are short instrument codes; longer texts are cut at the field's
    /// width rather than wrapped into a wrong row.
    static constexpr std::size_t keyLimit = UINT8_MAX;
    static constexpr std::size_t nameLimit = UINT16_MAX;

    const Row& rowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    static double stored(float value) { return value == value ? double(value) : RiseDown::missingPrice; }
    float kept(double value, Field field)
    {
        if (!(value >= 0) || value >= RiseDown::missingPrice)
            return std::numeric_limits<float>::quiet_NaN();
        m_fields |= field;
        return static_cast<float>(value);
    }

    std::string_view text(std::uint32_t offset, std::size_t size) const;
    void growText(std::size_t needed);
    int appendCut(std::string_view key, std::size_t dot, std::string_view name, const Quote& quote);

    std::vector<Row> m_rows;
    /// Keys and names back to back, m_textSize of m_textCapacity bytes used.
    std::unique_ptr<char[]> m_text;
    std::size_t m_textSize = 0;
    std::size_t m_textCapacity = 0;
    unsigned m_fields = 0;
};

} // namespace QV
