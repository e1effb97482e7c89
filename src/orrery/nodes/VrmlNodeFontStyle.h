// The "FontStyle" node: how a Text node is set (family, size, justification ...).
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFFloat.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeOf.h"

namespace orrery {

class VrmlNodeFontStyle : public VrmlNodeOf<VrmlNodeFontStyle, VrmlNode> {
public:
    static constexpr const char* kTypeName = "FontStyle";

    explicit VrmlNodeFontStyle(VrmlScene* scene = nullptr);

    VrmlNodeFontStyle* asFontStyle() override { return this; }

    const VrmlMFString& getFamily() const { return family_; }
    bool getHorizontal() const { return horizontal_.get(); }
    const VrmlMFString& getJustify() const { return justify_; }
    const VrmlSFString& getLanguage() const { return language_; }
    bool getLeftToRight() const { return leftToRight_.get(); }
    float getSize() const { return size_.get(); }
    float getSpacing() const { return spacing_.get(); }
    const VrmlSFString& getStyle() const { return style_; }
    bool getTopToBottom() const { return topToBottom_.get(); }

protected:
    friend VrmlNodeOf;
    VrmlNodeFontStyle(const VrmlNodeFontStyle& other) = default;

private:
    static const VrmlFieldTable& fieldTable();

    // Writing rules: a list is left out when it is empty or holds just its
    // default word; language when it holds no text or an empty one; style
    // when it holds no text or "PLAIN".
    static bool isDefaultFamily(const VrmlField& value);
    static bool isDefaultJustify(const VrmlField& value);
    static bool isDefaultLanguage(const VrmlField& value);
    static bool isDefaultStyle(const VrmlField& value);

    VrmlMFString family_{"SERIF"};
    VrmlSFBool horizontal_{true};
    VrmlMFString justify_{"BEGIN"};
    VrmlSFString language_;
    VrmlSFBool leftToRight_{true};
    VrmlSFFloat size_{1.0f};
    VrmlSFFloat spacing_{1.0f};
    VrmlSFString style_{"PLAIN"};
    VrmlSFBool topToBottom_{true};
};

}  // namespace orrery
