#include "writer/SceneWriter.h"

#include <algorithm>
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/geometry/FontCatalog.h"
#include "orrery/node/Limits.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlNodeGroup.h"
#include "orrery/node/VrmlNodeDecl.h"
#include "orrery/node/VrmlNodeProto.h"
#include "orrery/nodes/VrmlNodeLOD.h"
#include "orrery/nodes/VrmlNodeSwitch.h"
#include "writer/ListRelease.h"
#include "writer/NameText.h"
#include "writer/OutputBuffer.h"
#include "writer/RotationLine.h"

namespace vr2tarn {
using namespace orrery;

namespace {

constexpr int kMaxIndent = 59;
constexpr std::string_view kBlanks = "                                                           ";
static_assert(kBlanks.size() == kMaxIndent);

// Where the children of a node being converted come from.
enum class ChildSource { Group, Level, None };

// One node whose children are being converted: the explicit stack that replaces recursion.
struct Frame {
    VrmlNode* node;
    ChildSource source;
    VrmlNodeGroup* group;  // source Group (Transforms are groups too)
    VrmlNodeLOD* lod;      // source Level
    int count;
    int next;              // index of the next child to convert
    std::size_t nameStart;   // the node's written name is path[nameStart, pathLength)
    std::size_t pathLength;  // the node's path is path[0, pathLength)
    bool raisedNesting;      // the verbose indentation was raised for this node
    int dagId;               // the node's transform in the name registry
    int place;               // the node's place under --instances, else InstancePlaces::kNone
    bool shared;             // more than one parent holds the node or the group it lends
};

}  // namespace

SceneWriter::SceneWriter(OutputBuffer& out, const ConvertOptions& options, std::FILE* diagnostics)
    : out_(out), options_(options), diagnostics_(diagnostics), budget_(ConversionBudget::forInput(options))
{
    // Long blocks (a face set's lines, a line set's curves) look at the limit as they go.
    out_.setByteLimit(budget_.sceneFileBytes);
}

std::string_view SceneWriter::indentText() const
{
    return kBlanks.substr(0, static_cast<std::size_t>(std::clamp(nestingLevel_, 0, kMaxIndent)));
}

SceneWriter::~SceneWriter() { flushDiagnostics(); }

void SceneWriter::diag(std::string_view text)
{
    if (diagnostics_ == nullptr) return;
    constexpr std::size_t kBlock = std::size_t{1} << 16;
    if (text.size() >= kBlock) {
        // A large block (the face set's normal messages) goes out as it is, after what waits.
        flushDiagnostics();
        std::fwrite(text.data(), 1, text.size(), diagnostics_);
        std::fflush(diagnostics_);
        return;
    }
    pendingDiagnostics_ += text;
    if (pendingDiagnostics_.size() >= kBlock) flushDiagnostics();
}

void SceneWriter::flushDiagnostics()
{
    if (diagnostics_ != nullptr && !pendingDiagnostics_.empty()) {
        std::fwrite(pendingDiagnostics_.data(), 1, pendingDiagnostics_.size(), diagnostics_);
        std::fflush(diagnostics_);
    }
    pendingDiagnostics_.clear();
}

void SceneWriter::diagLine(std::string_view text)
{
    std::string line(indentText());
    line += text;
    line += '\n';
    diag(line);
}

void SceneWriter::logNode(const VrmlNode* node, std::string_view kind)
{
    if (node == nullptr) {
        std::string line = "**";
        line += kind;
        line += " Node is NULL\n";
        diag(line);
        return;
    }
    if (!verbose()) return;
    std::string line(indentText());
    line += kind;
    line += " Node";
    if (node->hasName()) {
        line += " name ";
        line += node->name();
    }
    diag(line);
}

std::string SceneWriter::chooseWrittenName(VrmlNode* node)
{
    if (node->hasName()) return sanitizeName(node->name());
    std::string generated = "t";
    generated += std::to_string(nextUniqueId());
    node->setName(generated.c_str(), nullptr);
    return generated;
}

std::string SceneWriter::placedNodeName(const VrmlNode* node)
{
    if (node->hasName()) return sanitizeName(node->name());
    std::string generated = "t";
    generated += std::to_string(nextUniqueId());
    return generated;
}

void SceneWriter::warnOnce(bool& flag, std::string_view text)
{
    if (!options_.showWarnings || flag) return;
    flag = true;
    std::string line(text);
    line += '\n';
    diag(line);
}

std::string SceneWriter::writePlacingTransform(const std::string& writtenName, const std::string& parentPath,
                                               const float* translation, const float* rotation)
{
    out_.put("createNode transform -n \"", writtenName, '"');
    if (!parentPath.empty()) out_.put(" -p \"", parentPath, '"');
    out_.text(";\n");
    if (translation != nullptr)
        out_.put("\tsetAttr \".t\" -type \"double3\" ", translation[0], ' ', translation[1], ' ', translation[2], ";\n");
    if (rotation != nullptr) writeRotationLine(out_, rotation[0], rotation[1], rotation[2], rotation[3], options_.angleFactor);
    return parentPath + "|" + writtenName;
}

void SceneWriter::writeGroupTransform(VrmlNode*, const std::string& writtenName, const std::string& parentPath)
{
    out_.text("createNode transform");
    if (!writtenName.empty()) out_.put(" -n \"", writtenName, '"');
    if (!parentPath.empty()) out_.put(" -p \"", parentPath, '"');
    out_.text(";\n");
    // Under --instances attributes at their defaults are not written.
    if (options_.writeInstances) return;
    const double zeroAngle = 0.0 * options_.angleFactor;
    out_.put("\tsetAttr \".t\" -type \"double3\" ", 0.0, ' ', 0.0, ' ', 0.0, ";\n");
    out_.put("\tsetAttr \".r\" -type \"double3\" ", zeroAngle, ' ', zeroAngle, ' ', zeroAngle, ";\n");
    out_.put("\tsetAttr \".s\" -type \"double3\" ", 1.0, ' ', 1.0, ' ', 1.0, ";\n");
}

void SceneWriter::joinShadingGroup(const std::string& member)
{
    out_.put("sets -e -forceElement ", currentShadingGroup_, ' ', member, ";\n");
    // A mesh that is itself the Shape's place joins at the place's own path (no name below it).
    if (options_.writeInstances)
        currentMeshMembers_.emplace_back(meshIsShapePlace_ ? std::string() : currentMeshName_, currentShadingGroup_);
}

bool SceneWriter::placeAgain(VrmlNode* node, const std::string& parentPath, int parentId, int parentPlace)
{
    const int place = places_.firstPlaceOf(node);
    if (place == InstancePlaces::kNone || !places_.instanceable(place)) return false;
    if (!names_.addInstance(parentId, places_.name(place))) return false;
    if (verbose()) diagLine("instance of " + places_.path(place));
    places_.addChild(parentPlace, place);
    places_.writeInstance(place, parentPath, out_, [this] { return admitNode(); });
    return true;
}

bool SceneWriter::admitNode()
{
    if (budgetReached_) return false;
    if (++convertedNodes_ > budget_.nodes) {
        diag("Error: the scene needs more than " + std::to_string(budget_.nodes) +
             " nodes (the nodes-converted budget); the rest is not converted. --max-nodes N sets the budget"
             " (0: no limit).\n");
        budgetReached_ = true;
    } else {
        admitBytes();
    }
    return !budgetReached_;
}

void SceneWriter::noteNotGroup(VrmlNode* instance)
{
    const VrmlNodeDecl* decl = instance->nodeDecl();
    auto [entry, first] = notGroupIndex_.try_emplace(decl, notGroupCounts_.size());
    if (first) {
        notGroupCounts_.push_back({decl, 1});
        diag("child node not group/transform\n");
        return;
    }
    ++notGroupCounts_[entry->second].second;
}

void SceneWriter::reportNotGroups()
{
    for (const auto& [decl, count] : notGroupCounts_) {
        if (count < 2) continue;
        diag("child node not group/transform: " + std::to_string(count) + " times in instances of PROTO " +
             (decl != nullptr ? decl->name() : "") + "\n");
    }
    notGroupCounts_.clear();
    notGroupIndex_.clear();
}

bool SceneWriter::admitBytes(std::uint64_t coming)
{
    if (budgetReached_) return false;
    const unsigned long long limit = out_.byteLimit();
    const unsigned long long written = out_.bytesWritten();
    if (written > limit || coming > limit - written) {
        diag(std::string("Error: the scene file ") + (written > limit ? "is" : "would be") + " larger than " +
             std::to_string(limit) + " bytes (the scene-file budget); the rest is not converted. --max-output SIZE"
             " sets the budget (0: no limit).\n");
        budgetReached_ = true;
    }
    return !budgetReached_;
}

bool SceneWriter::admitText(const std::function<std::uint64_t(bool measured)>& bound)
{
    if (budgetReached_) return false;
    const unsigned long long limit = out_.byteLimit();
    const unsigned long long written = out_.bytesWritten();
    // Far from the budget, as nearly every mesh is, the coarse bound settles it.
    if (written <= limit && bound(false) <= limit - written) return true;
    return admitBytes(bound(true));
}

void SceneWriter::convertChildren(VrmlNode* root, const std::string& parentPath)
{
    if (root == nullptr) return;

    // All paths of the walk share one text: a node's path is its parent's path, a bar and
    // its written name, so each frame only remembers where its own path ends.
    std::string path = parentPath;
    std::vector<Frame> stack;
    std::unordered_set<const VrmlNode*> onPath;
    int sharedFramesOnPath = 0;  // frames of the stack whose node more than one parent holds

    // Steps of a conversion call up to the loop over the children. Returns false when the
    // node has no children to convert (the path is then left as it was).
    // `name` is the name the node's transform was created with, `dagId` its registry number.
    auto enter = [&](VrmlNode* node, bool raisedNesting, const std::string& name, int dagId, int place) -> bool {
        ++clevel_;
        Frame frame{node, ChildSource::None, nullptr, nullptr, 0, 0, 0, 0, raisedNesting, dagId, place, !heldOnce(*node)};
        // The number of children and where they are read from are decided separately: a
        // PROTO instance counts its implementation nodes but lends the children of its first
        // node when that is a group or an LOD.
        VrmlNodeGroup* group = node->asGroup();
        VrmlNodeLOD* lod = group == nullptr ? node->asLOD() : nullptr;
        if (group != nullptr) {
            frame.count = static_cast<int>(group->childCount());
        } else if (lod != nullptr) {
            // Only the first level, the most detailed, is converted.
            frame.count = lod->getLevel().size() > 0 ? 1 : 0;
        } else if (VrmlNodeProto* proto = node->asProto()) {
            frame.count = static_cast<int>(proto->nodeCount());
        } else {
            return false;
        }
        if (group != nullptr) {
            frame.source = ChildSource::Group;
            frame.group = group;
        } else if (lod != nullptr) {
            frame.source = ChildSource::Level;
            frame.lod = lod;
        }
        const std::size_t parentLength = path.size();
        path += '|';
        frame.nameStart = path.size();
        path += name;
        frame.pathLength = path.size();
        if (verbose()) {
            diagLine("Node " + path + " has " + std::to_string(frame.count) + (frame.count > 1 ? " children." : " child."));
        }
        if (frame.count < 1) {
            path.resize(parentLength);
            return false;
        }
        if (frame.group != nullptr) frame.shared = frame.shared || !heldOnce(*frame.group);
        if (frame.lod != nullptr) frame.shared = frame.shared || !heldOnce(*frame.lod);
        onPath.insert(node);
        if (frame.shared) ++sharedFramesOnPath;
        stack.push_back(frame);
        return true;
    };

    // A child about to be converted as a grouping node: refuse one that is already being
    // converted further up (a group that contains itself), which would never end.
    auto isOwnAncestor = [&](VrmlNode* node) {
        if (onPath.count(node) == 0) return false;
        diag(std::string("Error: ") + node->typeName() + " node " + node->name() +
             " contains itself; it is not converted again\n");
        return true;
    };

    auto descend = [&](VrmlNode* node, const std::string& name, int dagId, int place) {
        nestingLevel_ += 2;
        const std::size_t parentLength = path.size();
        if (!enter(node, true, name, dagId, place)) {
            nestingLevel_ -= 2;
            path.resize(parentLength);
        }
    };

    // Converts one child of the node named `nodeName` at `nodePath`. A Switch stands for its
    // chosen node, which is converted exactly as if it stood in the Switch's place.
    // `parentId` is the node's transform in the name registry: a child's transform takes the
    // first name that is free among its siblings.
    // `parentPlace` is the node's place under --instances.
    auto convertChild = [&](VrmlNode* child, const std::string& nodeName, const std::string& nodePath, int parentId,
                            int parentPlace) {
        std::unordered_set<const VrmlNode*> switchesSeen;
        bool readOnce = sharedFramesOnPath == 0;
        while (VrmlNodeSwitch* choiceSwitch = child->asSwitch()) {
            readOnce = readOnce && heldOnce(*child);
            if (verbose()) diagLine("found Switch Node clevel = " + std::to_string(clevel_));
            const int choice = choiceSwitch->getWhichChoice();
            if (verbose()) diagLine("Choice is = " + std::to_string(choice));
            const VrmlMFNode& choices = choiceSwitch->getChoice();
            if (choice < 0 || static_cast<std::size_t>(choice) >= choices.size()) return;
            if (!switchesSeen.insert(child).second) return;  // a Switch that chooses itself
            child = choices[static_cast<std::size_t>(choice)];
            if (child == nullptr) return;
            if (verbose()) diagLine(std::string("using Node ") + child->typeName());
        }

        // Cameras and lights: a transform where the node stands, and nothing below it. They
        // are written at every use: an instance would be one camera in several places, and a
        // light whose later places are missing from the light set.
        if (child->asViewpoint() != nullptr) {
            places_.markNotInstanceable(parentPlace);
            convertViewpoint(child, nodePath, parentId);
            return;
        }
        if (child->asLight() != nullptr) {
            places_.markNotInstanceable(parentPlace);
            convertLight(child, nodePath, parentId);
            return;
        }
        const bool instancing = options_.writeInstances;
        if (instancing && onPath.count(child) == 0 && placeAgain(child, nodePath, parentId, parentPlace)) return;

        int childId = NameRegistry::kNoParent;
        auto claimName = [&](VrmlNode* node) { return names_.claimChild(parentId, chooseWrittenName(node), childId); };
        shapeParent_ = parentId;
        // A grouping node met again on its own ancestor path is not entered; otherwise it gets
        // its transform (a Transform's own fields, or an identity) and its children follow.
        auto enter = [&](bool ownTransform) {
            if (isOwnAncestor(child)) return;
            const std::string name = claimName(child);
            if (ownTransform) convertTransform(child, name, nodePath);
            else writeGroupTransform(child, name, nodePath);
            int place = InstancePlaces::kNone;
            if (instancing) {
                place = places_.add(parentPlace, nodePath, name);
                places_.remember(child, place);
                places_.addChild(parentPlace, place);
            }
            descend(child, name, childId, place);
        };

        if (child->asShape() != nullptr) {
            currentMeshTransform_.clear();
            currentMeshMembers_.clear();
            shapeReadOnce_ = readOnce && heldOnce(*child);
            convertShape(child, nodeName, nodePath);
            shapeReadOnce_ = false;
            // The Shape's place is its mesh transform, or its mesh when that has none.
            if (instancing && !currentMeshTransform_.empty()) {
                const int place = places_.add(parentPlace, nodePath, currentMeshTransform_);
                for (const auto& [mesh, group] : currentMeshMembers_) places_.addMember(place, mesh, group);
                places_.remember(child, place);
                places_.addChild(parentPlace, place);
            }
        }

        if (child->asTransform() != nullptr) {
            enter(true);
        } else if (child->asGroup() != nullptr) {
            if (verbose()) diagLine("found Group Node clevel = " + std::to_string(clevel_));
            enter(false);
        } else if (VrmlNodeLOD* lod = child->asLOD()) {
            // An LOD gets a transform of its own holding its first level, the most detailed.
            if (verbose()) {
                diagLine("found LOD Node clevel = " + std::to_string(clevel_));
                const std::size_t levels = lod->getLevel().size();
                std::string kept = "no levels";
                if (levels > 0) kept = "keeping level 0 of " + std::to_string(levels);
                diagLine(kept);
            }
            enter(false);
        } else if (child->asProto() != nullptr) {
            if (verbose()) diagLine("found proto Node clevel = " + std::to_string(clevel_));
            enter(false);
        }
    };

    // The root's transform is written by the caller under the name the root has.
    const std::string rootName = chooseWrittenName(root);
    enter(root, false, rootName, names_.addFixed(NameRegistry::kNoParent, rootName), InstancePlaces::kNone);
    // The members of instance places still waiting for a full `sets` line are written, and
    // the last node may have passed the scene-file budget inside its own blocks.
    struct FlushAtEnd {
        SceneWriter& writer;
        ~FlushAtEnd()
        {
            writer.places_.writePendingMembers(writer.out_);
            writer.admitBytes();
            writer.reportNotGroups();
            writer.flushDiagnostics();
        }
    } flushAtEnd{*this};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next >= frame.count) {
            onPath.erase(frame.node);
            if (frame.shared) --sharedFramesOnPath;
            // A place that cannot be instanced makes every place holding it a copy too.
            if (frame.place != InstancePlaces::kNone && !places_.instanceable(frame.place) && stack.size() > 1)
                places_.markNotInstanceable(stack[stack.size() - 2].place);
            if (frame.raisedNesting) nestingLevel_ -= 2;
            stack.pop_back();
            path.resize(stack.empty() ? parentPath.size() : stack.back().pathLength);
            continue;
        }
        const int i = frame.next++;
        // `path` is this node's path until a descent below appends to it, which is always
        // the last thing done for a child.
        path.resize(frame.pathLength);
        const std::string& nodePath = path;
        const std::string nodeName = path.substr(frame.nameStart);

        VrmlNode* child = nullptr;
        switch (frame.source) {
        case ChildSource::Group: child = frame.group->child(i); break;
        case ChildSource::Level: {
            const VrmlMFNode& levels = frame.lod->getLevel();
            if (static_cast<std::size_t>(i) < levels.size()) child = levels[static_cast<std::size_t>(i)];
            break;
        }
        case ChildSource::None: noteNotGroup(frame.node); continue;
        }
        if (child == nullptr) continue;
        if (!admitNode()) return;

        if (verbose()) {
            std::string line = "child " + std::to_string(i);
            if (child->hasName()) line += std::string(" with name ") + child->name();
            diagLine(line);
            diagLine(std::string("Node is ") + child->typeName());
            if (child->asNavigationInfo() != nullptr) diagLine("found Navigation Info - no action taken");
        }

        convertChild(child, nodeName, nodePath, frame.dagId, frame.place);
    }
}

}  // namespace vr2tarn
