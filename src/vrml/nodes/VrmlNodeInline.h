// The "Inline" node: a group whose children are read from the file its url names
// when it is added to a scene.
#pragma once

#include "vrml/field/VrmlMFString.h"
#include "vrml/node/VrmlNodeGroup.h"
#include "vrml/node/VrmlScope.h"

#include <memory>

class VrmlNodeInline : public VrmlNodeGroup {
public:
    static VrmlNodeDecl* declareType(VrmlNodeDecl* decl = nullptr);
    static VrmlNode* newInstance(VrmlScene* scene);

    explicit VrmlNodeInline(VrmlScene* scene = nullptr);
    ~VrmlNodeInline() override;

    VrmlNodeDecl* nodeDecl() const override;
    VrmlNode* cloneSelf() const override;
    VrmlNodeInline* asInline() override { return this; }
    // Records the scene, loads the url (once), then does Group's work.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void setField(const char* fieldName, const VrmlField& value) override;

    // Reads the first url of the list that yields nodes, relative to baseUrl, and
    // makes those nodes the children. Tried only once per node.
    void loadInline(const char* baseUrl);

    const VrmlMFString& getUrl() const { return url_; }
    bool isLoaded() const { return loaded_; }
    // The names of the loaded world, or null before a successful load.
    VrmlScope* loadedScope() const { return scope_.get(); }

protected:
    // Copies the fields and the loaded flag; the copy owns no scope.
    VrmlNodeInline(const VrmlNodeInline& other);

private:
    static const VrmlFieldTable& fieldTable();

    VrmlMFString url_;
    std::shared_ptr<VrmlScope> scope_;  // shared with other Inlines of the same url
    bool loaded_ = false;
};
