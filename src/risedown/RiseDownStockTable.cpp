// SPDX-License-Identifier: MIT
#include "risedown/RiseDownStockTable.h"

#include <algorithm>
#include <cstring>

namespace QV {

// Stores the stocks as rows that point by offset and length into one shared text buffer, and
// builds a QString only when a field is asked for. Offsets stay valid when growText() moves the
// buffer, but a view returned by text() does not, so it must be used before the table grows. Row
// numbers are not checked by the accessors.
std::string_view RiseDownStockTable::text(std::uint32_t offset, std::size_t size) const
{
    return std::string_view(m_text.get(), m_textSize).substr(offset, size);
}

// Takes the total size needed, not the increase, and at least doubles the buffer so that repeated
// appends seldom copy. The old text is copied before its buffer is released.
void RiseDownStockTable::growText(std::size_t needed)
{
    const std::size_t capacity = std::max(needed, 2 * m_textCapacity);
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (m_textSize)
        std::memcpy(grown.get(), m_text.get(), m_textSize);
    m_text = std::move(grown);
    m_textCapacity = capacity;
}

QString RiseDownStockTable::code(int row) const
{
    const Row& r = m_rows[row];
    const std::string_view t = text(r.keyOffset, r.dot);
    return QString::fromUtf8(t.data(), static_cast<int>(t.size()));
}

QString RiseDownStockTable::market(int row) const
{
    const Row& r = m_rows[row];
    // Skips the dot: with key "600519.SH" and dot 6, the market is the 2 bytes from position 7.
    const std::string_view t = text(r.keyOffset + r.dot + 1u, r.keySize - r.dot - 1u);
    return QString::fromUtf8(t.data(), static_cast<int>(t.size()));
}

QString RiseDownStockTable::key(int row) const
{
    const Row& r = m_rows[row];
    const std::string_view t = text(r.keyOffset, r.keySize);
    return QString::fromUtf8(t.data(), static_cast<int>(t.size()));
}

QString RiseDownStockTable::name(int row) const
{
    const Row& r = m_rows[row];
    const std::string_view t = text(r.nameOffset, r.nameSize);
    return QString::fromUtf8(t.data(), static_cast<int>(t.size()));
}

// Compares row by row from the start, so the cost grows with the table; the first match wins and
// -1 means none.
int RiseDownStockTable::find(const QString& market, const QString& code) const
{
    const std::string wanted = (code + QLatin1Char('.') + market).toStdString();
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (text(m_rows[row].keyOffset, m_rows[row].keySize) == wanted)
            return static_cast<int>(row);
    }
    return -1;
}

std::size_t RiseDownStockTable::memoryBytes() const
{
    return sizeof(*this) + m_rows.capacity() * sizeof(Row) + m_textCapacity;
}

void RiseDownStockTable::reserve(std::size_t rows, std::size_t textBytes)
{
    m_rows.reserve(rows);
    if (textBytes > m_textCapacity)
        growText(textBytes);
}

// Shortens key and name to their limits before append(); dot is passed on unchanged.
int RiseDownStockTable::appendCut(std::string_view key, std::size_t dot, std::string_view name, const Quote& quote)
{
    return append(key.substr(0, keyLimit), dot, name.substr(0, nameLimit), quote);
}

double RiseDownStockTable::changeAmount(int row) const
{
    const Row& r = m_rows[row];
    // Zero, the missing-price mark and NaN all fail this test, and one failing price makes the
    // whole result missingPrice.
    const auto priced = [](double price) { return price > RiseDown::tolerance && price < RiseDown::missingPrice; };
    return priced(r.lastPrice) && priced(r.preClose) ? r.lastPrice - r.preClose : RiseDown::missingPrice;
}

} // namespace QV
