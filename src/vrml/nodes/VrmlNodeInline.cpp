#include "vrml/nodes/VrmlNodeInline.h"

#include "vrml/field/VrmlMFNode.h"
#include "vrml/node/Limits.h"
#include "vrml/node/System.h"
#include "vrml/node/VrmlFieldTable.h"
#include "vrml/nodes/BuiltInDecl.h"
#include "vrml/reader/Doc.h"
#include "vrml/reader/VrmlScene.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

const VrmlFieldTable& VrmlNodeInline::fieldTable()
{
    using Self = VrmlNodeInline;
    using R = VrmlPrintRule;
    static const VrmlFieldDesc descs[] = {
        vrmlExposedField<&Self::url_>("url", R::notEmpty()),
    };
    static const VrmlFieldTable table(descs);
    return table;
}

VrmlNodeDecl* VrmlNodeInline::declareType(VrmlNodeDecl* decl)
{
    static VrmlNodeDecl* own = nullptr;
    return declareBuiltIn(own, decl, "Inline", &newInstance, &VrmlNodeGroup::declareType,
                          fieldTable());
}

VrmlNode* VrmlNodeInline::newInstance(VrmlScene* scene)
{
    return new VrmlNodeInline(scene);
}

VrmlNodeInline::VrmlNodeInline(VrmlScene* scene) : VrmlNodeGroup(scene) {}

VrmlNodeInline::VrmlNodeInline(const VrmlNodeInline& other)
    : VrmlNodeGroup(other), url_(other.url_), loaded_(other.loaded_)
{
}

VrmlNodeInline::~VrmlNodeInline() = default;

VrmlNodeDecl* VrmlNodeInline::nodeDecl() const
{
    return declareType(nullptr);
}

VrmlNode* VrmlNodeInline::cloneSelf() const
{
    return new VrmlNodeInline(*this);
}

void VrmlNodeInline::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    scene_ = scene;
    loadInline(relativeUrl);
    VrmlNodeGroup::addToScene(scene, relativeUrl);
}

void VrmlNodeInline::setField(const char* fieldName, const VrmlField& value)
{
    if (!fieldTable().setField(*this, fieldName, value)) VrmlNodeGroup::setField(fieldName, value);
}

namespace {

// For every file loaded by an Inline, the files it was reached from through
// Inlines. Children are attached by a deferred walk, so nesting is not visible on
// the call stack: an Inline inside file F that names a file already among F's
// ancestors (or F itself) would nest forever (a file inlining itself, a -> b -> a)
// and is refused. Since the program reads one world, the record is process-wide.
std::map<std::string, std::set<std::string>>& inlineAncestors()
{
    static std::map<std::string, std::set<std::string>> ancestors;
    return ancestors;
}

using limits::kMaxInlineDepth;

// The same file reached through differently written urls gives the same key.
std::string fileKey(const std::string& url)
{
    Doc doc(url.c_str(), nullptr);
    std::string local;
    if (!doc.localFileName(local)) return url;
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(local, error);
    return error ? local : canonical.string();
}

bool differsFrom(const VrmlSFVec3f& value, float x, float y, float z)
{
    const float expected[3] = {x, y, z};
    for (int i = 0; i < 3; ++i)
        if (std::fabs(static_cast<double>(value.get()[i]) - expected[i]) > 1e-7) return true;
    return false;
}

} // namespace

// The bounding box (within 1e-7) and the url; the children came from the url and
// are not written.
std::ostream& VrmlNodeInline::printFields(std::ostream& out, int indent) const
{
    if (differsFrom(bboxCenter_, 0, 0, 0))
        VrmlNode::writeFieldLine(out, indent + 4, "bboxCenter", bboxCenter_);
    if (differsFrom(bboxSize_, -1, -1, -1))
        VrmlNode::writeFieldLine(out, indent + 4, "bboxSize", bboxSize_);
    fieldTable().printFields(*this, out, indent);
    return out;
}

void VrmlNodeInline::loadInline(const char* baseUrl)
{
    if (loaded_) return;
    loaded_ = true;
    if (url_.size() == 0) return;

    const Doc base(baseUrl, nullptr);
    const std::string recorded = baseUrl_.get() ? baseUrl_.get() : "<null>";
    std::optional<VrmlScene::InlineWorld> world = VrmlScene::readFirstUrl(
        url_, &base, "Couldn't read url '%s': %s\n",
        [recorded](const char* url) {
            systemServices->debug("Trying to read url '%s' (relative %s)\n", url, recorded.c_str());
        });

    if (!world) {
        const char* first = url_.get(0);
        systemServices->warning("couldn't load Inline %s (relative %s)\n", first ? first : "",
                                recorded.c_str());
        return;
    }

    const std::string& loadedUrl = world->url;
    std::set<std::string> reachedFrom;
    if (baseUrl) {
        const std::string parent = fileKey(baseUrl);
        reachedFrom = inlineAncestors()[parent];
        reachedFrom.insert(parent);
    }
    if (reachedFrom.count(fileKey(loadedUrl)) > 0) {
        systemServices->error("Error: Inline '%s' includes itself; not loaded.\n", loadedUrl.c_str());
        return;
    }
    if (reachedFrom.size() >= kMaxInlineDepth) {
        systemServices->error("Error: Inline '%s' nested too deeply; not loaded.\n", loadedUrl.c_str());
        return;
    }
    inlineAncestors()[fileKey(loadedUrl)].insert(reachedFrom.begin(), reachedFrom.end());

    scope_ = world->scope;
    baseUrl_.set(loadedUrl.c_str());
    removeAllChildren();
    addChildren(*world->nodes);
}
