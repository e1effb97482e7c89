#include "orrery/node/VrmlNode.h"

#include "orrery/field/VrmlField.h"
#include "orrery/node/Limits.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/node/VrmlScene.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <ostream>
#include <sstream>
#include <tuple>
#include <utility>
#include <vector>

namespace orrery {

// Marks a node as being on the path of one kind of visit for as long as the
// visit of that node lasts.
class VisitScope {
public:
    VisitScope(const VrmlNode& node, std::uint8_t bit) : node_(node), bit_(bit)
    {
        entered_ = (node.visiting_ & bit) == 0;
        if (entered_) node.visiting_ |= bit;
    }
    ~VisitScope()
    {
        if (entered_) node_.visiting_ &= static_cast<std::uint8_t>(~bit_);
    }
    VisitScope(const VisitScope&) = delete;
    VisitScope& operator=(const VisitScope&) = delete;
    explicit operator bool() const { return entered_; }

private:
    const VrmlNode& node_;
    std::uint8_t bit_;
    bool entered_;
};

// How a visit's argument is kept until the visit runs: texts are copied, since the node
// passing them on may change its own text (a base url) before then. The nodes of one world
// pass the same text to all their children, so a text equal to the one kept last is kept
// once for both: a world of many nodes copies its base url a few times, not once per node.
class KeptTexts {
public:
    const std::string* keep(const char* text)
    {
        if (text == nullptr) return nullptr;
        if (texts_.empty() || texts_.back() != text) texts_.emplace_back(text);
        return &texts_.back();
    }
    void clear() { texts_.clear(); }

private:
    std::deque<std::string> texts_;  // a deque: kept texts never move
};
template <class T> struct KeptArgument {
    using Type = T;
    static Type keep(T value, KeptTexts&) { return value; }
    static T use(const Type& kept) { return kept; }
};
template <> struct KeptArgument<const char*> {
    using Type = const std::string*;
    static Type keep(const char* text, KeptTexts& texts) { return texts.keep(text); }
    static const char* use(const Type& kept) { return kept ? kept->c_str() : nullptr; }
};

// Runs one kind of visit over a graph without recursing on the C++ stack. While a
// node's own operation runs, the visits it passes on to the nodes it holds are
// only collected; they run afterwards, in order, each one's own collected visits
// before the next sibling (the order a recursive visit has). The frames of the
// walk are the path from the first node to the current one: a node met again on
// that path is not entered a second time.
template <class... Args> class DeferredWalk {
public:
    using Apply = void (*)(VrmlNode* node, Args... args);

    DeferredWalk(std::uint8_t bit, Apply apply) : bit_(bit), apply_(apply) {}

    void visit(VrmlNode* node, Args... args)
    {
        if (!node || (node->visiting_ & bit_)) return;
        if (collecting_) {
            items_.push_back({node, Kept(KeptArgument<Args>::keep(args, texts_)...)});
            return;
        }
        // The collected visits of all open frames lie on one stack, each frame's above its
        // parent's: a frame's visits are taken from its own range, and the range goes when
        // the frame is done.
        std::vector<Frame> frames;
        enter(frames, node, Kept(KeptArgument<Args>::keep(args, texts_)...));
        while (!frames.empty()) {
            Frame& frame = frames.back();
            if (frame.next < frame.end) {
                const Item item = items_[frame.next++];
                if (!(item.node->visiting_ & bit_)) enter(frames, item.node, item.args);
                continue;
            }
            frame.owner->visiting_ &= static_cast<std::uint8_t>(~bit_);
            items_.resize(frame.begin);
            frames.pop_back();
        }
        texts_.clear();
    }

private:
    using Kept = std::tuple<typename KeptArgument<Args>::Type...>;
    struct Item {
        VrmlNode* node;
        Kept args;
    };
    struct Frame {
        VrmlNode* owner;
        std::size_t begin;  // its collected visits in items_
        std::size_t end;
        std::size_t next;
    };

    // Every node the walk that adds nodes to a scene enters counts against the budget of
    // the load in force: a graph that uses its nodes again and again has exponentially many paths,
    // and the walk follows each. Once that budget is used up, no walk goes further.
    void enter(std::vector<Frame>& frames, VrmlNode* node, const Kept& args)
    {
        if (LoadBudget* budget = LoadBudget::inForce())
            if (bit_ == VrmlNode::kAddToScene ? !budget->admit(0) : budget->exhausted()) return;
        node->visiting_ |= bit_;
        const std::size_t begin = items_.size();
        collecting_ = true;
        std::apply([&](const auto&... kept) { apply_(node, KeptArgument<Args>::use(kept)...); }, args);
        collecting_ = false;
        frames.push_back({node, begin, items_.size(), begin});
    }

    std::uint8_t bit_;
    Apply apply_;
    bool collecting_ = false;
    std::vector<Item> items_;
    KeptTexts texts_;
};

namespace {

// Writes `indent` spaces in blocks: deep worlds indent every line of their dump by hundreds of
// spaces, and writing them one character at a time made the dump several times slower.
void writeIndent(std::ostream& out, int indent)
{
    static constexpr char kSpaces[] = "                                                                ";
    constexpr int kBlock = sizeof kSpaces - 1;
    for (; indent > 0; indent -= kBlock) out.write(kSpaces, indent < kBlock ? indent : kBlock);
}

// One set of walks per thread: a walk keeps its collected visits while it runs, and loads on
// different threads walk their own graphs at the same time.
thread_local DeferredWalk<VrmlScene*, const char*> addToSceneWalk(
    VrmlNode::kAddToScene, [](VrmlNode* node, VrmlScene* scene, const char* url) { node->addToScene(scene, url); });
thread_local DeferredWalk<VrmlNode*> accumTransWalk(
    VrmlNode::kAccumTrans, [](VrmlNode* node, VrmlNode* transform) { node->accumTrans(transform); });
thread_local DeferredWalk<> clearMarksWalk(VrmlNode::kClearMarks, [](VrmlNode* node) { node->clearCloneMarks(); });
thread_local DeferredWalk<VrmlScope*> cloneRoutesWalk(
    VrmlNode::kCloneRoutes, [](VrmlNode* node, VrmlScope* scope) { node->cloneRoutes(scope); });
thread_local DeferredWalk<VrmlScope*> cloneChildrenWalk(
    VrmlNode::kCloneChildren, [](VrmlNode* node, VrmlScope* scope) { node->cloneChildren(scope); });

} // namespace

VrmlNode::VrmlNode(VrmlScene* scene) : scene_(scene) {}

VrmlNode::VrmlNode(const VrmlNode&) : scene_(nullptr), changed_(true) {}

VrmlNode::~VrmlNode()
{
    if (!name_.empty() && scene_) {
        if (VrmlScope* scope = scene_->scope()) scope->removeNodeName(this);
    }
    VrmlRoute* route = routes();
    while (route) {
        VrmlRoute* next = route->next;
        delete route;
        route = next;
    }
}

void VrmlNode::release()
{
    if (--refCount_ != 0) return;
    // Destroying a node releases the nodes it holds, which may be destroyed in
    // turn. Doing that through nested destructor calls would use stack in
    // proportion to the depth of the graph, so nested releases only queue their
    // node and the outermost release destroys the queue in a loop.
    // The queue is the thread's own: scenes on other threads release their nodes meanwhile.
    thread_local std::vector<VrmlNode*> pending;
    thread_local bool draining = false;
    pending.push_back(this);
    if (draining) return;
    draining = true;
    while (!pending.empty()) {
        VrmlNode* node = pending.back();
        pending.pop_back();
        delete node;
    }
    draining = false;
}

VrmlNodeDecl* VrmlNode::nodeDecl() const { return nullptr; }

const char* VrmlNode::typeName() const
{
    VrmlNodeDecl* decl = nodeDecl();
    return decl ? decl->name() : "<unnamed type>";
}

void VrmlNode::setName(const char* name, VrmlScope* scope)
{
    if (isEnteredInScope() && (!name || !name_.equals(name))) extras_->enteredScope->noteRename();
    name_.assign(name);
    if (name_.empty()) return;
    if (scope) scope->addNodeName(this);
}

void VrmlNode::cloneChildren(VrmlScope*) {}

void VrmlNode::cloneRoutes(VrmlScope* scope)
{
    if (name_.empty() || !scope) return;
    VrmlNode* copy = scope->findNode(name_.c_str());
    if (!copy) return;
    for (VrmlRoute* route = routes(); route; route = route->next) {
        VrmlNode* target = route->toNode;
        if (!target || !target->hasName()) continue;
        if (VrmlNode* targetCopy = scope->findNode(target->name()))
            copy->addRoute(route->fromEventOut.c_str(), targetCopy, route->toEventIn.c_str());
    }
}

#define ORRERY_NODE_KIND(Query, Class) \
    Class* VrmlNode::Query() { return nullptr; }
#include "orrery/node/NodeKinds.def"
#undef ORRERY_NODE_KIND
VrmlNodeProto* VrmlNode::asProto() { return nullptr; }

void VrmlNode::addToScene(VrmlScene* scene, const char*) { scene_ = scene; }

std::ostream& VrmlNode::printFields(std::ostream& out, int) const
{
    out << "# Error: " << typeName() << "::printFields unimplemented.\n";
    return out;
}

bool VrmlNode::isChanged() { return changed_; }

void VrmlNode::clearCloneMarks() { cloneMark_ = false; }

void VrmlNode::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    if (!eventName) eventName = "";
    const char* shortName = std::strncmp(eventName, "set_", 4) == 0 ? eventName + 4 : eventName;
    VrmlNodeDecl* decl = nodeDecl();

    if (decl && decl->exposedFieldType(shortName) != VrmlField::NO_FIELD) {
        if (value) setField(shortName, *value);
        std::string changedName = std::string(shortName) + "_changed";
        if (value) emitEvent(timeStamp, changedName.c_str(), *value);
        markChanged();
    } else if (decl && decl->eventInType(eventName) != VrmlField::NO_FIELD
               && decl->fieldType(shortName) != VrmlField::NO_FIELD) {
        if (value) setField(shortName, *value);
        markChanged();
    } else {
        systemServices->error("Error: unhandled eventIn %s::%s.%s\n", typeName(), name(), eventName);
    }
}

void VrmlNode::setField(const char* fieldName, const VrmlField&)
{
    systemServices->error("%s::setField: no such field (%s)", typeName(), fieldName ? fieldName : "");
}

const VrmlField* VrmlNode::getField(const char* fieldName) const
{
    systemServices->error("%s::getField: no such field (%s)", typeName(), fieldName ? fieldName : "");
    return nullptr;
}

const VrmlField* VrmlNode::fieldValue(const char* fieldName) const
{
    VrmlNodeDecl* decl = nodeDecl();
    if (!decl || !fieldName) return nullptr;
    auto* self = const_cast<VrmlNode*>(this);
    if (self->asProto()) {
        if (!decl->fieldType(fieldName)) return nullptr;
        const VrmlField* value = getField(fieldName);
        return value ? value : decl->fieldDefault(fieldName);
    }
    for (const VrmlInterfaceEntry& entry : decl->fields())
        if (entry.name == fieldName) return entry.member ? entry.member(*self) : nullptr;
    return nullptr;
}

void VrmlNode::render(Viewer*) { changed_ = false; }

void VrmlNode::accumTrans(VrmlNode*) {}

VrmlNode* VrmlNode::enclosingTransform() { return nullptr; }

void VrmlNode::inverseMatrix(double m[4][4])
{
    if (VrmlNode* parent = enclosingTransform()) {
        parent->inverseMatrix(m);
        return;
    }
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) m[row][column] = row == column ? 1.0 : 0.0;
}

void VrmlNode::applyInverseTransform(Viewer* viewer)
{
    if (VrmlNode* parent = enclosingTransform()) parent->applyInverseTransform(viewer);
}

std::string VrmlNode::routeKey(const char* fromEventOut, const VrmlNode* toNode, const char* toEventIn)
{
    std::string key(reinterpret_cast<const char*>(&toNode), sizeof toNode);
    key += fromEventOut;
    key += '\0';
    key += toEventIn;
    return key;
}

void VrmlNode::addRoute(const char* fromEventOut, VrmlNode* toNode, const char* toEventIn)
{
    if (!fromEventOut) fromEventOut = "";
    if (!toEventIn) toEventIn = "";
    // A node with many routes keeps a set of them, so that refusing a repeated route is
    // not a walk over all of them.
    Extras& list = extras();
    if (!list.routeKeys && list.routeCount >= kRouteIndexFrom) {
        list.routeKeys = std::make_unique<std::unordered_set<std::string>>();
        for (VrmlRoute* route = list.firstRoute; route; route = route->next)
            list.routeKeys->insert(routeKey(route->fromEventOut.c_str(), route->toNode, route->toEventIn.c_str()));
    }
    if (list.routeKeys) {
        if (!list.routeKeys->insert(routeKey(fromEventOut, toNode, toEventIn)).second) return;
    } else {
        for (VrmlRoute* route = list.firstRoute; route; route = route->next) {
            if (route->toNode == toNode && route->fromEventOut == fromEventOut
                && route->toEventIn == toEventIn)
                return;
        }
    }
    ++list.routeCount;
    auto* route = new VrmlRoute{fromEventOut, toNode, toEventIn, nullptr, list.firstRoute};
    if (list.firstRoute) list.firstRoute->prev = route;
    list.firstRoute = route;
}

void VrmlNode::emitEvent(double timeStamp, const char* eventOutName, const VrmlField& value)
{
    // Only nodes that joined a scene send events; there is no queue without one.
    if (!scene_ || !eventOutName) return;
    for (VrmlRoute* route = routes(); route; route = route->next) {
        if (route->fromEventOut == eventOutName)
            scene_->postEvent(timeStamp, value.clone(), route->toNode, route->toEventIn.c_str());
    }
}

void VrmlNode::markChanged()
{
    changed_ = true;
    if (scene_) scene_->setModified();
}

VrmlNode* VrmlNode::cloneInScope(VrmlScope* scope)
{
    if (cloneMark_) return scope ? scope->findNode(name()) : nullptr;
    VrmlNode* copy = cloneSelf();
    if (!copy) return nullptr;
    if (!name_.empty()) copy->setName(name_.c_str(), scope);
    cloneMark_ = true;
    extras().clonedCopy = copy;
    // The copy's own node fields are copied when the walk reaches it (at once when
    // no copying walk is running), so deep bodies do not recurse.
    cloneChildrenWalk.visit(copy, scope);
    return copy;
}

std::ostream& VrmlNode::writeFieldLine(std::ostream& out, int indent, const char* fieldName,
                                       const VrmlField& value)
{
    out << '\n';
    writeIndent(out, indent);
    out << fieldName << ' ';
    return value.print(out);
}

// Nodes added to a scene count against that scene's load.
void VrmlNode::visitAddToScene(VrmlNode* node, VrmlScene* scene, const char* relativeUrl)
{
    VrmlScene::LoadInForce load(scene);
    addToSceneWalk.visit(node, scene, relativeUrl);
}

void VrmlNode::visitAccumTrans(VrmlNode* node, VrmlNode* transform)
{
    VrmlScene::LoadInForce load(node ? node->scene_ : nullptr);
    accumTransWalk.visit(node, transform);
}

void VrmlNode::visitClearCloneMarks(VrmlNode* node) { clearMarksWalk.visit(node); }

void VrmlNode::visitCloneRoutes(VrmlNode* node, VrmlScope* scope) { cloneRoutesWalk.visit(node, scope); }

// isChanged needs its children's answers at once and render brackets them with
// begin/end calls, so these two recurse; neither runs in a conversion.
bool VrmlNode::visitIsChanged(VrmlNode* node)
{
    if (!node) return false;
    VisitScope visit(*node, kIsChanged);
    return visit && node->isChanged();
}

void VrmlNode::visitRender(VrmlNode* node, Viewer* viewer)
{
    if (!node) return;
    VisitScope visit(*node, kRender);
    if (visit) node->render(viewer);
}

// Writes nodes as VRML text without recursing on the C++ stack. Each node's own
// text (header, fields, closing) is formatted into a string; a node printed from
// inside it (by an SFNode or MFNode value) is not written there but remembered
// with its position. The nested nodes are then written in place from an explicit
// stack, so the depth of the graph costs heap, not stack.
class VrmlNodePrinter {
public:
    static std::ostream& print(const VrmlNode& node, std::ostream& out, int indent)
    {
        VrmlNodePrinter* session = active_;
        if (session && session->filling_ == &out) {
            session->current_->nested.push_back({static_cast<std::size_t>(session->fillStream_.tellp()), &node, indent});
            return out;
        }
        VrmlNodePrinter printer;
        VrmlNodePrinter* previous = active_;
        active_ = &printer;
        printer.run(node, out, indent);
        active_ = previous;
        return out;
    }

private:
    struct Nested {
        std::size_t position;
        const VrmlNode* node;
        int indent;
    };
    struct Frame {
        const VrmlNode* node = nullptr;
        std::string text;
        std::vector<Nested> nested;
        std::size_t nextNested = 0;
        std::size_t written = 0;
    };

    // Formats the node's own text into a new frame on the stack.
    void open(const VrmlNode& node, int indent)
    {
        node.visiting_ |= VrmlNode::kPrint;
        frames_.emplace_back();
        Frame& frame = frames_.back();
        frame.node = &node;
        fillStream_.str(std::string());
        fillStream_.clear();
        current_ = &frame;
        filling_ = &fillStream_;
        writeIndent(fillStream_, indent);
        if (node.hasName()) fillStream_ << "DEF " << node.name() << ' ';
        fillStream_ << node.typeName() << " { ";
        node.printFields(fillStream_, indent + 4);
        fillStream_ << " }";
        filling_ = nullptr;
        current_ = nullptr;
        frame.text = fillStream_.str();
    }

    void run(const VrmlNode& root, std::ostream& out, int indent)
    {
        open(root, indent);
        while (!frames_.empty()) {
            Frame& frame = frames_.back();
            if (!out) {
                // The stream refuses more (its budget is used up, the disk is full):
                // the rest of the walk would write nothing.
                frame.node->visiting_ &= static_cast<std::uint8_t>(~VrmlNode::kPrint);
                frames_.pop_back();
                continue;
            }
            if (frame.nextNested < frame.nested.size()) {
                Nested nested = frame.nested[frame.nextNested++];
                out.write(frame.text.data() + frame.written,
                          static_cast<std::streamsize>(nested.position - frame.written));
                frame.written = nested.position;
                if (nested.node->visiting_ & VrmlNode::kPrint) {
                    writeCycleComment(*nested.node, out);
                    continue;
                }
                open(*nested.node, nested.indent);   // invalidates `frame`
                continue;
            }
            out.write(frame.text.data() + frame.written,
                      static_cast<std::streamsize>(frame.text.size() - frame.written));
            frame.node->visiting_ &= static_cast<std::uint8_t>(~VrmlNode::kPrint);
            frames_.pop_back();
        }
    }

    // Stands in for a node that is its own ancestor; the value's line break ends it.
    static void writeCycleComment(const VrmlNode& node, std::ostream& out)
    {
        if (node.hasName())
            out << "# cycle: USE " << node.name();
        else
            out << "# cycle: unnamed " << node.typeName();
    }

    // The thread's own: scenes on other threads are printed meanwhile.
    static inline thread_local VrmlNodePrinter* active_ = nullptr;
    std::vector<Frame> frames_;
    std::ostringstream fillStream_;
    std::ostream* filling_ = nullptr;
    Frame* current_ = nullptr;
};

std::ostream& VrmlNode::print(std::ostream& out, int indent) const
{
    return VrmlNodePrinter::print(*this, out, indent);
}

}  // namespace orrery
