// Helpers for the writer tests: scene graphs built in memory, and one conversion run that
// returns the scene-file text and the diagnostics text.
#pragma once
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "writer/ConvertOptions.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace testsupport {
using namespace orrery;
using namespace vr2tarn;

namespace writer_test {

// Keeps one counted reference to every node it makes and drops them at the end of the test.
class Nodes {
public:
    Nodes() = default;
    Nodes(const Nodes&) = delete;
    Nodes& operator=(const Nodes&) = delete;
    ~Nodes()
    {
        for (VrmlNode* node : nodes_) node->release();
    }

    template <typename T>
    T* make(const char* name = nullptr)
    {
        T* node = new T(nullptr);
        node->retain();
        if (name != nullptr) node->setName(name, nullptr);
        nodes_.push_back(node);
        return node;
    }

private:
    std::vector<VrmlNode*> nodes_;
};

inline void setChildren(VrmlNode* group, std::initializer_list<VrmlNode*> children)
{
    std::vector<VrmlNode*> list(children);
    group->setField("children", VrmlMFNode(list.size(), list.data()));
}

inline void setNodeField(VrmlNode* node, const char* field, VrmlNode* value)
{
    node->setField(field, VrmlSFNode(value));
}

inline void setNodeList(VrmlNode* node, const char* field, std::initializer_list<VrmlNode*> nodes)
{
    std::vector<VrmlNode*> list(nodes);
    node->setField(field, VrmlMFNode(list.size(), list.data()));
}

struct Conversion {
    std::string scene;
    std::string diagnostics;
};

inline std::string readAll(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char chunk[4096];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, n);
    return text;
}

// Converts the children of `root` (which should be named, like the scene's root) the way the
// program does, with the given options. Further worlds can be passed to share one writer.
inline Conversion convert(VrmlNode* root, const ConvertOptions& options = ConvertOptions())
{
    Conversion result;
    std::FILE* diagnostics = std::tmpfile();
    {
        OutputBuffer out(result.scene);
        SceneWriter writer(out, options, diagnostics);
        writer.convertChildren(root, "");
    }
    result.diagnostics = readAll(diagnostics);
    std::fclose(diagnostics);
    return result;
}

// The three lines of an identity transform.
inline std::string identityLines()
{
    return "\tsetAttr \".t\" -type \"double3\" 0.000000 0.000000 0.000000;\n"
           "\tsetAttr \".r\" -type \"double3\" 0.000000 0.000000 0.000000;\n"
           "\tsetAttr \".s\" -type \"double3\" 1.000000 1.000000 1.000000;\n";
}

}  // namespace writer_test

}  // namespace testsupport
