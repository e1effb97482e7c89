// A single text. A null text (no text at all) and an empty text are different values:
// get() returns nullptr for the first and "" for the second, and isNull() tells them apart.
// Both print as "" (a null text never comes from a file).
#pragma once
#include <string>
#include <string_view>

#include "orrery/field/VrmlField.h"

namespace orrery {

class VrmlSFString : public VrmlField {
public:
    // A copy of the text, or a null text when given nullptr.
    explicit VrmlSFString(const char* text = nullptr) { set(text); }
    explicit VrmlSFString(std::string text) : text_(std::move(text)), isNull_(false) {}

    // The text, or nullptr for a null text.
    const char* get() const { return isNull_ ? nullptr : text_.c_str(); }
    bool isNull() const { return isNull_; }
    // The text as a string; empty for a null text.
    const std::string& str() const { return text_; }

    void set(const char* text)
    {
        isNull_ = text == nullptr;
        if (isNull_)
            text_.clear();
        else
            text_ = text;
    }
    void set(std::string text)
    {
        text_ = std::move(text);
        isNull_ = false;
    }

    VrmlSFString* clone() const override;
    // The text between double quotes, with " and \ inside written as \" and \\.
    std::ostream& print(std::ostream& out) const override;
    VrmlFieldType type() const override;

    const VrmlSFString* asSFString() const override { return this; }
    VrmlSFString* asSFString() override { return this; }

private:
    std::string text_;
    bool isNull_ = true;
};

}  // namespace orrery
