// A node type: its name, its interface (eventIns, eventOuts, fields with
// defaults), how to make a node of it, and for PROTO / EXTERNPROTO types the body
// nodes and the IS connections between the interface and the body.
#pragma once

#include "orrery/field/VrmlField.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace orrery {

class Doc;
class DocumentLoader;
class VrmlMFNode;
class VrmlMFString;
class VrmlNode;
class VrmlScene;
class VrmlScope;
class VrmlSFString;

// One IS connection: a body node (not counted) and its field or event name.
struct VrmlISMapping {
    VrmlNode* node = nullptr;
    std::string fieldName;
};

// One declared eventIn, eventOut or field.
struct VrmlInterfaceEntry {
    std::string name;
    VrmlFieldType type = VrmlField::NO_FIELD;
    std::unique_ptr<VrmlField> defaultValue;   // fields only; may be null
    std::vector<VrmlISMapping> isMappings;     // in the order added
    // Built-in fields: the member of a node of the declaring type that holds the value.
    VrmlField* (*member)(VrmlNode& node) = nullptr;
};

class VrmlNodeDecl {
public:
    using Creator = VrmlNode* (*)(VrmlScene* scene);
    // Newest entry first, so a lookup by name finds the most recent declaration.
    using EntryList = std::deque<VrmlInterfaceEntry>;

    // A null name gives "<unnamed type>".
    explicit VrmlNodeDecl(const char* name, Creator creator = nullptr);
    VrmlNodeDecl(const VrmlNodeDecl&) = delete;
    VrmlNodeDecl& operator=(const VrmlNodeDecl&) = delete;
    ~VrmlNodeDecl();

    VrmlNodeDecl* retain()
    {
        ++refCount_;
        return this;
    }
    void release();
    int refCount() const { return refCount_.load(); }

    const char* name() const { return name_.c_str(); }

    void addEventIn(const char* name, VrmlFieldType type);
    void addEventOut(const char* name, VrmlFieldType type);
    void addField(const char* name, VrmlFieldType type, const VrmlField* defaultValue = nullptr);
    // Field X plus eventIn "set_X" plus eventOut "X_changed".
    void addExposedField(const char* name, VrmlFieldType type,
                         const VrmlField* defaultValue = nullptr);
    // Stores a copy of the value (null allowed) as the field's default.
    void setFieldDefault(const char* fieldName, const VrmlField* defaultValue);
    // Notes where nodes of this type keep the named field's value.
    void setFieldMember(const char* fieldName, VrmlField* (*member)(VrmlNode& node));
    void addIS(const char* interfaceName, VrmlNode* node, const char* nodeFieldName);

    // Type of the first entry of that exact name, or NO_FIELD (0).
    VrmlFieldType eventInType(const char* name) const;
    VrmlFieldType eventOutType(const char* name) const;
    VrmlFieldType fieldType(const char* name) const;
    // The field's type when "set_X" and "X_changed" are declared with it too, else 0.
    VrmlFieldType exposedFieldType(const char* name) const;
    // Declared default of a field, or null.
    const VrmlField* fieldDefault(const char* name) const;

    // The interface of the definition in force (an EXTERNPROTO's fetched one, once fetched).
    const EntryList& eventIns() const { return defined().eventIns_; }
    const EntryList& eventOuts() const { return defined().eventOuts_; }
    const EntryList& fields() const { return defined().fields_; }

    // A node of this type: the creator's node, or a PROTO instance.
    VrmlNode* makeNode(VrmlScene* scene);
    Creator creator() const { return creator_; }

    void addToImplementation(VrmlNode* node);
    // The PROTO body, prepared on first call (an EXTERNPROTO's fetched through the loader
    // when one is given, IS nodes named, defaults pushed).
    VrmlMFNode* implementation(DocumentLoader* documents = nullptr);
    // The body as it stands, without preparing it.
    VrmlMFNode* body() const { return defined().body_.get(); }

    // The PROTO's own scope for its body, made with the given parent.
    VrmlScope* openScope(VrmlScope* parent);
    VrmlScope* scope() const { return scope_.get(); }

    // Only while there is no body: keeps the value when it is an MFString (taking
    // ownership), and a copy of the document.
    void setExternUrl(VrmlField* urlValue, const Doc* relativeTo);
    const VrmlMFString* externUrl() const { return externUrl_.get(); }
    void setLoadedUrl(const char* url);
    // The url an EXTERNPROTO was loaded from, or null.
    const char* loadedUrl() const;
    // Reads an EXTERNPROTO's definition through the loader (once) and from then on answers
    // with its interface and body, shared with every other EXTERNPROTO naming it.
    void fetchExtern(DocumentLoader& documents);

private:
    static VrmlInterfaceEntry* findEntry(EntryList& list, const char* name);
    static const VrmlInterfaceEntry* findEntry(const EntryList& list, const char* name);
    static void addEntry(EntryList& list, const char* name, VrmlFieldType type);
    // The declaration whose interface and body are in force: the end of the chain of
    // fetched definitions (each fetched from another document), else this one.
    const VrmlNodeDecl& defined() const;

    // Atomic: the built-in declarations are shared by the loads of every thread, and an
    // EXTERNPROTO naming a standard type counts a reference to one.
    std::atomic<std::int32_t> refCount_{0};
    std::string name_;
    std::unique_ptr<VrmlScope> scope_;
    std::unique_ptr<VrmlMFString> externUrl_;
    std::unique_ptr<VrmlSFString> loadedUrl_;
    std::shared_ptr<Doc> externDoc_;   // owned copy (never shared)
    std::unique_ptr<VrmlMFNode> body_;
    Creator creator_ = nullptr;
    EntryList eventIns_;
    EntryList eventOuts_;
    EntryList fields_;
    bool defaultsApplied_ = false;
    bool fetched_ = false;                // the EXTERNPROTO's url was tried
    VrmlNodeDecl* definition_ = nullptr;  // counted: the fetched declaration, shared
};

}  // namespace orrery
