// The Script node. Besides its three standard fields a Script declares its own
// eventIns, eventOuts and fields in the file; the reader asks it about them while
// parsing. Events are meant for a script engine made from the url list, but no
// script language is available in this system: a Script tries to start an engine
// when it joins a scene or receives an event, gets none, and drops the event.
#pragma once

#include "orrery/field/VrmlField.h"
#include "orrery/field/VrmlMFString.h"
#include "orrery/field/VrmlSFBool.h"
#include "orrery/field/VrmlSFString.h"
#include "orrery/node/VrmlNodeChild.h"
#include "orrery/node/VrmlNodeOf.h"

#include <memory>
#include <string>
#include <vector>

namespace orrery {

class VrmlNodeScript;

// What runs a Script's code. An engine receives the Script's eventIns and answers
// by assigning eventOuts through VrmlNodeScript::setEventOut.
class ScriptEngine {
public:
    virtual ~ScriptEngine() = default;
    virtual void processEvent(double timeStamp, const char* eventInName,
                              const VrmlField& value) = 0;
    // The scene's time update.
    virtual void update(double /*now*/) {}

    // Makes an engine for a url list, or null when no url names code in a language
    // this system runs. Without a factory installed, none does.
    using Factory = std::unique_ptr<ScriptEngine> (*)(const VrmlMFString& urls,
                                                      VrmlNodeScript& script);
    static std::unique_ptr<ScriptEngine> create(const VrmlMFString& urls, VrmlNodeScript& script);
    // Installs the factory that create() asks (null: none). Returns the previous one.
    static Factory setFactory(Factory factory);
};

class VrmlNodeScript : public VrmlNodeOf<VrmlNodeScript, VrmlNodeChild> {
public:
    static constexpr const char* kTypeName = "Script";

    // One of the Script's own declarations: name, type, current value (null until
    // set) and whether it was set (for eventOuts: assigned by the engine since the
    // last event was passed to it).
    //
    // Scripts often hold themselves in a field (*field SFNode self USE SCRIPT*). A
    // counted reference to itself would keep a Script alive for ever, so such a
    // value is kept as an empty SFNode with `refersToScript` set, and stands for
    // the Script that holds the declaration (in a copy: the copy).
    struct Declaration {
        std::string name;
        VrmlFieldType type = VrmlField::NO_FIELD;
        std::unique_ptr<VrmlField> value;
        bool set = false;
        bool refersToScript = false;
    };
    using DeclarationList = std::vector<Declaration>;

    explicit VrmlNodeScript(VrmlScene* scene = nullptr);
    ~VrmlNodeScript() override;

    // Nodes held in the values of the Script's own fields are cloned too.
    void cloneChildren(VrmlScope* scope) override;
    VrmlNodeScript* asScript() override { return this; }
    // Registers with a new scene, records the base url and tries to start an engine.
    void addToScene(VrmlScene* scene, const char* relativeUrl) override;
    void clearCloneMarks() override;
    void eventIn(double timeStamp, const char* eventName, const VrmlField* value) override;
    // The three standard fields, then the Script's own fields.
    void setField(const char* fieldName, const VrmlField& value) override;

    // The Script's own interface, declared by the reader.
    void addEventIn(const char* name, VrmlFieldType type);
    void addEventOut(const char* name, VrmlFieldType type);
    // A given default value is copied into the declaration.
    void addField(const char* name, VrmlFieldType type, const VrmlField* defaultValue = nullptr);
    // The declared type, or NO_FIELD (0) when there is no such declaration.
    VrmlFieldType eventInType(const char* name) const;
    VrmlFieldType eventOutType(const char* name) const;
    VrmlFieldType fieldType(const char* name) const;
    const DeclarationList& eventIns() const { return eventIns_; }
    const DeclarationList& eventOuts() const { return eventOuts_; }
    const DeclarationList& fields() const { return fields_; }

    // Called by the engine: stores a copy of the value in the named eventOut and
    // marks it for sending. False when there is no such eventOut or the type differs.
    bool setEventOut(const char* name, const VrmlField& value);

    const VrmlMFString& getUrl() const { return url_; }
    bool getDirectOutput() const { return directOutput_.get(); }
    bool getMustEvaluate() const { return mustEvaluate_.get(); }
    const VrmlSFString& getBaseUrl() const { return baseUrl_; }
    bool hasEngine() const { return engine_ != nullptr; }
    int eventsHandled() const { return eventsHandled_; }

    // The scene's time update, passed to the engine when there is one.
    void update(double now);

private:
    friend VrmlNodeOf;
    VrmlNodeScript(const VrmlNodeScript& other);
    static const VrmlFieldTable& fieldTable();
    static Declaration* find(DeclarationList& list, const char* name);
    static const Declaration* find(const DeclarationList& list, const char* name);
    void addDeclaration(DeclarationList& list, const char* name, VrmlFieldType type,
                        const VrmlField* value);
    // Stores a copy of the value in the declaration (see Declaration for values
    // that are the Script itself).
    void store(Declaration& entry, const VrmlField& value);
    // Tries to make the engine (debug trace "Script.<name>::initialize").
    void initialize();

    VrmlMFString url_;
    VrmlSFBool directOutput_{false};
    VrmlSFBool mustEvaluate_{false};
    VrmlSFString baseUrl_;
    std::unique_ptr<ScriptEngine> engine_;  // never copied
    DeclarationList eventIns_;
    DeclarationList eventOuts_;
    DeclarationList fields_;
    int eventsHandled_ = 0;
};

}  // namespace orrery
