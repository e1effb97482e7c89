/*
 * Describes the exposed fields of a text node and turns the node into a viewer object. The field
 * table is built on the first call and then shared; it ties each member to its field name and
 * print rule. makeViewerObject takes the strings, overlays what the optional font style says on
 * its own defaults, and hands everything to the viewer in one call.
 */
#include "orrery/nodes/VrmlNodeText.h"

#include "orrery/node/VrmlFieldTable.h"
#include "orrery/nodes/VrmlNodeFontStyle.h"

#include <ostream>
#include <cstring>
#include <vector>

namespace orrery {

const VrmlFieldTable& VrmlNodeText::fieldTable()
{
    using Self = VrmlNodeText;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::string_>("string", R::notEmpty()),
        vrmlExposedField<&Self::fontStyle_>("fontStyle", R::notNull())
            .constrain<&VrmlNode::asFontStyle>("FontStyle"),
        vrmlExposedField<&Self::length_>("length", R::notEmpty()),
        vrmlExposedField<&Self::maxExtent_>("maxExtent", R::near(0)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeText::VrmlNodeText(VrmlScene* scene) : VrmlNodeOf(scene) {}

// The justification pair starts at (1, 1) and the size at 1; a FontStyle's first two
// justify words set END to -1 and MIDDLE to 0, and its size replaces the size.
Viewer::Object VrmlNodeText::makeViewerObject(Viewer* viewer)
{
    if (string_.size() == 0) return 0;
    int justify[2] = {1, 1};
    float size = 1.0f;
    if (VrmlNodeFontStyle* style = fontStyle_.get() ? fontStyle_.get()->asFontStyle() : nullptr) {
        const VrmlMFString& words = style->getJustify();
        for (std::size_t i = 0; i < words.size() && i < 2; ++i) {
            const char* word = words[i];
            // A null word leaves the 1 already in its slot, as does any word not tested here:
            // "MIDDLE", "END" gives (0, -1), while "END" alone gives (-1, 1).
            if (!word) continue;
            if (std::strcmp(word, "END") == 0)
                justify[i] = -1;
            else if (std::strcmp(word, "MIDDLE") == 0)
                justify[i] = 0;
        }
        size = style->getSize();
    }
    // These are pointers, not copies of the text, and the array is gone once this method returns.
    std::vector<const char*> strings(string_.size());
    for (std::size_t i = 0; i < string_.size(); ++i) strings[i] = string_[i];
    return viewer->insertText(justify, size, strings.size(), strings.data());
}

}  // namespace orrery
