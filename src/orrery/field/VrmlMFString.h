// A list of texts. An entry may be a null text (get(i) returns nullptr), which is not the
// same as an empty one; values read from a file never hold null entries.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "orrery/field/VrmlField.h"

namespace orrery {

class VrmlMFString : public VrmlField {
public:
    VrmlMFString() = default;
    // n entries copied from texts (null entries stay null), or n null entries when texts is null.
    VrmlMFString(size_t n, const char* const* texts) { set(n, texts); }
    // Exactly one entry (null when text is null).
    explicit VrmlMFString(const char* text) { set(1, &text); }
    // Takes over the texts without copying them.
    explicit VrmlMFString(std::vector<std::string>&& texts) { set(std::move(texts)); }

    size_t size() const { return entries_.size(); }
    // Entry i, or nullptr for a null entry.
    const char* get(size_t i) const { return entries_[i] ? entries_[i]->c_str() : nullptr; }
    const char* operator[](size_t i) const { return get(i); }

    void set(size_t n, const char* const* texts);
    void set(std::vector<std::string>&& texts);

    VrmlMFString* clone() const override;
    // One entry: the quoted text and a blank. Otherwise "[", each quoted text followed by a
    // blank, "]". Quotes and backslashes inside are written as \" and \\; a null entry as "".
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlMFString* asMFString() const override { return this; }
    VrmlMFString* asMFString() override { return this; }

private:
    std::vector<std::optional<std::string>> entries_;
};

}  // namespace orrery
