#pragma once

#include <cstddef>
#include <cstring>

// The name a file is given in its own folder for the moment between the
// check that it is still the listed file and its removal, so that no other
// name can be swapped in under the one that was checked. It is hidden, and
// the same for every file but for its 16 lowercase hexadecimal digits:
// ".quorvex-deleting-0123456789abcdef". A file left under such a name (the
// program stopped in that moment) is one the user chose to delete.
namespace PrivateName {

inline constexpr char Prefix[] = ".quorvex-deleting-";
inline constexpr std::size_t PrefixLength = sizeof(Prefix) - 1;
inline constexpr std::size_t DigitCount = 16;

// True when `name` (not zero-terminated) has exactly that form.
inline bool isPrivate(const char *name, std::size_t length)
{
    if (length != PrefixLength + DigitCount || std::memcmp(name, Prefix, PrefixLength) != 0)
        return false;
    for (std::size_t i = PrefixLength; i < length; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

} // namespace PrivateName
