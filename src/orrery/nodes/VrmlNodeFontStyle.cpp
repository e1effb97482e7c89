/*
 * Describes the text style fields and decides which are worth writing. Numbers and switches use
 * ready-made rules, while the string fields go through the custom tests below, which return true
 * when the value counts as default and can be left out.
 */
#include "orrery/nodes/VrmlNodeFontStyle.h"

#include "orrery/node/VrmlFieldTable.h"

#include <ostream>
#include <cstring>

namespace orrery {

const VrmlFieldTable& VrmlNodeFontStyle::fieldTable()
{
    using Self = VrmlNodeFontStyle;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlField<&Self::family_>("family", R::custom(&isDefaultFamily)),
        vrmlField<&Self::horizontal_>("horizontal", R::exact(1)),
        vrmlField<&Self::justify_>("justify", R::custom(&isDefaultJustify)),
        vrmlField<&Self::language_>("language", R::custom(&isDefaultLanguage)),
        vrmlField<&Self::leftToRight_>("leftToRight", R::exact(1)),
        vrmlField<&Self::size_>("size", R::near(1)),
        vrmlField<&Self::spacing_>("spacing", R::near(1)),
        vrmlField<&Self::style_>("style", R::custom(&isDefaultStyle)),
        vrmlField<&Self::topToBottom_>("topToBottom", R::exact(1)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeFontStyle::VrmlNodeFontStyle(VrmlScene* scene) : VrmlNodeOf(scene) {}

namespace {

// Compares exactly, case included. For the word "SERIF", an empty list and {"SERIF"} give true,
// while {"serif"} and {"SERIF", "SANS"} give false and are written.
bool isEmptyOrSingle(const VrmlMFString& list, const char* word)
{
    if (list.size() == 0) return true;
    // The size test must come before list[0], and the null test before strcmp, which may not be
    // given a null pointer.
    return list.size() == 1 && list[0] && std::strcmp(list[0], word) == 0;
}

} // namespace

bool VrmlNodeFontStyle::isDefaultFamily(const VrmlField& value)
{
    // The cast result is used unchecked, so this rule fits only string-list fields; the table
    // pairs it with family_.
    return isEmptyOrSingle(*value.asMFString(), "SERIF");
}

bool VrmlNodeFontStyle::isDefaultJustify(const VrmlField& value)
{
    return isEmptyOrSingle(*value.asMFString(), "BEGIN");
}

bool VrmlNodeFontStyle::isDefaultLanguage(const VrmlField& value)
{
    // Likewise only for a single-string field, here language_.
    const VrmlSFString& language = *value.asSFString();
    // The null test comes first so that str() is read only when there is text.
    return language.isNull() || language.str().empty();
}

bool VrmlNodeFontStyle::isDefaultStyle(const VrmlField& value)
{
    const VrmlSFString& style = *value.asSFString();
    return style.isNull() || style.str() == "PLAIN";
}

}  // namespace orrery
