/*
 * Keeps what a node type declares and answers questions about it by name. Entries go into separate
 * lists for eventIns, eventOuts and fields, and addIS() ties them to body nodes. An EXTERNPROTO
 * starts with its own lists and a url; the first implementation() call that is given a loader
 * fetches the real declaration, and if that is taken over, defined() sends lookups to it. Edits
 * always go to the declaration's own lists. implementation() also pushes field defaults into the
 * body, so defaults and IS connections have to be in place before it first runs.
 */
#include "orrery/node/VrmlNodeDecl.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/Diagnostics.h"
#include "orrery/node/DocumentLoader.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/node/VrmlScope.h"
#include "orrery/node/Doc.h"

#include <cstdio>
#include <cstring>

namespace orrery {

VrmlNodeDecl::VrmlNodeDecl(const char* name, Creator creator)
    : name_(name ? name : "<unnamed type>"), creator_(creator)
{
}

VrmlNodeDecl::~VrmlNodeDecl()
{
    // Drops the reference that fetchExtern() kept. Going through release() puts the definition in
    // the queue there, so a chain of definitions does not nest destructors.
    if (definition_) definition_->release();
}

// Walks the chain to its end: if A was fetched as B and B as C, A answers with C. A declaration
// without a fetched definition answers with itself.
const VrmlNodeDecl& VrmlNodeDecl::defined() const
{
    const VrmlNodeDecl* decl = this;
    while (decl->definition_) decl = decl->definition_;
    return *decl;
}

void VrmlNodeDecl::release()
{
    // The count starts at 0, so an owner must retain() first; only a drop from 1 to 0 destroys.
    if (--refCount_ != 0) return;
    // A declaration's scope holds the PROTOs declared inside its body, so destroying one
    // releases the next: nested destructor calls would use stack in proportion to the
    // nesting. Nested releases only queue; the outermost destroys the queue in a loop.
    // The queue is the thread's own: scenes on other threads release their types meanwhile.
    thread_local std::vector<VrmlNodeDecl*> pending;
    thread_local bool draining = false;
    pending.push_back(this);
    // A release made from inside a destructor ends here, and the loop of the outermost call picks
    // up its entry.
    if (draining) return;
    draining = true;
    while (!pending.empty()) {
        VrmlNodeDecl* decl = pending.back();
        // Taken off before the delete, because the destructor may push further declarations onto
        // this same vector.
        pending.pop_back();
        delete decl;
    }
    draining = false;
}

VrmlInterfaceEntry* VrmlNodeDecl::findEntry(EntryList& list, const char* name)
{
    if (!name) return nullptr;
    // Lengths first: most names of a node differ in length, and the name is measured once.
    const std::string_view wanted(name);
    for (VrmlInterfaceEntry& entry : list)
        if (entry.name.size() == wanted.size() && std::memcmp(entry.name.data(), wanted.data(), wanted.size()) == 0)
            return &entry;
    return nullptr;
}

const VrmlInterfaceEntry* VrmlNodeDecl::findEntry(const EntryList& list, const char* name)
{
    if (!name) return nullptr;
    // Lengths first: most names of a node differ in length, and the name is measured once.
    const std::string_view wanted(name);
    for (const VrmlInterfaceEntry& entry : list)
        if (entry.name.size() == wanted.size() && std::memcmp(entry.name.data(), wanted.data(), wanted.size()) == 0)
            return &entry;
    return nullptr;
}

// Does not look for an entry of the same name: the newer one goes in front and hides the older
// from findEntry(), which stops at the first match.
void VrmlNodeDecl::addEntry(EntryList& list, const char* name, VrmlFieldType type)
{
    VrmlInterfaceEntry entry;
    entry.name = name ? name : "";
    entry.type = type;
    list.push_front(std::move(entry));
}

// An unknown field name is ignored without a message, unlike in setFieldDefault().
void VrmlNodeDecl::setFieldMember(const char* fieldName, VrmlField* (*member)(VrmlNode& node))
{
    if (VrmlInterfaceEntry* entry = findEntry(fields_, fieldName)) entry->member = member;
}

void VrmlNodeDecl::addEventIn(const char* name, VrmlFieldType type) { addEntry(eventIns_, name, type); }

void VrmlNodeDecl::addEventOut(const char* name, VrmlFieldType type) { addEntry(eventOuts_, name, type); }

void VrmlNodeDecl::addField(const char* name, VrmlFieldType type, const VrmlField* defaultValue)
{
    addEntry(fields_, name, type);
    // The entry just added is at the front, so the lookup by name hits it and not an older field
    // of the same name.
    if (defaultValue) setFieldDefault(name, defaultValue);
}

// For "translation" this declares the field "translation", the eventIn "set_translation" and the
// eventOut "translation_changed", all of one type. exposedFieldType() recognises an exposed field
// by exactly this trio.
void VrmlNodeDecl::addExposedField(const char* name, VrmlFieldType type,
                                   const VrmlField* defaultValue)
{
    addField(name, type, defaultValue);
    std::string base = name ? name : "";
    addEventIn(("set_" + base).c_str(), type);
    addEventOut((base + "_changed").c_str(), type);
}

void VrmlNodeDecl::setFieldDefault(const char* fieldName, const VrmlField* defaultValue)
{
    VrmlInterfaceEntry* entry = findEntry(fields_, fieldName);
    if (!entry) {
        systemServices->error("setFieldDefault for field %s of %s failed: no such field.",
                              fieldName ? fieldName : "", name());
        return;
    }
    // A second default is reported but still replaces the first; a null value then leaves the
    // field with no default.
    if (entry->defaultValue) {
        systemServices->error("Default for field %s of %s already set.", fieldName, name());
        entry->defaultValue.reset();
    }
    // The clone belongs to the entry, and the caller keeps its own value.
    if (defaultValue) entry->defaultValue.reset(defaultValue->clone());
}

void VrmlNodeDecl::addIS(const char* interfaceName, VrmlNode* node, const char* nodeFieldName)
{
    if (!interfaceName) interfaceName = "";
    if (!nodeFieldName) nodeFieldName = "";
    systemServices->debug("%s::addIS(%s, %s::%s.%s)\n", name(), interfaceName,
                          node ? node->typeName() : "", node ? node->name() : "", nodeFieldName);
    // The name is looked up in each list, so a field and an event sharing it both get the mapping.
    // An exposed field matches here by its plain name only, since its events are listed as "set_X"
    // and "X_changed". A name found nowhere is dropped without a message.
    for (EntryList* list : {&fields_, &eventIns_, &eventOuts_}) {
        if (VrmlInterfaceEntry* entry = findEntry(*list, interfaceName))
            entry->isMappings.push_back({node, nodeFieldName});
    }
}

VrmlFieldType VrmlNodeDecl::eventInType(const char* name) const
{
    const VrmlInterfaceEntry* entry = findEntry(defined().eventIns_, name);
    return entry ? entry->type : VrmlField::NO_FIELD;
}

VrmlFieldType VrmlNodeDecl::eventOutType(const char* name) const
{
    const VrmlInterfaceEntry* entry = findEntry(defined().eventOuts_, name);
    return entry ? entry->type : VrmlField::NO_FIELD;
}

VrmlFieldType VrmlNodeDecl::fieldType(const char* name) const
{
    const VrmlInterfaceEntry* entry = findEntry(defined().fields_, name);
    return entry ? entry->type : VrmlField::NO_FIELD;
}

VrmlFieldType VrmlNodeDecl::exposedFieldType(const char* name) const
{
    VrmlFieldType type = fieldType(name);
    // Also stops a null name, for which fieldType() finds nothing, before the string below is
    // built from it.
    if (type == VrmlField::NO_FIELD) return VrmlField::NO_FIELD;
    std::string base = name;
    if (eventInType(("set_" + base).c_str()) != type) return VrmlField::NO_FIELD;
    if (eventOutType((base + "_changed").c_str()) != type) return VrmlField::NO_FIELD;
    return type;
}

const VrmlField* VrmlNodeDecl::fieldDefault(const char* name) const
{
    const VrmlInterfaceEntry* entry = findEntry(defined().fields_, name);
    return entry ? entry->defaultValue.get() : nullptr;
}

VrmlNode* VrmlNodeDecl::makeNode(VrmlScene* scene)
{
    if (creator_) return creator_(scene);
    // The instance is given this declaration and not the end of the chain, so it can be made
    // before an EXTERNPROTO is fetched.
    return new VrmlNodeProto(this, scene);
}

void VrmlNodeDecl::addToImplementation(VrmlNode* node)
{
    // The body exists from the first node on; setExternUrl() and implementation() take a null body
    // to mean that no node was added.
    if (!body_) body_ = std::make_unique<VrmlMFNode>();
    body_->add(node);
}

VrmlMFNode* VrmlNodeDecl::implementation(DocumentLoader* documents)
{
    // Stands before the defaultsApplied_ test on purpose: a first call without a loader sets that
    // flag and returns null, and a later call with a loader must still be able to fetch.
    if (!body_ && externUrl_ && documents && !fetched_) fetchExtern(*documents);
    if (definition_) return definition_->implementation(documents);
    // Defaults are pushed once. One set after that stays in the interface entry and does not reach
    // the body nodes from here.
    if (defaultsApplied_) return body_.get();

    for (VrmlInterfaceEntry& entry : fields_) {
        for (VrmlISMapping& mapping : entry.isMappings) {
            // With a field "size" of default 2 mapped to a node's "height", this calls
            // setField("height", 2) on that node. Fields without a default leave the body node's
            // value alone.
            if (entry.defaultValue && mapping.node)
                mapping.node->setField(mapping.fieldName.c_str(), *entry.defaultValue);
        }
    }

    defaultsApplied_ = true;
    return body_.get();
}

VrmlScope* VrmlNodeDecl::openScope(VrmlScope* parent)
{
    // Opening a scope again destroys the previous one, so pointers from earlier calls end with it.
    scope_ = std::make_unique<VrmlScope>(parent);
    return scope_.get();
}

void VrmlNodeDecl::setExternUrl(VrmlField* urlValue, const Doc* relativeTo)
{
    // The value is owned from the call on, whichever way it goes, so it is deleted even when an
    // existing body makes the url pointless.
    if (body_) {
        delete urlValue;
        return;
    }
    externUrl_.reset();
    if (urlValue) {
        if (VrmlMFString* urls = urlValue->asMFString())
            externUrl_.reset(urls);
        else
            delete urlValue;
    }
    externDoc_ = relativeTo ? std::make_shared<Doc>(*relativeTo) : nullptr;
}

void VrmlNodeDecl::setLoadedUrl(const char* url)
{
    if (url)
        loadedUrl_ = std::make_unique<VrmlSFString>(url);
    else
        loadedUrl_.reset();
}

const char* VrmlNodeDecl::loadedUrl() const { return loadedUrl_ ? loadedUrl_->get() : nullptr; }

void VrmlNodeDecl::fetchExtern(DocumentLoader& documents)
{
    // Set before the read, so that neither a failed load nor an implementation() call made during
    // it starts another fetch.
    fetched_ = true;
    VrmlNodeDecl* loaded = documents.readProto(externUrl_.get(), externDoc_.get());
    if (!loaded) {
        // Its instances stay empty. The message channel has said so only for urls before
        // the last; the load's records say it for the declaration.
        if (DiagnosticLog* log = DiagnosticLog::inForce()) {
            const char* firstUrl = externUrl_ && externUrl_->size() > 0 ? externUrl_->get(0) : nullptr;
            log->add(Diagnostic{Severity::Warning, externDoc_ && externDoc_->urlText() ? externDoc_->urlText() : "", 0,
                                0,
                                "couldn't load EXTERNPROTO " + std::string(name()) + " from '" +
                                    std::string(firstUrl ? firstUrl : "") + "'"});
            log->markIncomplete();
        }
        return;
    }

    // A built-in declaration (an url naming a standard type) keeps its interface;
    // taking it over would strip that type for every later node. Any other is shared:
    // every EXTERNPROTO naming it uses its one body and interface.
    if (loaded != this && !loaded->creator_ && !definition_) {
        // The reference that came with readProto() is kept as it is, without a retain(); the
        // destructor gives it back.
        definition_ = loaded;
        setLoadedUrl(loaded->loadedUrl());
        return;
    }
    // Not taken over, so the reference from readProto() is given back and this declaration goes on
    // answering with its own lists.
    loaded->release();
}

}  // namespace orrery
