// Materials become a lambert (no specular colour) or phong shader with its shading group,
// materialInfo node, light link and the standard connections. Each material is written once
// per run: a cache recognises one met again with equal values and the same texture image
// (under the same name) or with equal values and the same texture node. A Material whose name
// was written before with other values or another image gets a free name of its own.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "orrery/field/Fields.h"
#include "orrery/node/VrmlNode.h"
#include "orrery/nodes/VrmlNodeMaterial.h"
#include "writer/NameText.h"
#include "writer/OutputBuffer.h"
#include "writer/SceneWriter.h"

namespace vr2tarn {
using namespace orrery;

namespace {

constexpr const char* kDefaultShadingGroup = "initialShadingGroup";
constexpr const char* kDefaultShader = "lambert1";
// Longest part of a DEF name used as a material name.
constexpr std::size_t kMaxMaterialName = 1024;

// Equal within 1e-7, the difference formed in single precision.
bool nearlyEqual(float a, float b) { return std::fabs(static_cast<double>(a - b)) <= kMaterialValueTolerance; }
bool nearlyZero(float a) { return nearlyEqual(a, 0.0f); }

// Shader names written by the Tarn package itself end in "_<number>" (lambert1_3, blinn2_5);
// that suffix is dropped to get back the package's own shader name. The suffix is recognised
// as a scanf "_%d" would: blanks, an optional sign, at least one digit, anything after it.
void cutNumberSuffix(std::string& name)
{
    const std::size_t underscore = name.rfind('_');
    if (underscore == std::string::npos) return;
    std::size_t i = underscore + 1;
    while (i < name.size() && std::isspace(static_cast<unsigned char>(name[i]))) ++i;
    if (i < name.size() && (name[i] == '+' || name[i] == '-')) ++i;
    if (i < name.size() && std::isdigit(static_cast<unsigned char>(name[i]))) name.resize(underscore);
}

}  // namespace

std::string SceneWriter::shadingGroupFor(const std::string& shaderName)
{
    return shaderName == kDefaultShader ? std::string(kDefaultShadingGroup) : shaderName + "SG";
}

void SceneWriter::convertMaterial(VrmlNode* node, const std::string& textureName)
{
    VrmlNodeMaterial* material = node != nullptr ? node->asMaterial() : nullptr;
    logNode(material, "Material");
    if (verbose()) diag("\n");

    std::string baseName;
    if (options_.useMaterialNames && node != nullptr && node->hasName()) {
        baseName = std::string(node->name()).substr(0, kMaxMaterialName);
    } else {
        baseName = "Mat" + std::to_string(nextUniqueId());
    }

    std::string shaderName = baseName;
    std::string groupName;
    if (options_.fromTarn) {
        cutNumberSuffix(shaderName);
        groupName = shadingGroupFor(shaderName);
    } else {
        groupName = shaderName + "SG";
    }
    currentMaterial_ = sanitizeName(shaderName);
    currentShadingGroup_ = sanitizeName(groupName);

    if (material == nullptr) {
        diag("Material pointer is Null\n");
        // Nothing was written for this Shape's material: its mesh goes to the default group.
        currentShadingGroup_ = kDefaultShadingGroup;
        return;
    }
    if (findCachedMaterial(currentMaterial_, *material, textureName)) return;

    const std::string& shader = currentMaterial_;
    const std::string& group = currentShadingGroup_;
    const VrmlSFColor& specular = material->getSpecularColor();
    const bool isLambert = nearlyZero(specular.r()) && nearlyZero(specular.g()) && nearlyZero(specular.b());
    if (!isLambert) {
        out_.put("createNode phong -n \"", shader, "\";\n");
    } else if (group == kDefaultShadingGroup) {
        out_.put("select \"", shader, "\";\n");  // the scene's own default lambert is edited
    } else {
        out_.put("createNode lambert -n \"", shader, "\";\n");
    }

    // The colour is divided by the fixed diffuse factor so that their product stays the VRML
    // diffuse colour.
    const VrmlSFColor& diffuse = material->getDiffuseColor();
    out_.put("setAttr \".c\" -type \"float3\" ", static_cast<double>(diffuse.r()) / 0.8, ' ',
             static_cast<double>(diffuse.g()) / 0.8, ' ', static_cast<double>(diffuse.b()) / 0.8, ";\n");
    out_.text("setAttr \".diffuse\" 0.8;\n");
    const VrmlSFColor& emissive = material->getEmissiveColor();
    out_.put("setAttr \".incandescence\" -type \"float3\" ", emissive.r(), ' ', emissive.g(), ' ', emissive.b(), ";\n");
    const float transparency = material->getTransparency();
    out_.put("setAttr \".transparency\" -type \"float3\" ", transparency, ' ', transparency, ' ', transparency, ";\n");
    if (!isLambert) {
        const float cosinePower = material->getShininess() * 20.0f;
        out_.put("setAttr \".cosinePower\" ", cosinePower, ";\n");
        out_.put("setAttr \".specularColor\" -type \"float3\" ", specular.r(), ' ', specular.g(), ' ', specular.b(),
                 ";\n");
    }

    if (group != kDefaultShadingGroup) {
        const int link = lightLinkIndex_++;
        out_.put("createNode shadingEngine -n \"", group, "\";\n");
        out_.text("\tsetAttr \".ihi\" 0;\n");
        out_.text("\tsetAttr \".ro\" yes;\n");
        const std::string info = names_.claimUnique("MI_" + shader);
        out_.put("createNode \"materialInfo\" -n \"", info, "\";\n");
        out_.put("connectAttr \":defaultLightSet.msg\" \"lightLinker1.lnk[", link, "].llnk\";\n");
        out_.put("connectAttr \"", group, ".msg\" \"lightLinker1.lnk[", link, "].olnk\";\n");
        out_.put("connectAttr \"", group, ".msg\" \"", info, ".sg\";\n");
        out_.put("connectAttr \"", group, ".pa\" \":renderPartition.st\" -na;\n");
        out_.put("connectAttr \"", shader, ".msg\" \":defaultShaderList1.s\" -na;\n");
        out_.put("connectAttr \":defaultLightList1.ltd\" \"", group, ".dl\";\n");
        out_.put("connectAttr -f ", shader, ".outColor ", group, ".surfaceShader;\n");
    }
    if (!textureName.empty()) out_.put("connectAttr -f ", textureName, ".outColor ", shader, ".color;\n");
    writeMaterialAnimation(*material, shader, !textureName.empty());
}

bool SceneWriter::findCachedMaterial(const std::string& name, VrmlNodeMaterial& material,
                                     const std::string& textureName)
{
    const VrmlSFColor& diffuse = material.getDiffuseColor();
    const VrmlSFColor& emissive = material.getEmissiveColor();
    const VrmlSFColor& specular = material.getSpecularColor();
    const float shininess = material.getShininess();
    const float transparency = material.getTransparency();

    const auto image = textureImages_.find(textureName);
    const std::string textureImage = image != textureImages_.end() ? image->second : std::string();

    auto sameColor = [](const float (&cached)[3], const VrmlSFColor& color) {
        return nearlyEqual(cached[0], color.r()) && nearlyEqual(cached[1], color.g()) &&
               nearlyEqual(cached[2], color.b());
    };
    // An animated material shares its shader only with itself: equal values at rest say
    // nothing about the values while it moves.
    const VrmlNode* animated = isAnimated(&material) ? &material : nullptr;
    const MaterialValueIndex::Values values{diffuse.r(),  diffuse.g(),  diffuse.b(),  emissive.r(),
                                            emissive.g(), emissive.b(), specular.r(), specular.g(),
                                            specular.b(), shininess,    transparency};
    // The first cached material, in the order they were written, that this one equals.
    const auto cached = materialIndex_.firstMatch(values, name, textureName, [&](std::uint32_t index) {
        const CachedMaterial& entry = materialCache_[index];
        const bool sameValues = sameColor(entry.diffuse, diffuse) && sameColor(entry.emissive, emissive) &&
                                sameColor(entry.specular, specular) && nearlyEqual(entry.shininess, shininess) &&
                                nearlyEqual(entry.transparency, transparency);
        if (!sameValues || entry.animated != animated) return false;
        // Under one name, textures showing the same image are the same; without a common
        // name only the same texture node is.
        const bool sameImage = entry.textureName.empty() == textureName.empty() && entry.textureImage == textureImage;
        return (entry.requestedName == name && sameImage) || entry.textureName == textureName;
    });
    if (cached) {
        const CachedMaterial& entry = materialCache_[*cached];
        currentMaterial_ = entry.shaderName;
        currentShadingGroup_ = entry.groupName;
        return true;
    }

    // A new material: its shader and group take names that no other node has. The scene's
    // default shader is edited in place the first time only.
    const bool defaultShader = currentShadingGroup_ == kDefaultShadingGroup && name == kDefaultShader;
    if (defaultShader && !defaultShaderEdited_) {
        defaultShaderEdited_ = true;
    } else {
        const std::string shader = names_.claimUnique(name);
        const std::string group = shader == name && !defaultShader ? currentShadingGroup_ : shader + "SG";
        currentMaterial_ = shader;
        currentShadingGroup_ = names_.claimUnique(group);
    }
    CachedMaterial entry{{diffuse.r(), diffuse.g(), diffuse.b()},
                         {emissive.r(), emissive.g(), emissive.b()},
                         {specular.r(), specular.g(), specular.b()},
                         shininess,
                         transparency,
                         name,
                         currentMaterial_,
                         currentShadingGroup_,
                         textureName,
                         textureImage,
                         animated};
    materialIndex_.add(values, name, textureName, static_cast<std::uint32_t>(materialCache_.size()));
    materialCache_.push_back(std::move(entry));
    return false;
}

}  // namespace vr2tarn
