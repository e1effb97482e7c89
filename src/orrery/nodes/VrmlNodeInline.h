// The "Inline" node: a group whose children are read from the file its url names
// when it is added to a scene.
#pragma once

#include "orrery/field/VrmlMFString.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeOf.h"
#include "orrery/node/VrmlScope.h"

#include <memory>

namespace orrery {

class VrmlNodeInline : public VrmlNodeOf<VrmlNodeInline, VrmlNodeGroup> {
public:
    static constexpr const char* kTypeName = "Inline";

    explicit VrmlNodeInline(VrmlScene* scene = nullptr);
    ~VrmlNodeInline() override;

    VrmlNodeInline* asInline() override { return this; }
    // Records the scene, loads the url (once), then does Group's work.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;

    // Reads the first url of the list that yields nodes, relative to baseUrl, and
    // makes those nodes the children. Tried only once per node.
    void loadInline(const char* baseUrl);

    const VrmlMFString& getUrl() const { return url_; }
    bool isLoaded() const { return loaded_; }
    // The names of the loaded world, or null before a successful load.
    VrmlScope* loadedScope() const { return scope_.get(); }

protected:
    friend VrmlNodeOf;
    // Copies the fields and the loaded flag; the copy owns no scope.
    VrmlNodeInline(const VrmlNodeInline& other);

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFString url_;
    std::shared_ptr<VrmlScope> scope_;  // shared with other Inlines of the same url
    bool loaded_ = false;
};

}  // namespace orrery
