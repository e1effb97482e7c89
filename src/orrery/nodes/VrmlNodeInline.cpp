/*
 * Fills a group with the nodes of the first readable url in its list. addToScene() records the
 * scene, loadInline() reads through that scene's loader, and the group's own work follows. The
 * loaded flag allows one attempt per node, whether or not it succeeds.
 */
#include "orrery/nodes/VrmlNodeInline.h"

#include "orrery/field/VrmlMFNode.h"
#include "orrery/node/Diagnostics.h"
#include "orrery/node/System.h"
#include "orrery/node/VrmlFieldTable.h"
#include "orrery/node/Doc.h"
#include "orrery/node/DocumentLoader.h"
#include "orrery/node/VrmlScene.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace orrery {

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

VrmlNodeInline::VrmlNodeInline(VrmlScene* scene) : VrmlNodeOf(scene) {}

// Because the flag is copied, loadInline() on a copy of a loaded node returns at once and reads
// nothing.
VrmlNodeInline::VrmlNodeInline(const VrmlNodeInline& other)
    : VrmlNodeOf(other), url_(other.url_), loaded_(other.loaded_)
{
}

VrmlNodeInline::~VrmlNodeInline() = default;

void VrmlNodeInline::addToScene(VrmlScene* scene, const char* relativeUrl)
{
    // The scene must be set first, since loadInline() does not read without one. Group's step
    // comes last so that it finds the new children in place.
    scene_ = scene;
    loadInline(relativeUrl);
    VrmlNodeGroup::addToScene(scene, relativeUrl);
}

namespace {

// The tolerance hides rounding noise: 0.00000005 counts as 0, while 0.001 differs.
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
    // An empty list uses up the attempt, but a missing scene does not, so a later addToScene() can
    // still load.
    if (url_.size() == 0) {
        loaded_ = true;
        return;
    }
    // The url is read when the node is in a scene, through the record of the scene's load.
    if (!scene_) return;
    // Set before reading, so a failed read is not repeated and a nested call for this node returns
    // at once.
    loaded_ = true;

    const Doc base(baseUrl, nullptr);
    // Serves the messages only; the urls are resolved against baseUrl.
    const std::string recorded = baseUrlText() ? baseUrlText() : "<null>";
    std::optional<DocumentLoader::InlineWorld> world = scene_->loader().readFirstUrl(
        url_, &base, "Couldn't read url '%s': %s\n",
        [recorded](const char* url) {
            systemServices->debug("Trying to read url '%s' (relative %s)\n", url, recorded.c_str());
        });

    if (!world) {
        const char* first = url_.get(0);
        const std::string text = "couldn't load Inline " + std::string(first ? first : "") + " (relative " +
                                 recorded + ")";
        // The message concerns the document holding the Inline, not the one being read.
        systemServices->report(Diagnostic{Severity::Warning, baseUrl ? baseUrl : "", 0, 0, text}, text + "\n");
        if (DiagnosticLog* log = DiagnosticLog::inForce()) log->markIncomplete();
        return;
    }

    // Reached only after a successful read; a failure leaves children, scope and base url as they
    // were.
    const std::string& loadedUrl = world->url;
    scope_ = world->scope;
    setBaseUrl(loadedUrl.c_str());
    removeAllChildren();
    addChildren(*world->nodes);
}

}  // namespace orrery
