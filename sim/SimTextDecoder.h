// SPDX-License-Identifier: MIT
#pragma once
// The text encoding of a snapshot file: UTF-8, or GB18030 (the superset of
// GBK) as a Chinese spreadsheet saves it. CSV splitting works on the raw
// bytes of either: no byte of a GB18030 character is a comma, a quote or a
// line break, so fields are decoded one at a time.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <QStringDecoder>
#else
class QTextCodec;
#endif

class SimTextDecoder
{
public:
    enum Encoding { Utf8, Gb18030 };

    // How many lines hold bytes above ASCII, and how many of those are no UTF-8.
    struct Census
    {
        int nonAsciiLines = 0;
        int notUtf8Lines = 0;
    };

    explicit SimTextDecoder(Encoding encoding = Utf8);

    Encoding encoding() const { return m_encoding; }
    QString name() const;

    // `valid` is false when the bytes are no text of this encoding.
    QString decode(const QByteArray& bytes, bool& valid) const;

    static bool isUtf8(const char* data, int size);
    static bool isGb18030(const char* data, int size);
    static Census census(const QByteArray& data);
    // A UTF-16 byte-order mark, or the NUL byte beside every ASCII character of UTF-16 text.
    static bool looksUtf16(const QByteArray& data);
    // The first line (from 1) that is no GB18030 text; 0 when every line is.
    static int firstNonGb18030Line(const QByteArray& data);

private:
    Encoding m_encoding;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    mutable QStringDecoder m_gb18030;
#else
    QTextCodec* m_gb18030 = nullptr;
#endif
};
