// The VRML97 parser: turns the scanner's tokens into a scene graph.
//
// Grammar (rule actions in brackets run as soon as the symbols before them are read,
// so the expected field type reaches the scanner before the value is scanned):
//
//   vrmlScene      := statement*
//   statement      := nodeStatement [addTopLevelNode] | proto | externproto | route
//   nodeStatement  := node | "DEF" ID [pending DEF] node | "USE" ID
//   proto          := "PROTO" ID [openProtoDecl] "[" interfaceDecl* "]"
//                     "{" statement* "}" [closeProtoDecl]
//   externproto    := "EXTERNPROTO" ID [openProtoDecl] "[" externDecl* "]"
//                     [expect MFString] fieldValue [closeProtoDecl]
//   interfaceDecl  := ("eventIn" | "eventOut") ID ID
//                   | ("field" | "exposedField") ID ID [declareProtoField] fieldValue
//   externDecl     := ("eventIn" | "eventOut" | "field" | "exposedField") ID ID
//   route          := "ROUTE" ID "." ID "TO" ID "." ID
//   node           := ID [beginNode] "{" bodyElement* "}" [endNode]
//   bodyElement    := ID [beginField] fieldValue | route | proto | externproto
//                   | ("eventIn" | "eventOut") ID ID [declareScriptEvent] ("IS" ID)?
//                   | "field" ID ID [beginScriptField] fieldValue
//   fieldValue     := valueToken | SFNODE nodeStatement | SFNODE "NULL"
//                   | MFNODE "[" nodeStatement* "]" | MFNODE nodeStatement
//                   | "IS" ID | SFNODE "IS" ID | MFNODE "IS" ID
//
// The parser is a loop over an explicit stack of open constructs rather than a set of
// mutually recursive functions, so a deeply nested world costs heap, not C++ stack.
// The nesting depth (node bodies, PROTO declarations and node-list brackets) is
// bounded by kMaxNestingDepth; a deeper world ends the parse with
// "parser stack overflow", keeping the top-level nodes completed so far.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "orrery/field/VrmlField.h"
#include "orrery/node/Limits.h"
#include "orrery/reader/Scanner.h"

namespace orrery {

class Doc;
class VrmlMFNode;
class VrmlNode;
class VrmlNodeDecl;
class VrmlScope;

class VrmlParser {
public:
    // Deepest nesting of node bodies, PROTO declarations and node-list brackets.
    static constexpr int kMaxNestingDepth = limits::kMaxNestingDepth;

    enum Result { kAccepted = 0, kSyntaxError = 1, kStackOverflow = 2 };

    // The scanner must already have been started on its input (scanFile, scanText or
    // scanSource). `document` is handed to EXTERNPROTO declarations as the base of
    // their urls and may be null.
    VrmlParser(VrmlScanner& scanner, VrmlScope* scope, const Doc* document);
    ~VrmlParser();
    VrmlParser(const VrmlParser&) = delete;
    VrmlParser& operator=(const VrmlParser&) = delete;

    // Runs one parse over the scanner's input.
    int parseWorld();
    // The top-level nodes read, or null when there were none.
    std::unique_ptr<VrmlMFNode> takeResult();
    // The nodes found holding themselves (a USE inside the node's own body), each counted.
    // Whoever takes them breaks their cycles when done with the nodes; the parser breaks
    // those nobody took when it goes.
    std::vector<VrmlNode*> takeCycleAnchors();
    // Charges every node the parse makes to `budget` (null, the default: none) and ends the
    // parse at the first the budget refuses: for documents whose nodes no walk of the scene
    // counts (EXTERNPROTO libraries).
    void chargeNodesTo(LoadBudget* budget) { chargedBudget_ = budget; }

private:
    // Node record: the node being parsed (null for an unknown type, counted while
    // held here), its declaration, and the field whose value is being read.
    struct NodeRecord {
        VrmlNode* node = nullptr;
        VrmlNodeDecl* decl = nullptr;
        std::string fieldName;
        VrmlFieldType fieldType = VrmlField::NO_FIELD;
    };

    // Open constructs, innermost last.
    enum class FrameKind : unsigned char {
        TopStatements,   // the file's statements, ended by the end of input
        ProtoInterface,  // "[" of a PROTO's interface: declarations until "]"
        ProtoBody,       // "{" of a PROTO body: statements until "}"
        NodeBody,        // "{" of a node: body elements until "}"
        NodeList,        // "[" of an MFNode value: node statements until "]"
        SFNodeValue,     // a node statement that becomes an SFNode value
        MFNodeValue,     // a node statement that becomes a one-node MFNode value
        FieldValue,      // a field value that becomes a node field's value
        ScriptFieldValue,  // ... a Script field's initial value
        ProtoDefault,    // ... a PROTO field's default
        ExternUrls,      // ... an EXTERNPROTO's url list
    };

    enum class Status { Running, Accepted, SyntaxError, Overflow, BudgetSpent };

    void step();
    void stepStatements(bool protoBody);
    void stepProtoInterface();
    void stepNodeBody();
    void stepNodeList();

    // Grammar pieces that read tokens.
    void startStatement(VrmlToken& token);
    void startNodeStatement(VrmlToken& token);
    void startNode(std::string typeName);
    void startProto();
    void startExternProto();
    void readRoute();
    void readFieldValue();
    bool readIdentifier(std::string& out);
    bool expectChar(char c);

    // Finished semantic values travel to the construct that asked for them.
    void deliverNode(VrmlNode* node);
    void deliverValue(VrmlField* value);

    bool enterNested();
    void leaveNested() { --depth_; }
    void syntaxError();
    void report(const std::string& message);
    VrmlScope* activeScope() const;
    void discardLeftovers();

    // Parse actions.
    void addTopLevelNode(VrmlNode* node);
    void openProtoDecl(const std::string& name);
    void closeProtoDecl(VrmlField* urls, bool isExtern);
    VrmlFieldType declareProtoEvent(int kind, const std::string& typeName, const std::string& name);
    VrmlFieldType declareProtoField(int kind, const std::string& typeName, const std::string& name);
    void setProtoFieldDefault(const std::string& name, VrmlField* value);
    void addRouteStatement(const std::string& fromNode, const std::string& eventOut,
                           const std::string& toNode, const std::string& eventIn);
    void beginNode(const std::string& typeName);
    VrmlNode* endNode();
    void beginField(const std::string& fieldName);
    void setFieldValue(VrmlField* value);
    VrmlField* resolveIS(const std::string& name);
    void resolveEventIS(const std::string& eventName, const std::string& target);
    bool inScript();
    void declareScriptEvent(int kind, const std::string& typeName, const std::string& name);
    void beginScriptField(const std::string& typeName, const std::string& name);
    void addScriptField(VrmlField* value);

    VrmlScanner& scanner_;
    VrmlScope* parseScope_;
    const Doc* document_;

    Status status_ = Status::Running;
    int depth_ = 0;
    LoadBudget* chargedBudget_ = nullptr;
    std::string pendingDefName_;
    std::vector<FrameKind> frames_;
    std::vector<NodeRecord> nodeStack_;
    // The nodes of nodeStack_, for telling a USE inside a node's own body.
    std::unordered_set<VrmlNode*> openNodes_;
    std::vector<VrmlNodeDecl*> protoStack_;  // counted while held here
    // Pending data of open frames, innermost last: the field names of ProtoDefault
    // frames and the nodes (counted) of NodeList frames.
    std::vector<std::string> protoDefaultNames_;
    std::vector<std::vector<VrmlNode*>> nodeLists_;

    // Result list: top-level nodes in order (counted), and the same set for the
    // "already present" test.
    std::vector<VrmlNode*> result_;
    std::unordered_set<VrmlNode*> resultSet_;
    std::vector<VrmlNode*> cycleAnchors_;  // counted
};

}  // namespace orrery
