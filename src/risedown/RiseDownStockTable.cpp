#include "risedown/RiseDownStockTable.h"

#include <algorithm>
#include <limits>

namespace QV {

std::string_view RiseDownStockTable::text(std::uint32_t offset, std::size_t size) const
{
    return std::string_view(m_text).substr(offset, size);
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
    return sizeof(*this) + m_rows.capacity() * sizeof(Row) + m_text.capacity();
}

void RiseDownStockTable::reserve(std::size_t rows, std::size_t textBytes)
{
    m_rows.reserve(rows);
    m_text.reserve(textBytes);
}

int RiseDownStockTable::append(std::string_view key, std::size_t dot, std::string_view name, double lastPrice,
                               double preClose, double changePercent)
{
    // Keys are short instrument codes; longer texts are cut at the field's
    // width rather than wrapped into a wrong row.
    constexpr std::size_t keyLimit = std::numeric_limits<std::uint8_t>::max();
    constexpr std::size_t nameLimit = std::numeric_limits<std::uint16_t>::max();
    key = key.substr(0, keyLimit);
    name = name.substr(0, nameLimit);
    Row row;
    row.lastPrice = lastPrice;
    row.preClose = preClose;
    row.change = changePercent;
    row.keyOffset = static_cast<std::uint32_t>(m_text.size());
    row.keySize = static_cast<std::uint8_t>(key.size());
    row.dot = static_cast<std::uint8_t>(std::min(dot, key.size()));
    m_text.append(key.data(), key.size());
    row.nameOffset = static_cast<std::uint32_t>(m_text.size());
    row.nameSize = static_cast<std::uint16_t>(name.size());
    m_text.append(name.data(), name.size());
    m_rows.push_back(row);
    return static_cast<int>(m_rows.size()) - 1;
}

} // namespace QV
