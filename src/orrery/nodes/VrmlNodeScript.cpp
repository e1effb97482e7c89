/*
 * Holds a Script's own declarations and carries events between the scene and the script engine.
 * Declarations are added first; defaults, field values and eventOut values then pass through
 * store, which avoids a counted reference to the Script itself. eventIn makes the engine if there
 * is none, records the value, runs the engine and then emits the eventOuts that the engine
 * assigned through setEventOut. Engines come from one factory shared by all Scripts.
 */
#include "orrery/nodes/VrmlNodeScript.h"

#include "orrery/field/VrmlMFNode.h"
#include "orrery/field/VrmlSFNode.h"
#include "orrery/node/System.h"
#include "orrery/nodes/SceneKindList.h"

#include <cstring>
#include <ostream>

namespace orrery {

namespace {

// The pair of scene calls that addToScene hands to moveToScene; the constructor and destructor
// call the same two directly.
constexpr SceneKindList kScripts{&VrmlScene::registerScript, &VrmlScene::unregisterScript};

// While this is null, create returns no engine.
ScriptEngine::Factory engineFactory = nullptr;

// Calls `visit` with the place of every node held in a node-valued declaration.
template <class Visit> void forEachNodeIn(VrmlNodeScript::DeclarationList& fields, Visit visit)
{
    for (VrmlNodeScript::Declaration& field : fields) {
        // A field declared without a default has no value until one is set.
        if (!field.value) continue;
        if (VrmlSFNode* node = field.value->asSFNode()) {
            visit(*node);
        } else if (VrmlMFNode* list = field.value->asMFNode()) {
            visit(*list);
        }
    }
}

}  // namespace

// ----------------------------------------------------------------- ScriptEngine

std::unique_ptr<ScriptEngine> ScriptEngine::create(const VrmlMFString& urls, VrmlNodeScript& script)
{
    return engineFactory ? engineFactory(urls, script) : nullptr;
}

ScriptEngine::Factory ScriptEngine::setFactory(Factory factory)
{
    // Handing back the old factory lets a caller put it back later.
    Factory previous = engineFactory;
    engineFactory = factory;
    return previous;
}

// --------------------------------------------------------------- VrmlNodeScript

// url, directOutput and mustEvaluate: the Script's own declarations are not written.
const VrmlFieldTable& VrmlNodeScript::fieldTable()
{
    using Self = VrmlNodeScript;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::url_>("url", R::notEmpty()),
        vrmlField<&Self::directOutput_>("directOutput", R::exact(0)),
        vrmlField<&Self::mustEvaluate_>("mustEvaluate", R::exact(0)),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeScript::VrmlNodeScript(VrmlScene* scene)
    : VrmlNodeOf(scene)
{
    if (scene) scene->registerScript(this);
}

// The declarations are copied with copies of their values; the engine is not.
VrmlNodeScript::VrmlNodeScript(const VrmlNodeScript& other)
    : VrmlNodeOf(other),
      url_(other.url_),
      directOutput_(other.directOutput_),
      mustEvaluate_(other.mustEvaluate_),
      baseUrl_(other.baseUrl_),
      eventsHandled_(other.eventsHandled_)
{
    // Each value is cloned because a declaration owns its value alone; a null value stays null.
    auto copyList = [](const DeclarationList& from, DeclarationList& to) {
        to.reserve(from.size());
        for (const Declaration& entry : from) {
            to.push_back({entry.name, entry.type,
                          std::unique_ptr<VrmlField>(entry.value ? entry.value->clone() : nullptr),
                          entry.set, entry.refersToScript});
        }
    };
    copyList(other.eventIns_, eventIns_);
    copyList(other.eventOuts_, eventOuts_);
    copyList(other.fields_, fields_);
}

VrmlNodeScript::~VrmlNodeScript()
{
    // Undoes the registration; a Script that is in no scene has nothing to undo.
    if (scene_) scene_->unregisterScript(this);
}

void VrmlNodeScript::cloneChildren(VrmlScope* scope)
{
    struct Replace {
        VrmlScope* scope;
        void operator()(VrmlSFNode& field) const
        {
            // A field that refers to the Script itself holds null, so it is skipped and the
            // cloning cannot come back to this Script through it.
            if (VrmlNode* held = field.get()) field.set(held->cloneInScope(scope));
        }
        void operator()(VrmlMFNode& list) const
        {
            // Starting with nulls keeps empty places where they were: a list of A, null, B becomes
            // copy of A, null, copy of B.
            std::vector<VrmlNode*> copies(list.size(), nullptr);
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (VrmlNode* held = list[i]) copies[i] = held->cloneInScope(scope);
            }
            list = VrmlMFNode(copies.size(), copies.data());
        }
    };
    forEachNodeIn(fields_, Replace{scope});
}

// The nodes held in the Script's own fields are copied with the Script, so their
// marks must be cleared with it as well: a mark left over from an earlier copy
// would make the next copy look them up by name instead of copying them.
void VrmlNodeScript::clearCloneMarks()
{
    VrmlNodeChild::clearCloneMarks();
    struct Clear {
        void operator()(VrmlSFNode& field) const
        {
            if (VrmlNode* held = field.get()) visitClearCloneMarks(held);
        }
        void operator()(VrmlMFNode& list) const
        {
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (VrmlNode* held = list[i]) visitClearCloneMarks(held);
            }
        }
    };
    forEachNodeIn(fields_, Clear{});
}

void VrmlNodeScript::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    systemServices->debug("VrmlNodeScript::%s 0x%p addToScene 0x%p\n", name(),
                          static_cast<void*>(this), static_cast<void*>(scene));
    // Taken before moveToScene, which is handed scene_ and may change it.
    const bool sceneChanged = scene != scene_;
    moveToScene(this, scene_, scene, kScripts);
    baseUrl_.set(relativeUrl);
    // The base url is recorded by now, so an engine can read it while it is being made. Adding the
    // Script to the scene it is already in keeps the present engine.
    if (sceneChanged && scene) initialize();
}

void VrmlNodeScript::initialize()
{
    systemServices->debug("Script.%s::initialize\n", name());
    // The old engine goes before a new one is made, and an empty url list leaves the Script with
    // none.
    engine_.reset();
    if (url_.size() > 0) engine_ = ScriptEngine::create(url_, *this);
}

void VrmlNodeScript::eventIn(double timeStamp, const char* eventName, const VrmlField* value)
{
    // Tried again at each event while there is no engine, so a url or factory that was set later
    // is still picked up.
    if (!engine_) initialize();
    if (!engine_) return;  // no engine: the event is dropped

    Declaration* in = find(eventIns_, eventName);
    // With an eventIn declared as "size", the event "set_size" fails the first search and matches
    // once its first four characters are skipped. The engine is then given the declared name,
    // "size". An eventIn declared as "set_size" is found first and wins.
    if (!in && std::strncmp(eventName, "set_", 4) == 0) in = find(eventIns_, eventName + 4);
    // Such events go to the base class, never reach the engine and are not counted in
    // eventsHandled_.
    if (!in || !value) {
        VrmlNodeChild::eventIn(timeStamp, eventName, value);
        return;
    }

    in->value.reset(value->clone());
    in->set = true;
    // Without this reset, an eventOut assigned for an earlier event would be sent again.
    for (Declaration& out : eventOuts_)
        out.set = false;
    engine_->processEvent(timeStamp, in->name.c_str(), *value);
    // Sending waits until the engine returns and follows the order of declaration, not of
    // assignment. An eventOut assigned twice during one event is sent once, with its last value.
    for (const Declaration& out : eventOuts_) {
        if (out.set && out.value) emitEvent(timeStamp, out.name.c_str(), *out.value);
    }
    ++eventsHandled_;
}

void VrmlNodeScript::setField(const char* fieldName, const VrmlField& value)
{
    if (fieldTable().setField(*this, fieldName, value)) return;
    if (Declaration* field = find(fields_, fieldName)) {
        // The types must be equal, as nothing is converted. On a mismatch the old value stays and
        // the base class is not asked.
        if (value.type() == field->type) {
            store(*field, value);
            field->set = true;
        } else {
            systemServices->error("Invalid type (%s) for %s field of Script node.\n",
                                  value.typeName(), fieldName);
        }
        return;
    }
    VrmlNodeChild::setField(fieldName, value);
}

bool VrmlNodeScript::setEventOut(const char* name, const VrmlField& value)
{
    Declaration* out = find(eventOuts_, name);
    // A refused assignment leaves the earlier value and its mark as they were.
    if (!out || value.type() != out->type) return false;
    store(*out, value);
    out->set = true;
    return true;
}

VrmlNodeScript::Declaration* VrmlNodeScript::find(DeclarationList& list, const char* name)
{
    // The first entry with the name wins, so a later duplicate is never found. The name must not
    // be null, because it is compared with a std::string.
    for (Declaration& entry : list) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

const VrmlNodeScript::Declaration* VrmlNodeScript::find(const DeclarationList& list,
                                                        const char* name)
{
    for (const Declaration& entry : list) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

// Appends without looking for duplicates, and a null name becomes an empty one. Growing the vector
// can move its entries, so a pointer from find must not be kept across this call.
void VrmlNodeScript::addDeclaration(DeclarationList& list, const char* name, VrmlFieldType type,
                                    const VrmlField* value)
{
    list.push_back({name ? name : "", type, nullptr, false, false});
    if (value) store(list.back(), *value);
}

void VrmlNodeScript::store(Declaration& entry, const VrmlField& value)
{
    const VrmlSFNode* node = value.asSFNode();
    // Worked out anew at each store, so replacing a reference to the Script by another node clears
    // the flag.
    entry.refersToScript = node && node->get() == this;
    entry.value.reset(entry.refersToScript ? new VrmlSFNode(nullptr) : value.clone());
}

void VrmlNodeScript::addEventIn(const char* name, VrmlFieldType type)
{
    addDeclaration(eventIns_, name, type, nullptr);
}

void VrmlNodeScript::addEventOut(const char* name, VrmlFieldType type)
{
    addDeclaration(eventOuts_, name, type, nullptr);
}

void VrmlNodeScript::addField(const char* name, VrmlFieldType type, const VrmlField* defaultValue)
{
    addDeclaration(fields_, name, type, defaultValue);
}

VrmlFieldType VrmlNodeScript::eventInType(const char* name) const
{
    const Declaration* entry = find(eventIns_, name);
    return entry ? entry->type : VrmlField::NO_FIELD;
}

VrmlFieldType VrmlNodeScript::eventOutType(const char* name) const
{
    const Declaration* entry = find(eventOuts_, name);
    return entry ? entry->type : VrmlField::NO_FIELD;
}

VrmlFieldType VrmlNodeScript::fieldType(const char* name) const
{
    const Declaration* entry = find(fields_, name);
    return entry ? entry->type : VrmlField::NO_FIELD;
}

void VrmlNodeScript::update(double now)
{
    // Unlike eventIn, this does not try to make a missing engine.
    if (engine_) engine_->update(now);
}

}  // namespace orrery
