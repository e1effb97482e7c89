/*
 * Carries out the common node operations from a table of field descriptors, so that a node class
 * need not write them by hand. A descriptor gives a name, kind and type, and may give a `member`
 * accessor that reaches the field inside a node, an `assign` function and a print rule. Setting
 * looks a descriptor up by name, printing asks the rule whether the value differs from its
 * default, and the scene operations walk the nodes held in SFNode and MFNode members.
 */
#include "orrery/node/VrmlFieldTable.h"

#include "orrery/field/Fields.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNodeDecl.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace orrery {

namespace {

// Numbers of a scalar or vector value, in order; count 0 when the type has none.
struct Components {
    // Four slots are enough for the longest type handled, SFRotation.
    double value[4] = {0, 0, 0, 0};
    int count = 0;
};

// `count` must be at most 4; it is not checked against the array.
template <class T> Components fromArray(const T* data, int count)
{
    Components c;
    c.count = count;
    for (int i = 0; i < count; ++i) c.value[i] = static_cast<double>(data[i]);
    return c;
}

// Widening float or 32-bit integer values to double loses nothing, so comparisons on the result
// are exact. Types outside the list give count 0, which shouldWrite() treats as nothing to write.
Components componentsOf(const VrmlField& value)
{
    switch (value.type()) {
    case VrmlField::SFBOOL: return Components{{value.asSFBool()->get() ? 1.0 : 0.0}, 1};
    case VrmlField::SFFLOAT: return Components{{static_cast<double>(value.asSFFloat()->get())}, 1};
    case VrmlField::SFTIME: return Components{{value.asSFTime()->get()}, 1};
    case VrmlField::SFINT32: return Components{{static_cast<double>(value.asSFInt()->get())}, 1};
    case VrmlField::SFVEC2F: return fromArray(value.asSFVec2f()->get(), 2);
    case VrmlField::SFVEC3F: return fromArray(value.asSFVec3f()->get(), 3);
    case VrmlField::SFCOLOR: return fromArray(value.asSFColor()->get(), 3);
    case VrmlField::SFROTATION: return fromArray(value.asSFRotation()->get(), 4);
    default: return {};
    }
}

// Names the types whose components are stored as float. SFTime is left out because it is compared
// as a double.
bool isSinglePrecision(VrmlFieldType type)
{
    return type == VrmlField::SFFLOAT || type == VrmlField::SFVEC2F || type == VrmlField::SFVEC3F
        || type == VrmlField::SFCOLOR || type == VrmlField::SFROTATION;
}

// Anything that is not a list counts as not empty, so a NotEmpty rule on a single value writes it
// every time.
bool isEmptyList(const VrmlField& value)
{
    switch (value.type()) {
    case VrmlField::MFCOLOR: return value.asMFColor()->size() == 0;
    case VrmlField::MFFLOAT: return value.asMFFloat()->size() == 0;
    case VrmlField::MFINT32: return value.asMFInt()->size() == 0;
    case VrmlField::MFROTATION: return value.asMFRotation()->size() == 0;
    case VrmlField::MFSTRING: return value.asMFString()->size() == 0;
    case VrmlField::MFVEC2F: return value.asMFVec2f()->size() == 0;
    case VrmlField::MFVEC3F: return value.asMFVec3f()->size() == 0;
    case VrmlField::MFNODE: return value.asMFNode()->size() == 0;
    default: return false;
    }
}

// Only node and string values can be null here; with another type a NotNull rule writes the value.
bool isNullValue(const VrmlField& value)
{
    if (const VrmlSFNode* node = value.asSFNode()) return node->get() == nullptr;
    if (const VrmlSFString* text = value.asSFString()) return text->isNull();
    return false;
}

// Passes a visit on to every node held in the table's SFNode and MFNode members.
template <class Visit> void forEachHeldNode(const VrmlFieldTable& table, VrmlNode& node, Visit visit)
{
    // Spares tables without node fields the walk over their descriptors.
    if (!table.holdsNodes()) return;
    for (const VrmlFieldDesc& desc : table) {
        // A descriptor without an accessor has no storage in the node to look at. The kind is not
        // tested, so an event with a member is visited too.
        if (!desc.member) continue;
        if (desc.type == VrmlField::SFNODE) {
            if (VrmlNode* held = desc.member(node)->asSFNode()->get()) visit(held);
        } else if (desc.type == VrmlField::MFNODE) {
            const VrmlMFNode& list = *desc.member(node)->asMFNode();
            // Null entries are skipped, and a node listed twice is visited twice.
            for (std::size_t i = 0; i < list.size(); ++i)
                if (VrmlNode* held = list[i]) visit(held);
        }
    }
}

} // namespace

// One shared empty table, built on first use and kept until the program ends, so the reference
// stays valid.
const VrmlFieldTable& VrmlFieldTable::none()
{
    static const VrmlFieldTable empty;
    return empty;
}

// Picks the type word for setField()'s error message: the descriptor's own word first, then the
// short integer names, then the general type name.
const char* VrmlFieldTable::expectedWordFor(const VrmlFieldDesc& desc)
{
    if (desc.expectedWord) return desc.expectedWord;
    if (desc.type == VrmlField::SFINT32) return "SFInt";
    if (desc.type == VrmlField::MFINT32) return "MFInt";
    return VrmlField::typeNameOf(desc.type);
}

// Every lookup by name goes through here (tables are small: a linear search of
// their own entries is what a hand-written class did too).
const VrmlFieldDesc* VrmlFieldTable::find(const char* fieldName, bool fieldsOnly) const
{
    if (!fieldName) return nullptr;
    // The first match in table order wins. With `fieldsOnly`, an event of the same name is passed
    // over and does not hide a later field.
    for (const VrmlFieldDesc& desc : *this)
        if ((!fieldsOnly || desc.isField()) && std::strcmp(desc.name, fieldName) == 0) return &desc;
    return nullptr;
}

void VrmlFieldTable::declare(VrmlNodeDecl* decl) const
{
    if (!decl) return;
    for (const VrmlFieldDesc& desc : *this) {
        switch (desc.kind) {
        case VrmlFieldKind::EventIn: decl->addEventIn(desc.name, desc.type); break;
        case VrmlFieldKind::EventOut: decl->addEventOut(desc.name, desc.type); break;
        case VrmlFieldKind::Field: decl->addField(desc.name, desc.type); break;
        case VrmlFieldKind::ExposedField: decl->addExposedField(desc.name, desc.type); break;
        }
        // Tells the declaration where the field lives in a node; entries that are only events are
        // left without this link.
        if (desc.isField() && desc.member) decl->setFieldMember(desc.name, desc.member);
    }
}

// The result says whether the name is a field of this table, not whether the value was stored: a
// value of the wrong type is reported, leaves the node unchanged and still returns true.
bool VrmlFieldTable::setField(VrmlNode& node, const char* fieldName, const VrmlField& value) const
{
    const VrmlFieldDesc* desc = find(fieldName, true);
    if (!desc) return false;

    bool accepted = value.type() == desc->type && desc->assign;
    // Reached only once the types match, so `accepts` belongs on SFNode entries alone: asSFNode()
    // is dereferenced without a test.
    if (accepted && desc->accepts) {
        VrmlNode* held = value.asSFNode()->get();
        // A null node passes, which lets a field be cleared, and so does a node whose asProto() is
        // non-null; other nodes must satisfy the descriptor's own test.
        accepted = !held || held->asProto() || desc->accepts(held);
    }
    if (accepted)
        desc->assign(node, value);
    else
        systemServices->error("Invalid type (%s) for %s field of %s node (expected %s).\n",
                              value.typeName(), desc->name, node.typeName(), expectedWordFor(*desc));
    return true;
}

// True when the value has to appear in the output. A Custom rule without an `isDefault` function
// never writes.
bool VrmlFieldTable::shouldWrite(const VrmlFieldDesc& desc, const VrmlField& value)
{
    const VrmlPrintRule& rule = desc.print;
    switch (rule.test) {
    case VrmlPrintRule::Never: return false;
    case VrmlPrintRule::Always: return true;
    case VrmlPrintRule::NotEmpty: return !isEmptyList(value);
    case VrmlPrintRule::NotNull: return !isNullValue(value);
    case VrmlPrintRule::Custom: return rule.isDefault && !rule.isDefault(value);
    case VrmlPrintRule::Exact:
    case VrmlPrintRule::Near: {
        Components c = componentsOf(value);
        bool single = isSinglePrecision(value.type());
        for (int i = 0; i < c.count; ++i) {
            double defaultValue = rule.defaults[i];
            // Exact tests compare in the value's own precision, so that a default
            // like 0.8 equals the float read for it.
            if (single) defaultValue = static_cast<double>(static_cast<float>(defaultValue));
            // The float nearest 0.8 is about 0.8000000119, so an Exact test needs the rounded
            // default to find them equal. Near uses the unrounded default, and the difference of
            // about 1.2e-8 is within 1e-7, so the value also counts as default. One differing
            // component is enough to write the whole value.
            if (rule.test == VrmlPrintRule::Exact ? c.value[i] != defaultValue
                                                  : std::fabs(c.value[i] - rule.defaults[i]) > 1e-7)
                return true;
        }
        return false;
    }
    }
    return false;
}

void VrmlFieldTable::printFields(const VrmlNode& node, std::ostream& out, int indent) const
{
    if (writesInOwnOrder_) {
        // Only the descriptors listed in the print order are written here; an entry missing from
        // it is not printed.
        for (const VrmlFieldDesc* desc : printOrder_) printDesc(*desc, node, out, indent);
        return;
    }
    for (const VrmlFieldDesc& desc : *this) printDesc(desc, node, out, indent);
}

void VrmlFieldTable::printField(const VrmlNode& node, std::ostream& out, int indent,
                                const char* fieldName) const
{
    // An unknown name writes nothing, and a known one is still subject to its print rule.
    if (const VrmlFieldDesc* desc = find(fieldName)) printDesc(*desc, node, out, indent);
}

void VrmlFieldTable::printDesc(const VrmlFieldDesc& desc, const VrmlNode& node, std::ostream& out,
                               int indent)
{
    if (!desc.member || desc.kind == VrmlFieldKind::EventOut) return;
    // The accessor takes a non-const node; the cast is only for that call, and the value is read
    // through a const reference.
    const VrmlField& value = *desc.member(const_cast<VrmlNode&>(node));
    if (shouldWrite(desc, value)) VrmlNode::writeFieldLine(out, indent + 4, desc.name, value);
}

void VrmlFieldTable::addToScene(VrmlNode& node, VrmlScene* scene, const char* relativeUrl) const
{
    forEachHeldNode(*this, node, [&](VrmlNode* held) { VrmlNode::visitAddToScene(held, scene, relativeUrl); });
}

bool VrmlFieldTable::isChanged(VrmlNode& node) const
{
    bool changed = false;
    forEachHeldNode(*this, node, [&](VrmlNode* held) {
        // The walk cannot be stopped early, so once a change is found the flag skips the check on
        // the remaining nodes.
        if (!changed) changed = VrmlNode::visitIsChanged(held);
    });
    return changed;
}

void VrmlFieldTable::clearCloneMarks(VrmlNode& node) const
{
    forEachHeldNode(*this, node, [](VrmlNode* held) { VrmlNode::visitClearCloneMarks(held); });
}

void VrmlFieldTable::cloneRoutes(VrmlNode& node, VrmlScope* scope) const
{
    forEachHeldNode(*this, node, [&](VrmlNode* held) { VrmlNode::visitCloneRoutes(held, scope); });
}

void VrmlFieldTable::accumTrans(VrmlNode& node, VrmlNode* transform) const
{
    forEachHeldNode(*this, node, [&](VrmlNode* held) { VrmlNode::visitAccumTrans(held, transform); });
}

// Replaces the nodes held by `node` itself with their clones, so it is meant for a node that is
// already a copy; run on an original, it would swap out that node's own children. It needs its own
// loop because forEachHeldNode() hands out pointers but cannot store new ones.
void VrmlFieldTable::cloneChildren(VrmlNode& node, VrmlScope* scope) const
{
    if (!holdsNodes_) return;
    for (const VrmlFieldDesc& desc : *this) {
        if (!desc.member) continue;
        if (desc.type == VrmlField::SFNODE) {
            VrmlSFNode& field = *desc.member(node)->asSFNode();
            if (VrmlNode* held = field.get()) field.set(held->cloneInScope(scope));
        } else if (desc.type == VrmlField::MFNODE) {
            VrmlMFNode& list = *desc.member(node)->asMFNode();
            // Starts with nulls so that empty entries keep their place: a, null, b becomes a',
            // null, b'. The member list is replaced only after every entry has been cloned.
            std::vector<VrmlNode*> copies(list.size(), nullptr);
            for (std::size_t i = 0; i < list.size(); ++i)
                if (VrmlNode* held = list[i]) copies[i] = held->cloneInScope(scope);
            list = VrmlMFNode(copies.size(), copies.data());
        }
    }
}

}  // namespace orrery
