/*
 * Turns the scanner's tokens into nodes, field values, routes and PROTO declarations, using an
 * explicit stack of frames instead of recursive calls. The driver repeats single steps until the
 * status leaves Running, and the top frame tells each step which construct it is reading. Finished
 * nodes and values are handed to the top frame's receiver, which may complete a further value in
 * turn. Open nodes and open PROTO declarations have stacks of their own, which must stay in step
 * with the frames. Where a field's type is known, it is announced to the scanner before the value
 * is read.
 */
#include "orrery/reader/Parser.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/nodes/NodeCycles.h"
#include "orrery/nodes/VrmlNodeScript.h"

namespace orrery {

namespace {

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Formats twice: the first pass only measures, on a copy, because a va_list cannot be reused once
// vsnprintf has consumed it. The second pass writes length + 1 bytes, the last being the
// terminator that the string already has room for. An empty or failed format gives an empty
// string.
std::string formatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        text.resize(static_cast<std::size_t>(length));
        std::vsnprintf(text.data(), text.size() + 1, format, args);
    }
    va_end(args);
    return text;
}

bool isNodeStatementStart(int code)
{
    return code == TOK_DEF || code == TOK_USE || code == TOK_IDENTIFIER;
}

// Relies on the order of the token codes: whatever lies between TOK_SFBOOL and TOK_MFVEC3F counts
// as a token that carries a complete value. readFieldValue makes this test before it looks for
// TOK_SFNODE and TOK_MFNODE, so a code added within the range would be taken as a finished value.
bool isValueToken(int code)
{
    return code >= TOK_SFBOOL && code <= TOK_MFVEC3F;
}

}  // namespace

VrmlParser::VrmlParser(VrmlScanner& scanner, VrmlScope* scope, const Doc* document)
    : scanner_(scanner), parseScope_(scope), document_(document)
{
}

// Leftovers and untaken results give up their references first; the cycles are broken last,
// through the anchors, whose own references keep those nodes alive until then.
VrmlParser::~VrmlParser()
{
    discardLeftovers();
    for (VrmlNode* node : result_) node->release();
    breakNodeCycles(cycleAnchors_);
}

// Hands the anchors' references to the caller. The swap leaves the member empty, so the destructor
// will not break cycles the caller has taken over.
std::vector<VrmlNode*> VrmlParser::takeCycleAnchors()
{
    std::vector<VrmlNode*> anchors;
    anchors.swap(cycleAnchors_);
    return anchors;
}

// ---------------------------------------------------------------------------------
// Driver loop

int VrmlParser::parseWorld()
{
    // Starts from empty stacks whatever an earlier run left behind. The result list is not
    // touched, so top-level nodes gathered before stay there until takeResult.
    discardLeftovers();
    status_ = Status::Running;
    depth_ = 0;
    frames_.push_back(FrameKind::TopStatements);
    while (status_ == Status::Running) step();
    discardLeftovers();
    // A spent budget also comes back as kSyntaxError, through the default case, though no "parse
    // error" line is written for it.
    switch (status_) {
    case Status::Accepted: return kAccepted;
    case Status::Overflow: return kStackOverflow;
    default: return kSyntaxError;
    }
}

void VrmlParser::step()
{
    switch (frames_.back()) {
    case FrameKind::TopStatements: stepStatements(false); break;
    case FrameKind::ProtoBody: stepStatements(true); break;
    case FrameKind::ProtoInterface: stepProtoInterface(); break;
    case FrameKind::NodeBody: stepNodeBody(); break;
    case FrameKind::NodeList: stepNodeList(); break;
    default:
        // Value frames are always completed by the step that opened them.
        syntaxError();
        break;
    }
}

// statements, ended by the end of input (file) or "}" (PROTO body).
void VrmlParser::stepStatements(bool protoBody)
{
    VrmlToken token = scanner_.next();
    // Each ending counts only in its own context: the end of input inside a PROTO body, or a "}"
    // at file level, falls through to startStatement and becomes a syntax error.
    if (!protoBody && token.code == TOK_END) {
        status_ = Status::Accepted;
        return;
    }
    if (protoBody && token.code == '}') {
        frames_.pop_back();
        leaveNested();
        closeProtoDecl(nullptr, false);
        return;
    }
    startStatement(token);
}

void VrmlParser::startStatement(VrmlToken& token)
{
    switch (token.code) {
    case TOK_DEF:
    case TOK_USE:
    case TOK_IDENTIFIER: startNodeStatement(token); break;
    case TOK_PROTO: startProto(); break;
    case TOK_EXTERNPROTO: startExternProto(); break;
    case TOK_ROUTE: readRoute(); break;
    default: syntaxError(); break;
    }
}

// nodeStatement := node | "DEF" ID node | "USE" ID
void VrmlParser::startNodeStatement(VrmlToken& token)
{
    if (token.code == TOK_USE) {
        std::string name;
        if (!readIdentifier(name)) return;
        // The name is looked up at once, so a USE sees only what has been named so far. The node
        // is borrowed: unlike the node finished by a "}", it is not released after delivery.
        VrmlNode* node = activeScope()->findNode(name.c_str());
        // A node used inside its own body will hold itself.
        if (node && openNodes_.count(node)) cycleAnchors_.push_back(node->retain());
        deliverNode(node);
        return;
    }
    if (token.code == TOK_DEF) {
        std::string name;
        if (!readIdentifier(name)) return;
        // The node does not exist yet, so its name waits here until beginNode has made it and can
        // register it.
        pendingDefName_ = std::move(name);
        std::string typeName;
        if (!readIdentifier(typeName)) return;
        startNode(std::move(typeName));
        return;
    }
    startNode(std::move(token.text));
}

// node := ID [beginNode] "{" ...
void VrmlParser::startNode(std::string typeName)
{
    // The level is taken before the node is made, so a file nested too deeply stops without
    // creating another one. The matching leaveNested is in stepNodeBody, at the closing brace.
    if (!enterNested()) return;
    beginNode(typeName);
    if (!expectChar('{')) return;
    frames_.push_back(FrameKind::NodeBody);
}

// "PROTO" ID [openProtoDecl] "[" ...
void VrmlParser::startProto()
{
    std::string name;
    if (!readIdentifier(name)) return;
    if (!enterNested()) return;
    openProtoDecl(name);
    if (!expectChar('[')) return;
    frames_.push_back(FrameKind::ProtoInterface);
}

// "EXTERNPROTO" ID [openProtoDecl] "[" externDecl* "]" [expect MFString] fieldValue
void VrmlParser::startExternProto()
{
    std::string name;
    if (!readIdentifier(name)) return;
    if (!enterNested()) return;
    openProtoDecl(name);
    if (!expectChar('[')) return;
    // These declarations have no default values, so nothing can nest inside them and a plain loop
    // does the work without a frame of its own.
    for (;;) {
        VrmlToken token = scanner_.next();
        if (token.code == ']') break;
        if (token.code != TOK_EVENTIN && token.code != TOK_EVENTOUT && token.code != TOK_FIELD &&
            token.code != TOK_EXPOSEDFIELD) {
            syntaxError();
            return;
        }
        std::string typeName, fieldName;
        if (!readIdentifier(typeName) || !readIdentifier(fieldName)) return;
        if (token.code == TOK_EVENTIN || token.code == TOK_EVENTOUT)
            declareProtoEvent(token.code, typeName, fieldName);
        else
            declareProtoField(token.code, typeName, fieldName);
    }
    scanner_.setCoordIndex(false);
    scanner_.expectFieldType(VrmlField::MFSTRING);
    // The PROTO's nesting level ends with its url list.
    leaveNested();
    // The frame must be in place before the value is read: deliverValue finds it on top and closes
    // the declaration with the urls it received.
    frames_.push_back(FrameKind::ExternUrls);
    readFieldValue();
}

// interfaceDecl* "]" "{"
void VrmlParser::stepProtoInterface()
{
    VrmlToken token = scanner_.next();
    switch (token.code) {
    case ']':
        if (!expectChar('{')) return;
        // The frame is replaced rather than pushed, because the interface and the body share the
        // one nesting level taken in startProto.
        frames_.back() = FrameKind::ProtoBody;
        return;
    case TOK_EVENTIN:
    case TOK_EVENTOUT: {
        std::string typeName, name;
        if (!readIdentifier(typeName) || !readIdentifier(name)) return;
        declareProtoEvent(token.code, typeName, name);
        return;
    }
    case TOK_FIELD:
    case TOK_EXPOSEDFIELD: {
        std::string typeName, name;
        if (!readIdentifier(typeName) || !readIdentifier(name)) return;
        const VrmlFieldType type = declareProtoField(token.code, typeName, name);
        scanner_.setCoordIndex(false);
        scanner_.expectFieldType(type);
        // The names form a stack because defaults can nest: a default may be a node whose body
        // declares another PROTO with defaults of its own. Each name is popped when its value is
        // delivered.
        protoDefaultNames_.push_back(std::move(name));
        frames_.push_back(FrameKind::ProtoDefault);
        readFieldValue();
        return;
    }
    default: syntaxError(); return;
    }
}

// bodyElement* "}"
void VrmlParser::stepNodeBody()
{
    VrmlToken token = scanner_.next();
    switch (token.code) {
    case '}': {
        // The body's frame has to go first, so that deliverNode sees the frame that was waiting
        // for this node. The record's reference keeps the node alive during delivery and is
        // dropped afterwards, when the receiver has taken what it needs.
        frames_.pop_back();
        leaveNested();
        VrmlNode* node = endNode();
        deliverNode(node);
        if (node) node->release();
        return;
    }
    case TOK_IDENTIFIER:
        beginField(token.text);
        frames_.push_back(FrameKind::FieldValue);
        readFieldValue();
        return;
    case TOK_ROUTE: readRoute(); return;
    case TOK_PROTO: startProto(); return;
    case TOK_EXTERNPROTO: startExternProto(); return;
    case TOK_EVENTIN:
    case TOK_EVENTOUT: {
        std::string typeName, name;
        if (!readIdentifier(typeName) || !readIdentifier(name)) return;
        // Whether "IS" follows decides between the two forms, so it is read before
        // the declaration is made.
        const bool withIS = scanner_.peek().code == TOK_IS;
        declareScriptEvent(token.code, typeName, name);
        if (withIS) {
            scanner_.next();
            std::string target;
            if (!readIdentifier(target)) return;
            resolveEventIS(name, target);
        }
        return;
    }
    case TOK_FIELD: {
        std::string typeName, name;
        if (!readIdentifier(typeName) || !readIdentifier(name)) return;
        beginScriptField(typeName, name);
        frames_.push_back(FrameKind::ScriptFieldValue);
        readFieldValue();
        return;
    }
    default: syntaxError(); return;
    }
}

// nodeStatement* "]"
void VrmlParser::stepNodeList()
{
    VrmlToken token = scanner_.next();
    if (token.code == ']') {
        frames_.pop_back();
        leaveNested();
        // The list is moved out and popped before the value is delivered, so an enclosing node
        // list is again the last one when parsing goes on.
        std::vector<VrmlNode*> nodes = std::move(nodeLists_.back());
        nodeLists_.pop_back();
        // makeMFNode: an empty bracket pair gives no value.
        VrmlField* value = nullptr;
        if (!nodes.empty()) value = new VrmlMFNode(nodes.size(), nodes.data());
        // Gives back the references deliverNode took for the list. This has to follow the
        // construction of the field, or a node held by nothing else would be gone before the field
        // could refer to it.
        for (VrmlNode* node : nodes)
            if (node) node->release();
        deliverValue(value);
        return;
    }
    if (isNodeStatementStart(token.code)) {
        startNodeStatement(token);
        return;
    }
    syntaxError();
}

// "ROUTE" ID "." ID "TO" ID "." ID
void VrmlParser::readRoute()
{
    std::string fromNode, eventOut, toNode, eventIn;
    if (!readIdentifier(fromNode) || !expectChar('.') || !readIdentifier(eventOut)) return;
    if (scanner_.next().code != TOK_TO) {
        syntaxError();
        return;
    }
    if (!readIdentifier(toNode) || !expectChar('.') || !readIdentifier(eventIn)) return;
    addRouteStatement(fromNode, eventOut, toNode, eventIn);
}

// fieldValue, for the value frame on top of the stack.
void VrmlParser::readFieldValue()
{
    // Each successful path either delivers a value, which pops the waiting frame, or pushes a
    // frame that will deliver one later. A syntax error leaves the frame in place for
    // discardLeftovers.
    VrmlToken token = scanner_.next();
    if (isValueToken(token.code)) {
        deliverValue(token.value.release());
        return;
    }
    if (token.code == TOK_IS) {
        std::string name;
        if (!readIdentifier(name)) return;
        deliverValue(resolveIS(name));
        return;
    }
    if (token.code != TOK_SFNODE && token.code != TOK_MFNODE) {
        syntaxError();
        return;
    }
    // The node kinds arrive as a marker token that carries no value; the token after it tells IS,
    // NULL, a bracketed list and a single node apart. NULL is accepted only for a single node, "["
    // only for a list.
    const bool single = token.code == TOK_SFNODE;
    VrmlToken next = scanner_.next();
    if (next.code == TOK_IS) {
        std::string name;
        if (!readIdentifier(name)) return;
        deliverValue(resolveIS(name));
    } else if (single && next.code == TOK_NULL) {
        deliverValue(nullptr);
    } else if (!single && next.code == '[') {
        if (!enterNested()) return;
        nodeLists_.emplace_back();
        frames_.push_back(FrameKind::NodeList);
    } else if (isNodeStatementStart(next.code)) {
        // A lone node is accepted for a list field too, and MFNodeValue then wraps it as a list of
        // one. This frame goes below the NodeBody frame that startNodeStatement may push.
        frames_.push_back(single ? FrameKind::SFNodeValue : FrameKind::MFNodeValue);
        startNodeStatement(next);
    } else {
        syntaxError();
    }
}

bool VrmlParser::readIdentifier(std::string& out)
{
    VrmlToken token = scanner_.next();
    if (token.code != TOK_IDENTIFIER) {
        syntaxError();
        return false;
    }
    out = std::move(token.text);
    return true;
}

bool VrmlParser::expectChar(char c)
{
    // The cast keeps the character's code from being negative where char is signed, so it compares
    // properly with the token code.
    if (scanner_.next().code != static_cast<unsigned char>(c)) {
        syntaxError();
        return false;
    }
    return true;
}

// Does not consume the caller's reference: a receiver that keeps the node takes its own. The
// pointer may be null, and a null still completes the waiting value or adds an entry to an open
// list.
void VrmlParser::deliverNode(VrmlNode* node)
{
    switch (frames_.back()) {
    case FrameKind::TopStatements:
    case FrameKind::ProtoBody: addTopLevelNode(node); break;
    case FrameKind::NodeList:
        // appendNode: null entries included.
        if (node) node->retain();
        nodeLists_.back().push_back(node);
        break;
    case FrameKind::SFNodeValue:
        frames_.pop_back();
        deliverValue(new VrmlSFNode(node));
        break;
    case FrameKind::MFNodeValue:
        frames_.pop_back();
        deliverValue(new VrmlMFNode(node));
        break;
    default: break;
    }
}

void VrmlParser::deliverValue(VrmlField* value)
{
    // Takes ownership of value, which may be null. In "Shape { geometry Box {} }" the frames above
    // TopStatements are NodeBody, FieldValue, SFNodeValue, NodeBody when Box is open. Its "}" pops
    // the last; deliverNode pops SFNodeValue and wraps the node; this call pops FieldValue and
    // sets geometry on Shape, whose NodeBody is on top again.
    const FrameKind kind = frames_.back();
    frames_.pop_back();
    switch (kind) {
    case FrameKind::FieldValue: setFieldValue(value); break;
    case FrameKind::ScriptFieldValue: addScriptField(value); break;
    case FrameKind::ProtoDefault: {
        std::string name = std::move(protoDefaultNames_.back());
        protoDefaultNames_.pop_back();
        setProtoFieldDefault(name, value);
        break;
    }
    case FrameKind::ExternUrls: closeProtoDecl(value, true); break;
    default:
        // The frame was not waiting for a value, so it is put back and the value is freed rather
        // than leaked.
        frames_.push_back(kind);
        delete value;
        break;
    }
}

bool VrmlParser::enterNested()
{
    // Since nesting lives in frames rather than in calls, this limit and not the C++ stack decides
    // how deep a file may go. Levels count nodes, bracketed node lists and PROTOs, not the value
    // frames between them.
    if (depth_ >= kMaxNestingDepth) {
        report("parser stack overflow");
        status_ = Status::Overflow;
        return false;
    }
    ++depth_;
    return true;
}

void VrmlParser::syntaxError()
{
    // Only the first stop counts: helpers that fail while the steps unwind neither add a second
    // message nor overwrite Overflow or BudgetSpent.
    if (status_ != Status::Running) return;
    report("parse error");
    status_ = Status::SyntaxError;
}

void VrmlParser::report(const std::string& message)
{
    scanner_.reportParseError(message);
}

VrmlScope* VrmlParser::activeScope() const
{
    // Inside a PROTO, names and types resolve in the scope of the innermost open declaration;
    // otherwise, or if that declaration has no scope, in the scope given to the parser.
    if (!protoStack_.empty() && protoStack_.back()->scope()) return protoStack_.back()->scope();
    return parseScope_;
}

// Drops what a stopped parse left open: node records, PROTO declarations, partial
// node lists and the pending DEF name. The result list is kept.
void VrmlParser::discardLeftovers()
{
    for (std::vector<VrmlNode*>& list : nodeLists_)
        for (VrmlNode* node : list)
            if (node) node->release();
    nodeLists_.clear();
    // These are plain pointers without references, so they are forgotten before the records below
    // release the nodes they point to.
    openNodes_.clear();
    while (!nodeStack_.empty()) {
        VrmlNode* node = nodeStack_.back().node;
        nodeStack_.pop_back();
        if (node) node->release();
    }
    while (!protoStack_.empty()) {
        VrmlNodeDecl* decl = protoStack_.back();
        protoStack_.pop_back();
        decl->release();
    }
    protoDefaultNames_.clear();
    frames_.clear();
    pendingDefName_.clear();
}

std::unique_ptr<VrmlMFNode> VrmlParser::takeResult()
{
    if (result_.empty()) return nullptr;
    // The new list is built while result_ still holds its references; only then are they released.
    // The set is cleared with the list, so a later parse can add the same nodes again.
    auto list = std::make_unique<VrmlMFNode>(result_.size(), result_.data());
    for (VrmlNode* node : result_) node->release();
    result_.clear();
    resultSet_.clear();
    return list;
}

// ---------------------------------------------------------------------------------
// Parse actions

void VrmlParser::addTopLevelNode(VrmlNode* node)
{
    if (!node) return;
    // Within a PROTO the node belongs to the declaration's implementation and never reaches the
    // world's result list.
    if (!protoStack_.empty()) {
        protoStack_.back()->addToImplementation(node);
        return;
    }
    // The set keeps a node from being listed twice: "DEF A Group {} USE A" at file level gives one
    // entry, and one reference.
    if (resultSet_.insert(node).second) result_.push_back(node->retain());
}

void VrmlParser::openProtoDecl(const std::string& name)
{
    auto* decl = new VrmlNodeDecl(name.c_str());
    decl->retain();
    // The enclosing scope has to be asked for before the push; afterwards activeScope would look
    // at the new declaration itself.
    decl->openScope(activeScope());
    protoStack_.push_back(decl);
}

void VrmlParser::closeProtoDecl(VrmlField* urls, bool isExtern)
{
    if (protoStack_.empty()) {
        report("Error: Empty PROTO stack");
        delete urls;
        return;
    }
    VrmlNodeDecl* decl = protoStack_.back();
    // Popping first makes activeScope below mean the enclosing scope, so the declaration is
    // registered where it was written and not inside itself. The reference held since
    // openProtoDecl lasts until that is done.
    protoStack_.pop_back();
    if (isExtern) {
        // Only an url list is kept; anything else leaves the declaration without urls.
        if (urls && !urls->asMFString()) {
            delete urls;
            urls = nullptr;
        }
        // The urls are handed over here and not deleted afterwards, unlike on the other paths.
        decl->setExternUrl(urls, document_);
    } else {
        delete urls;
    }
    activeScope()->addNodeDecl(decl);
    decl->release();
}

VrmlFieldType VrmlParser::declareProtoEvent(int kind, const std::string& typeName,
                                            const std::string& name)
{
    // An unknown type or a missing PROTO is reported and yields NO_FIELD, but the parse goes on;
    // the declaration is simply not added.
    const bool isIn = kind == TOK_EVENTIN;
    const VrmlFieldType type = VrmlField::typeFromName(typeName.c_str());
    if (type == VrmlField::NO_FIELD) {
        report(formatText(isIn ? "invalid eventIn type: %s" : "invalid eventOut type: %s", typeName.c_str()));
        return VrmlField::NO_FIELD;
    }
    if (protoStack_.empty()) {
        report(isIn ? "eventIn declaration outside of PROTO interface"
                    : "eventOut declaration outside of PROTO interface");
        return VrmlField::NO_FIELD;
    }
    if (isIn)
        protoStack_.back()->addEventIn(name.c_str(), type);
    else
        protoStack_.back()->addEventOut(name.c_str(), type);
    return type;
}

VrmlFieldType VrmlParser::declareProtoField(int kind, const std::string& typeName,
                                            const std::string& name)
{
    const bool exposed = kind == TOK_EXPOSEDFIELD;
    const VrmlFieldType type = VrmlField::typeFromName(typeName.c_str());
    if (type == VrmlField::NO_FIELD) {
        report(formatText(exposed ? "invalid exposedField type: %s" : "invalid field type: %s", typeName.c_str()));
        return VrmlField::NO_FIELD;
    }
    if (protoStack_.empty()) {
        report(exposed ? "exposedField declaration outside of PROTO interface"
                       : "field declaration outside of prototype");
        return VrmlField::NO_FIELD;
    }
    if (exposed)
        protoStack_.back()->addExposedField(name.c_str(), type);
    else
        protoStack_.back()->addField(name.c_str(), type);
    return type;
}

void VrmlParser::setProtoFieldDefault(const std::string& name, VrmlField* value)
{
    if (protoStack_.empty())
        report("field default declaration outside of PROTO interface");
    else
        protoStack_.back()->setFieldDefault(name.c_str(), value);
    // The value is freed whether or not a PROTO was open, so ownership ends here in both cases.
    delete value;
}

void VrmlParser::addRouteStatement(const std::string& fromNode, const std::string& eventOut,
                                   const std::string& toNode, const std::string& eventIn)
{
    VrmlScope* scope = activeScope();
    // Both ends are looked up when the statement is read, so the nodes must already have been
    // named. If both are missing, only the source is reported.
    VrmlNode* from = scope->findNode(fromNode.c_str());
    VrmlNode* to = scope->findNode(toNode.c_str());
    if (from && to) {
        from->addRoute(eventOut.c_str(), to, eventIn.c_str());
        return;
    }
    if (!from)
        report(formatText("invalid %s node name \"%s\" in ROUTE statement.", "source", fromNode.c_str()));
    else
        report(formatText("invalid %s node name \"%s\" in ROUTE statement.", "destination", toNode.c_str()));
}

void VrmlParser::beginNode(const std::string& typeName)
{
    VrmlScope* scope = activeScope();
    VrmlNodeDecl* decl = scope->findDecl(typeName.c_str());
    if (!decl) report(formatText("Unknown node type '%s'", typeName.c_str()));
    // A node the charged budget refuses is not made, and the parse ends; the record stays
    // for the steps that unwind.
    const bool admitted = chargedBudget_ == nullptr || chargedBudget_->admit(0);
    if (!admitted) status_ = Status::BudgetSpent;
    // The node stays null for an unknown type or a refused budget, yet a record is pushed below in
    // either case. After an unknown type the body is still read to its "}", which pops that
    // record, and the values found on the way are dropped.
    VrmlNode* node = decl && admitted ? decl->makeNode(nullptr) : nullptr;
    if (node) {
        node->retain();
        // The name is registered before the body is read, so in "DEF A Group { children [ USE A ]
        // }" the inner USE finds A. Because A is also in openNodes_ by then, the USE keeps it as a
        // cycle anchor.
        if (!pendingDefName_.empty()) node->setName(pendingDefName_.c_str(), scope);
    }
    pendingDefName_.clear();
    nodeStack_.push_back(NodeRecord{node, decl, {}, VrmlField::NO_FIELD});
    if (node) openNodes_.insert(node);
}

// Returns the node with the record's reference, which the caller releases.
VrmlNode* VrmlParser::endNode()
{
    VrmlNode* node = nodeStack_.back().node;
    // Taking the node out of openNodes_ marks the body as closed: a later USE of it is no longer
    // recorded as a cycle.
    nodeStack_.pop_back();
    if (node) openNodes_.erase(node);
    return node;
}

void VrmlParser::beginField(const std::string& fieldName)
{
    NodeRecord& record = nodeStack_.back();
    record.fieldName = fieldName;
    // For an unknown node type, or the name of an eventIn or eventOut, no type is announced to the
    // scanner. The name is already stored, which is all resolveIS needs to connect it.
    if (!record.decl || record.decl->eventInType(fieldName.c_str()) != VrmlField::NO_FIELD ||
        record.decl->eventOutType(fieldName.c_str()) != VrmlField::NO_FIELD)
        return;
    record.fieldType = record.decl->fieldType(fieldName.c_str());
    if (record.fieldType != VrmlField::NO_FIELD) {
        scanner_.setCoordIndex(fieldName == "coordIndex");
        scanner_.expectFieldType(record.fieldType);
    } else {
        report(formatText("%s nodes do not have %s fields/eventIns/eventOuts", record.decl->name(),
                          fieldName.c_str()));
    }
}

void VrmlParser::setFieldValue(VrmlField* value)
{
    NodeRecord& record = nodeStack_.back();
    // A null value leaves the field as makeNode set it. That is the case for NULL, for an empty "[
    // ]" of nodes, and for an IS inside a PROTO.
    if (value && record.node) record.node->setField(record.fieldName.c_str(), *value);
    delete value;
    record.fieldName.clear();
    record.fieldType = VrmlField::NO_FIELD;
}

// Inside a PROTO the link is recorded on the declaration and null is returned, so the field gets
// no value now. Outside one, only a Script may use IS, and the name is then that of a node,
// returned as a new SFNode value that the caller owns. Other uses are reported and give null.
VrmlField* VrmlParser::resolveIS(const std::string& name)
{
    if (nodeStack_.empty()) {
        report(formatText("IS statement (%s) without field declaration", name.c_str()));
        return nullptr;
    }
    const NodeRecord& record = nodeStack_.back();
    if (!protoStack_.empty()) {
        VrmlNodeDecl* proto = protoStack_.back();
        if (!record.fieldName.empty()) {
            // A node of unknown type has nothing to connect.
            if (record.node) proto->addIS(name.c_str(), record.node, record.fieldName.c_str());
        } else {
            report(formatText("invalid IS interface name (%s) in PROTO %s", name.c_str(), proto->name()));
        }
        return nullptr;
    }
    if (record.decl && std::strcmp(record.decl->name(), "Script") == 0)
        return new VrmlSFNode(activeScope()->findNode(name.c_str()));
    report(formatText("IS statement (%s) must be in a PROTO or Script.", name.c_str()));
    return nullptr;
}

void VrmlParser::resolveEventIS(const std::string& eventName, const std::string& target)
{
    if (nodeStack_.empty()) {
        report(formatText("IS statement (%s) with no eventIn/eventOut declaration", target.c_str()));
        return;
    }
    // resolveIS takes the name to connect from the record, so the event's name is lent to it for
    // the call and cleared afterwards. An event has no value, so whatever comes back is deleted.
    nodeStack_.back().fieldName = eventName;
    delete resolveIS(target);
    nodeStack_.back().fieldName.clear();
}

bool VrmlParser::inScript()
{
    if (!nodeStack_.empty()) {
        // Only the innermost open node counts, and it is recognised by its declaration's name. The
        // test therefore also passes when the Script node itself could not be made, which is why
        // callers check the node separately.
        const NodeRecord& record = nodeStack_.back();
        if (record.decl && std::strcmp(record.decl->name(), "Script") == 0) return true;
    }
    report("interface declaration outside of Script");
    return false;
}

void VrmlParser::declareScriptEvent(int kind, const std::string& typeName, const std::string& name)
{
    if (!inScript()) return;
    const bool isIn = kind == TOK_EVENTIN;
    const VrmlFieldType type = VrmlField::typeFromName(typeName.c_str());
    if (type == VrmlField::NO_FIELD)
        report(formatText(isIn ? "invalid eventIn type: %s" : "invalid eventOut type: %s", typeName.c_str()));
    VrmlNodeScript* script = nodeStack_.back().node ? nodeStack_.back().node->asScript() : nullptr;
    if (!script) return;
    if (isIn)
        script->addEventIn(name.c_str(), type);
    else
        script->addEventOut(name.c_str(), type);
}

void VrmlParser::beginScriptField(const std::string& typeName, const std::string& name)
{
    if (!inScript()) return;
    NodeRecord& record = nodeStack_.back();
    // Name and type wait in the record, because the field is added to the script only when
    // addScriptField receives its value.
    record.fieldName = name;
    record.fieldType = VrmlField::typeFromName(typeName.c_str());
    scanner_.setCoordIndex(false);
    if (record.fieldType != VrmlField::NO_FIELD)
        scanner_.expectFieldType(record.fieldType);
    else
        report(formatText("invalid Script field %s type: %s", name.c_str(), typeName.c_str()));
}

void VrmlParser::addScriptField(VrmlField* value)
{
    if (inScript()) {
        NodeRecord& record = nodeStack_.back();
        // The script may receive a null value here, for example when the field was connected by IS
        // inside a PROTO. The value is deleted below in any case, even when no Script is open.
        if (VrmlNodeScript* script = record.node ? record.node->asScript() : nullptr)
            script->addField(record.fieldName.c_str(), record.fieldType, value);
        record.fieldName.clear();
        record.fieldType = VrmlField::NO_FIELD;
    }
    delete value;
}

}  // namespace orrery
