// Small node classes for testing the node model without the catalogue.
//
// TestNode (type "TestNode", a child node) declares:
//   exposedField SFFloat value      (written when not exactly 0)
//   field        SFFloat plain
//   eventIn      SFFloat set_size + field SFFloat size (an eventIn that is not exposed)
//   field        SFNode  node       (written when set)
//   exposedField MFNode  nodes      (written when not empty)
//   eventOut     SFFloat fired
// TestLeaf (type "TestLeaf") is not a child node and declares only field SFInt32 count.
#pragma once

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeDecl.h"

#include <ostream>

namespace testsupport {
using namespace orrery;

// Every field access goes through one static descriptor table. The overrides forward to it and,
// where the base class has its own share of the work, call VrmlNodeChild as well.
class TestNode : public VrmlNodeChild {
public:
    explicit TestNode(VrmlScene* scene = nullptr) : VrmlNodeChild(scene) {}

    static VrmlNode* newInstance(VrmlScene* scene) { return new TestNode(scene); }
    // The static local runs the lambda on the first call only, so later calls return the same
    // declaration. The retain() has no matching release here, which keeps that declaration alive
    // for the rest of the program.
    static VrmlNodeDecl* declareType()
    {
        static VrmlNodeDecl* decl = [] {
            auto* made = new VrmlNodeDecl("TestNode", &TestNode::newInstance);
            made->retain();
            table().declare(made);
            return made;
        }();
        return decl;
    }

    VrmlNodeDecl* nodeDecl() const override { return declareType(); }
    VrmlNode* cloneSelf() const override { return new TestNode(*this); }
    void setField(const char* name, const VrmlField& value) override
    {
        // The table gets the name first. A false result means it did not take the field, and the
        // base class then handles it.
        if (!table().setField(*this, name, value)) VrmlNodeChild::setField(name, value);
    }
    std::ostream& printFields(std::ostream& out, int indent) const override
    {
        table().printFields(*this, out, indent);
        return out;
    }
    void addToScene(VrmlScene* scene, const char* url) override
    {
        ++addToSceneCalls;
        // The scene is stored before the table runs, so scene_ is already set when the table's own
        // addToScene step begins.
        scene_ = scene;
        table().addToScene(*this, scene, url);
    }
    // Remembers the transform so that enclosingTransform() can return it later; until this has
    // run, that method returns null.
    void accumTrans(VrmlNode* transform) override
    {
        enclosing = transform;
        table().accumTrans(*this, transform);
    }
    VrmlNode* enclosingTransform() override { return enclosing; }
    bool isChanged() override { return changed_ || table().isChanged(*this); }
    void clearCloneMarks() override
    {
        VrmlNodeChild::clearCloneMarks();
        table().clearCloneMarks(*this);
    }
    void cloneChildren(VrmlScope* scope) override { table().cloneChildren(*this, scope); }
    void cloneRoutes(VrmlScope* scope) override
    {
        VrmlNodeChild::cloneRoutes(scope);
        table().cloneRoutes(*this, scope);
    }
    // The list is drawn in index order, then the single node. The changed mark is dropped last,
    // once the children have been visited.
    void render(Viewer* viewer) override
    {
        for (std::size_t i = 0; i < nodes.size(); ++i) VrmlNode::visitRender(nodes[i], viewer);
        VrmlNode::visitRender(node.get(), viewer);
        clearChanged();
    }

    VrmlSFFloat value{0.0f};
    VrmlSFFloat plain{0.0f};
    VrmlSFFloat size{0.0f};
    VrmlSFNode node;
    VrmlMFNode nodes;
    // Lets a test see how often addToScene() ran. A clone starts with the original's count,
    // because the copy constructor is defaulted.
    int addToSceneCalls = 0;
    VrmlNode* enclosing = nullptr;

private:
    // Private so that copies are made through cloneSelf().
    TestNode(const TestNode&) = default;

    // Both statics are built on first use, so declareType() can run during static initialisation.
    // The descriptors are static as well, so they live as long as the table built from them.
    static const VrmlFieldTable& table()
    {
        using R = VrmlPrintRule;
        static const VrmlFieldDesc descs[] = {
            vrmlExposedField<&TestNode::value>("value", R::exact(0)),
            vrmlField<&TestNode::plain>("plain", R::exact(0)),
            vrmlEventIn("set_size", VrmlField::SFFLOAT),
            vrmlField<&TestNode::size>("size", R::exact(0)),
            vrmlField<&TestNode::node>("node", R::notNull()),
            vrmlExposedField<&TestNode::nodes>("nodes", R::notEmpty()),
            vrmlEventOut("fired", VrmlField::SFFLOAT),
        };
        static const VrmlFieldTable fields(descs);
        return fields;
    }
};

// Follows the same pattern as TestNode but has no node-valued fields, so it overrides none of the
// traversal methods and keeps VrmlNode's behaviour for them.
class TestLeaf : public VrmlNode {
public:
    explicit TestLeaf(VrmlScene* scene = nullptr) : VrmlNode(scene) {}

    static VrmlNode* newInstance(VrmlScene* scene) { return new TestLeaf(scene); }
    static VrmlNodeDecl* declareType()
    {
        static VrmlNodeDecl* decl = [] {
            auto* made = new VrmlNodeDecl("TestLeaf", &TestLeaf::newInstance);
            made->retain();
            table().declare(made);
            return made;
        }();
        return decl;
    }
    VrmlNodeDecl* nodeDecl() const override { return declareType(); }
    VrmlNode* cloneSelf() const override { return new TestLeaf(*this); }
    void setField(const char* name, const VrmlField& value) override
    {
        if (!table().setField(*this, name, value)) VrmlNode::setField(name, value);
    }

    VrmlSFInt count{0};

private:
    TestLeaf(const TestLeaf&) = default;

    static const VrmlFieldTable& table()
    {
        static const VrmlFieldDesc descs[] = {
            vrmlField<&TestLeaf::count>("count", VrmlPrintRule::exact(0)),
        };
        static const VrmlFieldTable fields(descs);
        return fields;
    }
};

// Holds one counted reference for the lifetime of a test.
template <class T> class Ref {
public:
    // A null node is allowed: neither the constructor nor the destructor then touches a count.
    explicit Ref(T* node = nullptr) : node_(node)
    {
        if (node_) node_->retain();
    }
    ~Ref()
    {
        if (node_) node_->release();
    }
    // A copy would release the node a second time for a single retain, so copying is disabled.
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // There is no null check here or in operator*, so use get() to test a Ref that may be empty.
    T* operator->() const { return node_; }
    T& operator*() const { return *node_; }
    T* get() const { return node_; }

private:
    T* node_;
};

}  // namespace testsupport
