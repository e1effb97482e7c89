// Textures become file texture nodes; a TextureTransform becomes a place2dTexture node whose
// outputs drive the file node's placement inputs.
#include <algorithm>
#include <sstream>
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/node/VrmlScene.h"
#include "orrery/nodes/VrmlNodeImageTexture.h"
#include "orrery/nodes/VrmlNodeTextureTransform.h"
#include "writer/ImageFileCheck.h"
#include "writer/NameText.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

// Placement attribute -> file attribute, in the order the connections are written.
constexpr const char* kPlacementConnections[][2] = {
    {"coverage", "coverage"},
    {"translateFrame", "translateFrame"},
    {"rotateFrame", "rotateFrame"},
    {"mirrorU", "mirrorU"},
    {"mirrorV", "mirrorV"},
    {"stagger", "stagger"},
    {"wrapU", "wrapU"},
    {"wrapV", "wrapV"},
    {"repeatUV", "repeatUV"},
    {"offset", "offset"},
    {"rotateUV", "rotateUV"},
    {"vertexUvOne", "vertexUvOne"},
    {"vertexUvTwo", "vertexUvTwo"},
    {"vertexUvThree", "vertexUvThree"},
    {"vertexCameraOne", "vertexCameraOne"},
    {"outUV", "uv"},
    {"outUvFilterSize", "uvFilterSize"},
};

}  // namespace

// Writes one placement node and returns its name, which convertAppearance hands to convertTexture.
// The node must be written before the file node's connections, because those lines refer to it by
// name.
std::string SceneWriter::convertTextureTransform(VrmlNode* node)
{
    logNode(node, "Texture Transform");
    if (verbose()) diag("\n");

    // The lines below, and later the connections, name this node without a path, so the name has
    // to be unique in the scene.
    const std::string placement = names_.claimUnique("place2dTexture" + std::to_string(nextUniqueId()));
    out_.put("createNode place2dTexture -n ", placement, ";\n");

    // These values leave the texture where it is: no turn, scale 1, no shift. They are what gets
    // written when the node is null or not a TextureTransform.
    float rotation = 0.0f;
    float scale[2] = {1.0f, 1.0f};
    float translation[2] = {0.0f, 0.0f};
    if (VrmlNodeTextureTransform* transform = node != nullptr ? node->asTextureTransform() : nullptr) {
        rotation = transform->getRotation();
        scale[0] = transform->getScale().x();
        scale[1] = transform->getScale().y();
        translation[0] = transform->getTranslation().x();
        translation[1] = transform->getTranslation().y();
    }
    // rotateUV is an angle like any other: in the unit of the scene file's angles.
    out_.put("setAttr ", placement, ".rotateUV ", static_cast<double>(rotation) * options_.angleFactor, ";\n");
    out_.put("setAttr ", placement, ".offset ", translation[0], ' ', translation[1], ";\n");
    out_.put("setAttr ", placement, ".repeatUV ", scale[0], ' ', scale[1], ";\n");

    if (verbose()) diagLine("  ret name " + placement);
    return placement;
}

// Records an image that can't be found, under its first url and only once. If two textures both
// list "a.png" then "b.png" and neither is found, missingImages_ gains the single entry "a.png".
void SceneWriter::noteMissingImage(const VrmlNodeImageTexture& image)
{
    const VrmlMFString& url = image.getUrl();
    // The node's own base URL wins if it isn't empty, then the url of the scene it belongs to.
    // With neither, the check gets a null base.
    const char* relativeTo = !image.baseUrl().str().empty() ? image.baseUrl().get()
                             : image.scene() != nullptr     ? image.scene()->urlText()
                                                            : nullptr;
    if (imageFileFound(url, relativeTo)) return;
    const char* first = url.get(0);
    const std::string name = first != nullptr ? first : "";
    if (std::find(missingImages_.begin(), missingImages_.end(), name) == missingImages_.end())
        missingImages_.push_back(name);
}

// Returns a file node's name even for a null texture or one that isn't an ImageTexture; that node
// then has no fileTextureName. An empty placementName means there is no placement node to connect.
std::string SceneWriter::convertTexture(VrmlNode* texture, const std::string& placementName)
{
    logNode(texture, "Texture");
    if (verbose()) diag("\n");

    const std::string file = names_.claimUnique("file" + std::to_string(nextUniqueId()));
    out_.put("createNode file -n ", file, ";\n");
    if (!placementName.empty()) {
        for (const auto& connection : kPlacementConnections) {
            // With a placement place2dTexture3 and a file node file4, the outUV row gives
            // "connectAttr -f place2dTexture3.outUV file4.uv;".
            out_.put("connectAttr -f ", placementName, '.', connection[0], ' ', file, '.', connection[1], ";\n");
        }
    }

    if (VrmlNodeImageTexture* image = texture != nullptr ? texture->asImageTexture() : nullptr) {
        const VrmlMFString& url = image->getUrl();
        if (verbose()) {
            std::ostringstream list;
            url.print(list);
            diagLine("  URL " + list.str() + std::to_string(url.size()));
        }
        // An empty url list sets no file name and is not reported as a missing image.
        if (url.size() >= 1) {
            // The url is written as it stands in the world, escaped only so that the quoted
            // string reads back as exactly that text.
            const char* first = url.get(0);
            // Keyed by the file node's name and kept unescaped, unlike the text written to the
            // scene below.
            textureImages_[file] = first != nullptr ? first : "";
            out_.put("setAttr ", file, ".fileTextureName -type \"string\" \"",
                     escapeQuotedText(first != nullptr ? first : ""), "\";\n");
            noteMissingImage(*image);
        }
    }

    if (!placementName.empty()) {
        // The -na flag takes the next free slot of the list, so textures add to it without
        // tracking an index.
        out_.put("connectAttr -f ", placementName, ".msg \":defaultRenderUtilityList1.u\" -na;\n");
    }
    out_.put("connectAttr -f \"", file, ".msg\" \":defaultTextureList1.tx\" -na;\n");

    if (verbose()) diagLine("  returning name " + file);
    return file;
}

}  // namespace vr2tarn
