#pragma once

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// Names stored back to back in large blocks: a name whose code units all fit
// in one byte takes one byte per unit, any other two. A stored name is known
// by a 64-bit reference, so the list keeps no per-name allocation and grows
// without ever copying what it holds.
class NameArena
{
public:
    using Ref = quint64;

    Ref add(QStringView text);
    // Adds code units already laid out as Latin-1 (wide false) or UTF-16.
    Ref addRaw(const char *bytes, qsizetype units, bool wide);

    static qsizetype length(Ref ref) { return qsizetype((ref >> 1) & LengthMask); }
    QString text(Ref ref) const;
    void appendTo(Ref ref, QString &out) const;
    // The code unit at `i` of the name.
    char16_t unit(Ref ref, qsizetype i) const;
    bool equals(Ref ref, QStringView text) const;

    void clear();
    qsizetype bytesReserved() const;

private:
    static constexpr int LengthBits = 19;
    static constexpr quint64 LengthMask = (quint64(1) << LengthBits) - 1;
    static constexpr int PositionBits = 20;
    static constexpr qsizetype BlockSize = qsizetype(1) << PositionBits;

    const char *bytes(Ref ref) const;
    char *reserve(qsizetype size, quint64 &block, quint64 &position);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    qsizetype m_used = BlockSize; // in the last block
};
