/// @file
/// The abstract base of every node of a loaded world: DEF name, owning scene, reference
/// count, changed flag, outgoing routes, and the virtual interface through which the
/// parser, the scene and any program reach a node without knowing its class.
///
/// Reading a node: typeName() and name() say what it is; the downcasts (asShape(),
/// asTransform(), asGroup(), ...) give the built-in class with its typed accessors; and
/// fieldValue() reads any declared field by name (nodeDecl()->fields() lists them).
///
/// Ownership: nodes are reference counted. A node is held by the nodes, fields and scene
/// that refer to it; retain() adds a reference, release() drops one and destroys the node
/// with its last. A pointer obtained from a scene without retain() is valid while the scene
/// holds the node (see VrmlScene). Never delete a node.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_set>

#include "orrery/node/NodeName.h"

namespace orrery {

class VrmlField;
class VrmlNode;
class VrmlNodeDecl;
class VrmlScene;
class VrmlScope;
class Viewer;

/// The catalogue classes, for the downcast queries.
#define ORRERY_NODE_KIND(Query, Class) class Class;
#include "orrery/node/NodeKinds.def"
#undef ORRERY_NODE_KIND
class VrmlNodeProto;

/// One outgoing route, owned by its source node. The target is not counted.
struct VrmlRoute {
    std::string fromEventOut;
    VrmlNode* toNode = nullptr;
    std::string toEventIn;
    VrmlRoute* prev = nullptr;
    VrmlRoute* next = nullptr;
};

class VrmlNode {
public:
    explicit VrmlNode(VrmlScene* scene);
    VrmlNode& operator=(const VrmlNode&) = delete;

    /// The node's type declaration (null in the base).
    virtual VrmlNodeDecl* nodeDecl() const;
    virtual ~VrmlNode();

    /// New node of the same class with the field values copied.
    virtual VrmlNode* cloneSelf() const = 0;
    /// In a fresh copy: replace each node held in node fields by its clone in this pass.
    virtual void cloneChildren(VrmlScope* scope);
    /// Re-create this node's routes between the clones found in the scope.
    virtual void cloneRoutes(VrmlScope* scope);

    /// Downcasts: the node as the named class, or null.
#define ORRERY_NODE_KIND(Query, Class) virtual Class* Query();
#include "orrery/node/NodeKinds.def"
#undef ORRERY_NODE_KIND
    virtual VrmlNodeProto* asProto();

    /// Attach to a scene; classes holding nodes pass scene and base url on.
    virtual void addToScene(VrmlScene* scene, const char* relativeUrl);
    /// Write the fields that differ from their defaults (each through writeFieldLine).
    virtual std::ostream& printFields(std::ostream& out, int indent) const;
    virtual bool isChanged();
    virtual void clearCloneMarks();
    virtual void eventIn(double timeStamp, const char* eventName, const VrmlField* value);
    virtual void setField(const char* fieldName, const VrmlField& value);
    /// Current value of a field (not a copy); only PROTO instances answer.
    virtual const VrmlField* getField(const char* fieldName) const;
    /// Current value of a declared field of any node (a PROTO instance's through
    /// getField), or null when the type keeps no such field. Reports nothing.
    const VrmlField* fieldValue(const char* fieldName) const;
    virtual void render(Viewer* viewer);
    /// Tell the node its nearest enclosing Transform or Billboard.
    virtual void accumTrans(VrmlNode* transform);
    virtual VrmlNode* enclosingTransform();
    /// Inverse of the accumulated transform, row-major.
    virtual void inverseMatrix(double m[4][4]);
    virtual void applyInverseTransform(Viewer* viewer);

    /// Reference counting: starts at 0; release() destroys when the count drops from 1 to 0.
    VrmlNode* retain()
    {
        ++refCount_;
        return this;
    }
    void release();
    int refCount() const { return refCount_; }

    /// The DEF name, "" when there is none.
    const char* name() const { return name_.c_str(); }
    bool hasName() const { return !name_.empty(); }
    /// Copies the text; null or "" leaves the node unnamed. With a scope the node is
    /// also entered in that scope's name list.
    void setName(const char* name, VrmlScope* scope = nullptr);
    /// Called by VrmlScope::addNodeName, whose lookups rely on names staying put: a later
    /// rename tells that scope. False when the node is already entered in another scope,
    /// which is then not told.
    bool markEnteredInScope(VrmlScope* scope)
    {
        if (extras_ && extras_->enteredScope && extras_->enteredScope != scope) return false;
        extras().enteredScope = scope;
        return true;
    }
    /// Called by a scope that goes while the node stays.
    void leaveScope(const VrmlScope* scope)
    {
        if (extras_ && extras_->enteredScope == scope) extras_->enteredScope = nullptr;
    }
    /// Whether a scope's name list holds the node (and so one of its references).
    bool isEnteredInScope() const { return extras_ && extras_->enteredScope != nullptr; }

    /// Type name of the node's declaration ("<unnamed type>"-style fallbacks aside).
    const char* typeName() const;

    VrmlScene* scene() const { return scene_; }

    void addRoute(const char* fromEventOut, VrmlNode* toNode, const char* toEventIn);
    VrmlRoute* routes() const { return extras_ ? extras_->firstRoute : nullptr; }
    void emitEvent(double timeStamp, const char* eventOutName, const VrmlField& value);

    void markChanged();
    bool changedFlag() const { return changed_; }
    void clearChanged() { changed_ = false; }

    VrmlNode* cloneInScope(VrmlScope* scope);
    bool cloneMark() const { return cloneMark_; }
    /// The copy that the running copying pass made of this node (null when it made none): a
    /// PROTO instance finds its own copies of the IS-mapped body nodes this way.
    VrmlNode* clonedCopy() const { return cloneMark_ && extras_ ? extras_->clonedCopy : nullptr; }

    /// Writes the whole node as VRML text: "DEF name " when named, the type name,
    /// " { ", the fields, " }". Nested nodes are written without using the C++ stack
    /// for depth, and a node met again on its own ancestor path is replaced by a
    /// comment line.
    std::ostream& print(std::ostream& out, int indent) const;

    /// One field line: a line break, indent blanks, the name, a blank, the value.
    static std::ostream& writeFieldLine(std::ostream& out, int indent, const char* fieldName,
                                        const VrmlField& value);

    /// Recursion guards for the visitors that walk held nodes. A class passing a
    /// visitor on to a node it holds calls these instead of the virtual directly, so
    /// that a node already on the path being visited is not entered again.
    static void visitAddToScene(VrmlNode* node, VrmlScene* scene, const char* relativeUrl);
    static void visitAccumTrans(VrmlNode* node, VrmlNode* transform);
    static bool visitIsChanged(VrmlNode* node);
    static void visitClearCloneMarks(VrmlNode* node);
    static void visitCloneRoutes(VrmlNode* node, VrmlScope* scope);
    static void visitRender(VrmlNode* node, Viewer* viewer);

    /// Which visits a node is currently on the path of (one bit per kind).
    enum VisitBit : std::uint8_t {
        kAddToScene = 1 << 0,
        kAccumTrans = 1 << 1,
        kIsChanged = 1 << 2,
        kClearMarks = 1 << 3,
        kCloneRoutes = 1 << 4,
        kRender = 1 << 5,
        kPrint = 1 << 6,
        kCloneChildren = 1 << 7,
    };

protected:
    /// Copy for cloneSelf: no scene, changed, unnamed, no routes, count 0.
    VrmlNode(const VrmlNode& other);

    VrmlScene* scene_ = nullptr;
    bool changed_ = false;
    bool cloneMark_ = false;

private:
    /// The small members first, in the room the flags above leave before the next pointer:
    /// a large world holds hundreds of thousands of nodes.
    mutable std::uint8_t visiting_ = 0;
    std::int32_t refCount_ = 0;
    friend class VrmlNodeProto;
    friend class VrmlNodePrinter;
    friend class VisitScope;
    template <class... Args> friend class DeferredWalk;

    static constexpr std::size_t kRouteIndexFrom = 16;
    static std::string routeKey(const char* fromEventOut, const VrmlNode* toNode, const char* toEventIn);

    /// What few nodes need, made with its first use: a large world holds hundreds of
    /// thousands of nodes, nearly all without routes, a scope of their name or a copy.
    struct Extras {
        VrmlRoute* firstRoute = nullptr;  // the outgoing routes, owned
        std::size_t routeCount = 0;
        std::unique_ptr<std::unordered_set<std::string>> routeKeys;  // built for many routes
        VrmlScope* enteredScope = nullptr;  // the scope told of renames (not owned)
        VrmlNode* clonedCopy = nullptr;     // not owned; valid while cloneMark_ is set
    };
    Extras& extras()
    {
        if (!extras_) extras_ = std::make_unique<Extras>();
        return *extras_;
    }
    std::unique_ptr<Extras> extras_;
    NodeName name_;
};

}  // namespace orrery
