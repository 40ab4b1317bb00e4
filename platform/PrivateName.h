#pragma once

#include <cstddef>
#include <cstring>

// The name of the private folder a deletion run makes in a file's folder
// (mode 0700, this user's alone) and moves the file into, under its own
// name, for the moment between the check that it is still the listed file
// and its removal, so that no other user can swap another file in under the
// name that was checked. Older versions gave the file itself such a name.
// It is hidden, and the same for every folder but for its 16 lowercase
// hexadecimal digits: ".quorvex-deleting-0123456789abcdef". A run keeps two
// in a folder and moves files into them in turn, a few ahead of their
// removal. Such a folder left behind holds the few files the user chose to
// delete that were being removed when the program stopped in that moment,
// or, when a check refused what was moved in and its name was taken
// meanwhile, whatever another program had put under the chosen file's name:
// then not a file the user chose.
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
