// SPDX-License-Identifier: MIT
#include "SimTextDecoder.h"

#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
#include <QTextCodec>
#endif

#include <algorithm>
#include <cstring>

namespace {
// Decodes text as UTF-8 or GB18030 and finds out which of the two some data can be. The byte
// checkers isUtf8() and isGb18030() decide validity before Qt converts anything, since a lossy
// conversion could hide damage. census() and firstNonGb18030Line() walk whole data line by line
// through forEachLine(), while decode() works on one piece of text at a time.
const char* const gb18030Name = "GB18030";

// Calls visit(number, start, size) until it returns false. The size leaves out the '\n' but keeps
// a '\r' before it. "a\nb\n" gives two lines, as a final '\n' opens no third one, and empty data
// gives none.
template<typename Visit>
void forEachLine(const QByteArray& data, Visit visit)
{
    const char* const begin = data.constData();
    const char* const end = begin + data.size();
    int line = 1;
    for (const char* p = begin; p < end; ++line) {
        const char* next = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
        if (!next)
            next = end;
        if (!visit(line, p, int(next - p)))
            return;
        p = next + 1;
    }
}

bool hasHighByte(const char* data, int size)
{
    for (int i = 0; i < size; ++i) {
        // Plain char may be signed, where 0x80 and up would read as negative; hence the cast.
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return true;
    }
    return false;
}
} // namespace

SimTextDecoder::SimTextDecoder(Encoding encoding)
    : m_encoding(encoding)
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    , m_gb18030(gb18030Name)
#else
    , m_gb18030(QTextCodec::codecForName(gb18030Name))
#endif
{
}

QString SimTextDecoder::name() const
{
    return m_encoding == Utf8 ? QStringLiteral("UTF-8") : QStringLiteral("GB18030 (GBK)");
}

QString SimTextDecoder::decode(const QByteArray& bytes, bool& valid) const
{
    // Pure ASCII is the same in both encodings, so it takes the UTF-8 path and works even where Qt
    // has no GB18030 codec.
    if (m_encoding == Utf8 || !hasHighByte(bytes.constData(), bytes.size())) {
        valid = isUtf8(bytes.constData(), bytes.size());
        // With its size: Qt 5 would end the text at a NUL byte.
        return QString::fromUtf8(bytes.constData(), bytes.size());
    }
    // Qt's codec drops a cut-off sequence without a word: check the bytes first.
    valid = isGb18030(bytes.constData(), bytes.size());
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    if (!m_gb18030.isValid()) {
        valid = false;
        return QString();
    }
    // The decoder is a member used again for each text: state or an error left by the previous one
    // must not leak into this one.
    m_gb18030.resetState();
    const QString text = m_gb18030.decode(bytes);
    valid = valid && !m_gb18030.hasError();
#else
    if (!m_gb18030) {
        valid = false;
        return QString();
    }
    const QString text = m_gb18030->toUnicode(bytes);
#endif
    // A well-formed sequence that maps to no character.
    valid = valid && !text.contains(QChar::ReplacementCharacter);
    return text;
}

// One byte below 0x80; two bytes, lead 0x81-0xFE and trail 0x40-0x7E or
// 0x80-0xFE; or four bytes, 0x81-0xFE, 0x30-0x39, 0x81-0xFE, 0x30-0x39.
bool SimTextDecoder::isGb18030(const char* data, int size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    const auto lead = [](unsigned b) { return b >= 0x81 && b <= 0xFE; };
    const auto digit = [](unsigned b) { return b >= 0x30 && b <= 0x39; };
    for (int i = 0; i < size;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // A lead byte at the very end has no second byte to read, so the size is checked before
        // s[i + 1].
        if (!lead(c) || size - i < 2)
            return false;
        const unsigned second = s[i + 1];
        // The second byte tells the two lengths apart, as digits lie below 0x40: D6 D0 is a
        // two-byte character, 81 30 81 30 a four-byte one.
        if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) {
            i += 2;
        } else if (digit(second) && size - i >= 4 && lead(s[i + 2]) && digit(s[i + 3])) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool SimTextDecoder::isUtf8(const char* data, int size)
{
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    for (int i = 0; i < size;) {
        const unsigned c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        // Four lead bytes narrow this range. After E0 a byte below A0, and after F0 one below 90,
        // would be an overlong form; after ED a byte above 9F would start a surrogate; after F4
        // one above 8F would pass U+10FFFF.
        unsigned low = 0x80, high = 0xBF;   // range of the second byte
        // C0 and C1 are left out because they could start only overlong forms of ASCII.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length test comes first: it keeps the reads of s[i + 1] here and s[i + k] below
        // inside the data.
        if (size - i < length || s[i + 1] < low || s[i + 1] > high)
            return false;
        for (int k = 2; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

SimTextDecoder::Census SimTextDecoder::census(const QByteArray& data)
{
    Census census;
    forEachLine(data, [&census](int, const char* line, int size) {
        if (hasHighByte(line, size)) {
            ++census.nonAsciiLines;
            if (!isUtf8(line, size))
                ++census.notUtf8Lines;
        }
        return true;
    });
    return census;
}

// Cutting at '\n' can't split a character, since 0x0A is not a valid byte within a GB18030
// sequence. The visitor stops at the first failure, so `bad` keeps that line's number.
int SimTextDecoder::firstNonGb18030Line(const QByteArray& data)
{
    const SimTextDecoder decoder(Gb18030);
    int bad = 0;
    forEachLine(data, [&](int number, const char* line, int size) {
        bool valid = false;
        decoder.decode(QByteArray::fromRawData(line, size), valid);
        if (!valid)
            bad = number;
        return valid;
    });
    return bad;
}

bool SimTextDecoder::looksUtf16(const QByteArray& data)
{
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF"))
        return true;
    // A header of UTF-16 text: every other byte of its ASCII names is NUL.
    constexpr int sample = 64;
    const int size = std::min(sample, int(data.size()));
    int nul = 0;
    for (int i = 0; i < size; ++i)
        nul += data.at(i) == '\0' ? 1 : 0;
    // A third rather than half of the sample leaves room for characters without a NUL byte. A full
    // sample of 64 bytes needs 22 NULs (22 * 3 = 66); pure ASCII in UTF-16 has 32. Under 4 bytes
    // is too little to judge.
    return size >= 4 && nul * 3 >= size;
}
