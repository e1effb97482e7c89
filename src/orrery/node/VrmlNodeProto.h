// A node whose type was defined by PROTO or EXTERNPROTO. It starts as a shell
// holding its declaration and the field values given to it; on first need it
// copies the PROTO body into a private scope, pushes its values along the IS
// connections, and from then on forwards events and scene operations to the copy.
// Every downcast answers as the first body node does.
#pragma once

#include "orrery/field/VrmlMFNode.h"
#include "orrery/node/Viewer.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"

#include <memory>
#include <string>
#include <vector>

namespace orrery {

class VrmlNodeProto : public VrmlNode {
public:
    struct VrmlProtoFieldValue {
        std::string name;
        std::unique_ptr<VrmlField> value;
    };
    struct VrmlProtoEventIn {
        std::string name;
        std::vector<VrmlISMapping> targets;   // copies of the body nodes
    };

    VrmlNodeProto(VrmlNodeDecl* decl, VrmlScene* scene);
    ~VrmlNodeProto() override;

    VrmlNodeDecl* nodeDecl() const override { return decl_; }
    VrmlNode* cloneSelf() const override;

    // The first copied node, else the declaration's first body node, else null.
    VrmlNode* firstNode() const;
    // The copied node at an index, or null.
    VrmlNode* nodeAt(long index) const;
    std::size_t nodeCount() const { return nodes_ ? nodes_->size() : 0; }
    // Gives up the instantiated copies of the body (and the eventIn targets among them):
    // the copies may hold this very instance through an IS-mapped node field, a cycle that
    // clearing the instance's own fields does not reach.
    void dropInstance();
    bool isInstantiated() const { return instantiated_; }
    // Makes the private copy of the body (once) and connects it.
    void instantiate();
    // The DEF-name bytes in an instance's copies that count as one more instance against
    // the load's PROTO-instance budget.
    static constexpr std::size_t kNameBytesPerInstance = 1024;

#define ORRERY_NODE_KIND(Query, Class) Class* Query() override;
#include "orrery/node/NodeKinds.def"
#undef ORRERY_NODE_KIND
    VrmlNodeProto* asProto() override { return this; }

    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    std::ostream& printFields(std::ostream& out, int indent) const override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    // The copied nodes and fields that an event of this name reaches through the IS
    // connections (the record eventIn uses), or null when no record matches. Only an
    // instantiated instance has records.
    const std::vector<VrmlISMapping>* eventInTargets(const char* eventName) const;
    // Stores a copy under the name; values reach the copies only at instantiation.
    void setField(const char* fieldName, const VrmlField& value) override;
    const VrmlField* getField(const char* fieldName) const override;
    void render(Viewer* viewer) override;
    void accumTrans(VrmlNode* transform) override;

protected:
    VrmlNodeProto(const VrmlNodeProto& other);

private:
    VrmlNodeDecl* decl_;   // counted
    bool instantiated_ = false;
    std::unique_ptr<VrmlScope> scope_;
    std::unique_ptr<VrmlMFNode> nodes_;
    // Oldest first; searched newest first. Vectors, not deques: an empty deque already
    // costs an allocation of over 500 bytes, and every PROTO instance has these lists.
    std::vector<VrmlProtoFieldValue> fieldValues_;
    std::vector<VrmlProtoEventIn> eventIns_;
    Viewer::Object viewerHandle_ = 0;
};

}  // namespace orrery
