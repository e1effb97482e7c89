#include "orrery/node/VrmlNodeProto.h"

#include "orrery/node/Limits.h"
#include "orrery/node/NewestFirst.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/node/VrmlScene.h"

#include <cstring>
#include <vector>
#include <ostream>

namespace orrery {

VrmlNodeProto::VrmlNodeProto(VrmlNodeDecl* decl, VrmlScene* scene) : VrmlNode(scene), decl_(decl)
{
    if (decl_) decl_->retain();
}

VrmlNodeProto::VrmlNodeProto(const VrmlNodeProto& other) : VrmlNode(other), decl_(other.decl_)
{
    if (decl_) decl_->retain();
    // Newest first, as the source searches them, so the copy's list runs the other way.
    for (const VrmlProtoFieldValue& field : newestFirst(other.fieldValues_))
        if (field.value) setField(field.name.c_str(), *field.value);
}

VrmlNodeProto::~VrmlNodeProto()
{
    // Newest first, as the lists used to be taken apart.
    while (!fieldValues_.empty()) fieldValues_.pop_back();
    eventIns_.clear();
    nodes_.reset();
    scope_.reset();
    if (decl_) decl_->release();
}

VrmlNode* VrmlNodeProto::cloneSelf() const { return new VrmlNodeProto(*this); }

VrmlNode* VrmlNodeProto::firstNode() const
{
    if (nodes_ && nodes_->size() > 0) return (*nodes_)[0];
    if (decl_) {
        if (VrmlMFNode* body = decl_->body(); body && body->size() > 0) return (*body)[0];
    }
    return nullptr;
}

VrmlNode* VrmlNodeProto::nodeAt(long index) const
{
    if (!nodes_ || index < 0 || static_cast<std::size_t>(index) >= nodes_->size()) return nullptr;
    return (*nodes_)[static_cast<std::size_t>(index)];
}

#define ORRERY_NODE_KIND(Query, Class)             \
    Class* VrmlNodeProto::Query()                         \
    {                                                     \
        VrmlNode* first = firstNode();                    \
        return first ? first->Query() : nullptr;          \
    }
#include "orrery/node/NodeKinds.def"
#undef ORRERY_NODE_KIND

namespace {

// The interface field whose exposedField event `eventName` is (prefix + field + suffix), or null.
const VrmlInterfaceEntry* exposedFieldEntry(const VrmlNodeDecl& decl, const std::string& eventName,
                                            const char* prefix, const char* suffix)
{
    const std::size_t prefixLength = std::strlen(prefix), suffixLength = std::strlen(suffix);
    if (eventName.size() <= prefixLength + suffixLength || eventName.compare(0, prefixLength, prefix) != 0 ||
        eventName.compare(eventName.size() - suffixLength, suffixLength, suffix) != 0)
        return nullptr;
    const std::string field = eventName.substr(prefixLength, eventName.size() - prefixLength - suffixLength);
    if (decl.exposedFieldType(field.c_str()) == VrmlField::NO_FIELD) return nullptr;
    for (const VrmlInterfaceEntry& entry : decl.fields())
        if (entry.name == field) return &entry;
    return nullptr;
}

}  // namespace

void VrmlNodeProto::instantiate()
{
    systemServices->debug("%s::%s instantiate\n", decl_ ? decl_->name() : "", name());

    // An instance the load's budget refuses stays empty. Copying the body counts against
    // the load of the instance's scene, or the load in force before the instance is in one.
    VrmlScene::LoadInForce load(scene_);
    LoadBudget* budget = LoadBudget::inForce();
    if (!nodes_ && decl_ && (!budget || budget->admitInstance())) {
        VrmlMFNode* body = decl_->implementation(DocumentLoader::inForce());
        std::size_t count = body ? body->size() : 0;

        scope_ = std::make_unique<VrmlScope>(nullptr);

        for (std::size_t i = 0; i < count; ++i)
            VrmlNode::visitClearCloneMarks((*body)[i]);

        std::vector<VrmlNode*> copies(count, nullptr);
        for (std::size_t i = 0; i < count; ++i)
            if (VrmlNode* original = (*body)[i]) copies[i] = original->cloneInScope(scope_.get());
        nodes_ = std::make_unique<VrmlMFNode>(count, copies.data());

        // Each copy holds its own DEF names (twice: the node and its scope's index), so long
        // names make an instance cost more than the budget's count of one: it is charged one
        // more instance per kNameBytesPerInstance bytes of them. Later instances are then
        // refused in time, and the memory of the copies stays bounded by the budget.
        if (budget) {
            for (std::size_t extra = scope_->nameBytes() / kNameBytesPerInstance; extra > 0; --extra)
                if (!budget->admitInstance()) break;
        }

        for (std::size_t i = 0; i < count; ++i)
            VrmlNode::visitCloneRoutes((*body)[i], scope_.get());

        // eventIn targets: the copies of the nodes each eventIn is IS-mapped to. An
        // exposedField's IS connections are kept under the field's name; its set_ eventIn
        // reaches them as well.
        for (const VrmlInterfaceEntry& entry : decl_->eventIns()) {
            VrmlProtoEventIn record;
            record.name = entry.name;
            for (const VrmlISMapping& mapping : entry.isMappings) {
                if (!mapping.node) continue;
                if (VrmlNode* copy = mapping.node->clonedCopy())
                    record.targets.push_back({copy, mapping.fieldName});
            }
            if (const VrmlInterfaceEntry* field = exposedFieldEntry(*decl_, entry.name, "set_", "")) {
                for (const VrmlISMapping& mapping : field->isMappings) {
                    if (!mapping.node) continue;
                    if (VrmlNode* copy = mapping.node->clonedCopy())
                        record.targets.push_back({copy, mapping.fieldName});
                }
            }
            eventIns_.push_back(std::move(record));
        }

        // Routes leaving the instance leave from the copies of the mapped eventOuts (for an
        // exposedField's X_changed: the mapped field's own X_changed, or the eventOut it names).
        for (VrmlRoute* route = routes(); route; route = route->next) {
            for (const VrmlInterfaceEntry& entry : decl_->eventOuts()) {
                if (entry.name != route->fromEventOut) continue;
                for (const VrmlISMapping& mapping : entry.isMappings) {
                    if (!mapping.node) continue;
                    if (VrmlNode* copy = mapping.node->clonedCopy())
                        copy->addRoute(mapping.fieldName.c_str(), route->toNode,
                                       route->toEventIn.c_str());
                }
                if (const VrmlInterfaceEntry* field = exposedFieldEntry(*decl_, entry.name, "", "_changed")) {
                    for (const VrmlISMapping& mapping : field->isMappings) {
                        if (!mapping.node) continue;
                        VrmlNode* copy = mapping.node->clonedCopy();
                        if (!copy) continue;
                        const VrmlNodeDecl* bodyDecl = copy->nodeDecl();
                        const bool isEventOut =
                            bodyDecl && bodyDecl->eventOutType(mapping.fieldName.c_str()) != VrmlField::NO_FIELD;
                        const std::string eventOut = isEventOut ? mapping.fieldName : mapping.fieldName + "_changed";
                        copy->addRoute(eventOut.c_str(), route->toNode, route->toEventIn.c_str());
                    }
                }
            }
        }

        // Values given on the instance override the pushed defaults.
        for (const VrmlProtoFieldValue& field : newestFirst(fieldValues_)) {
            if (!field.value) continue;
            for (const VrmlInterfaceEntry& entry : decl_->fields()) {
                if (entry.name != field.name) continue;
                for (const VrmlISMapping& mapping : entry.isMappings) {
                    if (!mapping.node) continue;
                    if (VrmlNode* copy = mapping.node->clonedCopy())
                        copy->setField(mapping.fieldName.c_str(), *field.value);
                }
                break;
            }
        }
    }
    instantiated_ = true;
}

void VrmlNodeProto::dropInstance()
{
    eventIns_.clear();
    std::unique_ptr<VrmlMFNode> nodes = std::move(nodes_);
    std::unique_ptr<VrmlScope> scope = std::move(scope_);
    nodes.reset();
    scope.reset();
}

void VrmlNodeProto::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    systemServices->debug("VrmlNodeProto::%s addToScene\n", name());
    scene_ = scene;
    if (!instantiated_) instantiate();
    systemServices->debug("VrmlNodeProto::%s addToScene(%d nodes)\n", name(),
                          static_cast<int>(nodeCount()));
    const char* url = decl_ && decl_->loadedUrl() ? decl_->loadedUrl() : relativeUrl;
    for (std::size_t i = 0; i < nodeCount(); ++i) VrmlNode::visitAddToScene((*nodes_)[i], scene, url);
}

void VrmlNodeProto::accumTrans(VrmlNode* transform)
{
    if (!instantiated_) {
        systemServices->debug("VrmlNodeProto::%s accumTrans before instantiation\n", name());
        instantiate();
    }
    for (std::size_t i = 0; i < nodeCount(); ++i) VrmlNode::visitAccumTrans((*nodes_)[i], transform);
}

void VrmlNodeProto::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    if (!instantiated_) {
        systemServices->debug("VrmlNodeProto::%s eventIn before instantiation\n", name());
        instantiate();
    }
    if (!eventName) eventName = "";
    if (const std::vector<VrmlISMapping>* targets = eventInTargets(eventName)) {
        for (const VrmlISMapping& target : *targets)
            target.node->eventIn(timeStamp, target.fieldName.c_str(), value);
        return;
    }
    VrmlNode::eventIn(timeStamp, eventName, value);
}

const std::vector<VrmlISMapping>* VrmlNodeProto::eventInTargets(const char* eventName) const
{
    if (!eventName) eventName = "";
    const char* shortName = std::strncmp(eventName, "set_", 4) == 0 ? eventName + 4 : eventName;
    for (const VrmlProtoEventIn& record : eventIns_) {
        // An exposedField's event may be named with or without its set_ prefix.
        if (record.name == shortName || record.name == eventName ||
            (record.name.size() == std::strlen(eventName) + 4 && record.name.compare(0, 4, "set_") == 0 &&
             record.name.compare(4, std::string::npos, eventName) == 0))
            return &record.targets;
    }
    return nullptr;
}

void VrmlNodeProto::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldName) return;
    for (VrmlProtoFieldValue& field : newestFirst(fieldValues_)) {
        if (field.name == fieldName) {
            field.value.reset(value.clone());
            return;
        }
    }
    fieldValues_.push_back({fieldName, std::unique_ptr<VrmlField>(value.clone())});
}

const VrmlField* VrmlNodeProto::getField(const char* fieldName) const
{
    if (!fieldName) return nullptr;
    for (const VrmlProtoFieldValue& field : newestFirst(fieldValues_))
        if (field.name == fieldName) return field.value.get();
    return nullptr;
}

std::ostream& VrmlNodeProto::printFields(std::ostream& out, int) const
{
    out << "#VrmlNodeProto::printFields not implemented yet...\n";
    return out;
}

void VrmlNodeProto::render(Viewer* viewer)
{
    if (!instantiated_) {
        systemServices->debug("VrmlNodeProto::%s render before instantiation\n", name());
        instantiate();
    }
    if (viewerHandle_) {
        viewer->insertReference(viewerHandle_);
    } else if (nodeCount() > 0) {
        viewerHandle_ = viewer->beginObject(name());
        for (std::size_t i = 0; i < nodeCount(); ++i) VrmlNode::visitRender((*nodes_)[i], viewer);
        viewer->endObject();
    }
    clearChanged();
}

}  // namespace orrery
