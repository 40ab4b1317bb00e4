/*
 * Stores names in append-only blocks and hands out a 64-bit reference packing block, position,
 * length in UTF-16 units and a wide flag; readers decode it to rebuild, append, compare or index a
 * name. Names whose characters all fit in Latin-1 take one byte a unit, others two.
 */
#include "model/NameArena.h"

#include <cstring>

// Reference layout, low bit first: wide (1), length (19), position in the
// block (20), block (24).

char *NameArena::reserve(qsizetype size, quint64 &block, quint64 &position)
{
    // A block is opened when none exists or the name does not fit in what is left of the last one;
    // clear() sets the used count to the block size so its next call lands here.
    if (m_blocks.empty() || m_used + size > BlockSize) {
        // A name never spans two blocks; a name longer than a block (only an
        // absurd path given whole) gets a block of its own.
        m_blocks.push_back(std::make_unique<char[]>(size_t(std::max(size, BlockSize))));
        m_used = 0;
    }
    block = m_blocks.size() - 1;
    position = quint64(m_used);
    char *at = m_blocks.back().get() + m_used;
    m_used += size;
    // Marks an oversized block full, so the next name starts a block of its own.
    if (size > BlockSize)
        m_used = BlockSize;
    return at;
}

NameArena::Ref NameArena::addRaw(const char *data, qsizetype units, bool wide)
{
    // Longer names are cut to the most units the length field can hold.
    units = std::min<qsizetype>(units, qsizetype(LengthMask));
    const qsizetype size = wide ? units * 2 : units;
    quint64 block = 0, position = 0;
    char *at = reserve(size, block, position);
    if (size > 0)
        std::memcpy(at, data, size_t(size));
    return (block << (PositionBits + LengthBits + 1)) | (position << (LengthBits + 1)) | (quint64(units) << 1)
        | (wide ? 1 : 0);
}

NameArena::Ref NameArena::add(QStringView text)
{
    bool narrow = true;
    for (QChar c : text) {
        // One character above 0xFF makes the whole name wide: "café" is kept as 4 bytes, a name
        // holding "Ž" as two bytes a unit.
        if (c.unicode() > 0xFF) {
            narrow = false;
            break;
        }
    }
    if (!narrow)
        return addRaw(reinterpret_cast<const char *>(text.utf16()), text.size(), true);
    std::string latin(size_t(text.size()), '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        latin[size_t(i)] = char(text[i].unicode());
    return addRaw(latin.data(), text.size(), false);
}

const char *NameArena::bytes(Ref ref) const
{
    const quint64 block = ref >> (PositionBits + LengthBits + 1);
    // The position field is masked out of the middle bits; the block needs no mask, being the top
    // bits.
    const quint64 position = (ref >> (LengthBits + 1)) & ((quint64(1) << PositionBits) - 1);
    return m_blocks[size_t(block)].get() + position;
}

QString NameArena::text(Ref ref) const
{
    const qsizetype n = length(ref);
    if (ref & 1) {
        QString s(n, Qt::Uninitialized);
        std::memcpy(s.data(), bytes(ref), size_t(n) * 2);
        return s;
    }
    return QString::fromLatin1(bytes(ref), n);
}

void NameArena::appendTo(Ref ref, QString &out) const
{
    const qsizetype n = length(ref);
    if (ref & 1)
        out.append(reinterpret_cast<const QChar *>(bytes(ref)), n);
    else
        out.append(QLatin1String(bytes(ref), n));
}

char16_t NameArena::unit(Ref ref, qsizetype i) const
{
    const char *b = bytes(ref);
    if (ref & 1) {
        char16_t u;
        // Copied out byte by byte because a wide name may start at an odd position after narrow
        // names.
        std::memcpy(&u, b + i * 2, 2);
        return u;
    }
    return char16_t(static_cast<unsigned char>(b[i]));
}

bool NameArena::equals(Ref ref, QStringView text) const
{
    const qsizetype n = length(ref);
    // Differing lengths answer at once; a narrow name is then compared unit by unit against the
    // view's 16-bit characters.
    if (n != text.size())
        return false;
    const char *b = bytes(ref);
    if (ref & 1)
        return std::memcmp(b, text.utf16(), size_t(n) * 2) == 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i].unicode() != static_cast<unsigned char>(b[i]))
            return false;
    }
    return true;
}

void NameArena::clear()
{
    m_blocks.clear();
    m_used = BlockSize;
}

qsizetype NameArena::bytesReserved() const
{
    qsizetype total = 0;
    for (size_t i = 0; i < m_blocks.size(); ++i)
        total += BlockSize;
    return total;
}
