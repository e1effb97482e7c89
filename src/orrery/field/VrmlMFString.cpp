/*
 * Keeps each text as an optional string, so null and empty stay distinct in memory although both
 * print as a pair of quotes.
 */
#include "orrery/field/VrmlMFString.h"

#include <ostream>

#include "orrery/field/FieldText.h"

namespace orrery {

void VrmlMFString::set(size_t n, const char* const* texts)
{
    // Build aside first: the texts may belong to this very list.
    std::vector<std::optional<std::string>> entries(n);
    if (texts)
        for (size_t i = 0; i < n; ++i)
            if (texts[i]) entries[i].emplace(texts[i]);
    entries_ = std::move(entries);
}

void VrmlMFString::set(std::vector<std::string>&& texts)
{
    // The old entries can go first here, since a vector of plain strings cannot be this list's own
    // storage.
    entries_.clear();
    entries_.reserve(texts.size());
    for (std::string& text : texts) entries_.emplace_back(std::move(text));
}

VrmlMFString* VrmlMFString::clone() const { return new VrmlMFString(*this); }
VrmlFieldType VrmlMFString::type() const { return MFSTRING; }

std::ostream& VrmlMFString::print(std::ostream& out) const
{
    // Texts a and b give ["a" "b" ], while an empty list gives [].
    const bool bracketed = entries_.size() != 1;
    if (bracketed) out.put('[');
    for (const auto& entry : entries_) {
        writeQuoted(out, entry ? std::string_view(*entry) : std::string_view());
        out.put(' ');
    }
    if (bracketed) out.put(']');
    return out;
}

}  // namespace orrery
