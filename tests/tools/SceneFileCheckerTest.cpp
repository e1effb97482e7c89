#include <gtest/gtest.h>

#include <string>

#include "SceneFileChecker.h"

namespace {

// A scene file using every kind of command the converter writes.
const std::string kValid =
    "//Tarn ASCII 7.0 scene\n"
    "//Name: out.ta\n"
    "//Last modified: Tue Dec 15 12:00:00 2026\n"
    "\n"
    "requires tarn \"7.0\";\n"
    "currentUnit -l centimeter -a degree -t film;\n"
    "\n"
    "createNode lightLinker -n \"lightLinker1\";\n"
    "connectAttr \":defaultLightSet.msg\" \"lightLinker1.lnk[0].llnk\";\n"
    "connectAttr \":initialShadingGroup.msg\" \"lightLinker1.lnk[0].olnk\";\n"
    "connectAttr \":defaultLightSet.msg\" \"lightLinker1.lnk[1].llnk\";\n"
    "connectAttr \":initialParticleSE.msg\" \"lightLinker1.lnk[1].olnk\";\n"
    "\n"
    "createNode transform -n \"root\";\n"
    "\n"
    "createNode transform -n \"t1\" -p \"|root\";\n"
    "\tsetAttr \".t\" -type \"double3\" 0.000000 0.000000 0.000000;\n"
    "\tsetAttr \".r\" -type \"double3\" 0.000000 90.000208 0.000000;\t//$$$$\n"
    "createNode place2dTexture -n place2dTexture2;\n"
    "setAttr place2dTexture2.rotateUV 0.500000;\n"
    "createNode file -n file3;\n"
    "connectAttr -f place2dTexture2.coverage file3.coverage;\n"
    "setAttr file3.fileTextureName -type \"string\" \"a\\\\b\\\"c.gif\";\n"
    "connectAttr -f place2dTexture2.msg \":defaultRenderUtilityList1.u\" -na;\n"
    "connectAttr -f \"file3.msg\" \":defaultTextureList1.tx\" -na;\n"
    "createNode phong -n \"Mat4\";\n"
    "setAttr \".c\" -type \"float3\" 1.000000 0.500000 0.000000;\n"
    "setAttr \".diffuse\" 0.8;\n"
    "createNode shadingEngine -n \"Mat4SG\";\n"
    "\tsetAttr \".ihi\" 0;\n"
    "\tsetAttr \".ro\" yes;\n"
    "createNode \"materialInfo\" -n \"MI_Mat4\";\n"
    "connectAttr \":defaultLightSet.msg\" \"lightLinker1.lnk[2].llnk\";\n"
    "connectAttr \"Mat4SG.msg\" \"lightLinker1.lnk[2].olnk\";\n"
    "connectAttr \"Mat4SG.msg\" \"MI_Mat4.sg\";\n"
    "connectAttr -f Mat4.outColor Mat4SG.surfaceShader;\n"
    "connectAttr -f file3.outColor Mat4.color;\n"
    "createNode transform -n \"t1Shape5XX6\" -p \"|root|t1\";\n"
    "createNode mesh -n \"t1Shape5\" -p \"t1Shape5XX6\";\n"
    "\tsetAttr -s 4 \".vt[0:3]\"\n"
    "\t\t0.000000 0.000000 0.000000\n"
    "\t\t1.000000 0.000000 0.000000\n"
    "\t\t0.000000 1.000000 0.000000\n"
    "\t\t1.000000 1.000000 0.000000;\n"
    "\tsetAttr -s 2 \".clr[0:1]\"\n"
    "\t\t1.000000 0.000000 0.000000 1\n"
    "\t\t0.000000 1.000000 0.000000 1;\n"
    "\tsetAttr -s 0 \".uv[0:-1]\";\n"
    "\tsetAttr -s 5 \".ed[0:4]\" -type \"long3\"\n"
    "\t\t0\t1\t1\n"
    "\t\t1\t2\t0\n"
    "\t\t2\t0\t1\n"
    "\t\t1\t3\t1\n"
    "\t\t3\t2\t1\n"
    "\t\t;\n"
    "\tsetAttr -s 2 \".fc[0:1]\" -type \"polyFaces\"\n"
    "\t\tf\t3 0 1 2\tfc\t3 0 0 0\n"
    "\t\tf\t3 -2 3 4\tfc\t3 1 1 1\n"
    "\t\t;\n"
    "sets -e -forceElement Mat4SG |root|t1|t1Shape5XX6|t1Shape5;\n"
    "createNode transform -n \"BoxXX7\" -p \"|root\";\n"
    "createNode mesh -n \"Box\" -p \"BoxXX7\";\n"
    "createNode polyCylinder -n \"polyCylinder1\";\n"
    "\tsetAttr \".sa\" 20;\n"
    "createNode deleteComponent -n\"deleteComponent1\";\n"
    "\tsetAttr \".dc\" -type \"componentList\" 2 \"f[20]\" \"f[21]\" ;\n"
    "sets -e -forceElement initialShadingGroup Box;\n"
    "connectAttr \"deleteComponent1.og\" \"Box.i\";\n"
    "connectAttr \"polyCylinder1.out\" \"deleteComponent1.ig\";\n"
    "createNode transform -n \"LinesXX8\" -p \"|root\";\n"
    "createNode nurbsCurve -n \"Lines\" -p \"LinesXX8\";\n"
    "\tsetAttr \".cc\" -type \"nurbsCurve\"\n"
    "\t\t1 2 0 no 3\n"
    "\t\t3 0 1 2\n"
    "\t\t3\n"
    "\t\t0.000000 0.000000 0.000000\n"
    "\t\t1.000000 0.000000 0.000000\n"
    "\t\t1.000000 1.000000 0.000000\n"
    "\t\t;\n"
    "select \"lambert1\";\n"
    "setAttr \".diffuse\" 0.8;\n"
    "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string describe(const std::vector<SceneFileViolation>& violations) {
    std::string text;
    for (const auto& v : violations) text += std::to_string(v.line) + ": " + v.message + "\n";
    return text;
}

TEST(SceneFileChecker, AcceptsAWellFormedFile) {
    EXPECT_EQ(describe(checkSceneFile(kValid)), "");
}

TEST(SceneFileChecker, RejectsEachKindOfFault) {
    struct Case {
        const char* what;
        std::string from, to, expected;  // expected: a piece of the first violation's message
    } cases[] = {
        {"missing semicolon", "currentUnit -l centimeter -a degree -t film;", "currentUnit -l centimeter", "does not end in ';'"},
        {"unbalanced quote", "createNode transform -n \"root\";", "createNode transform -n \"root;", "unbalanced quote"},
        {"invalid escape", "a\\\\b\\\"c.gif", "a\\qb", "invalid escape"},
        {"unknown parent", "-p \"|root|t1\"", "-p \"|root|t9\"", "parent '|root|t9' not created"},
        {"edge to missing vertex", "\t\t3\t2\t1\n", "\t\t7\t2\t1\n", "vertex the mesh does not have"},
        {"edge block count", "\".ed[0:4]\"", "\".ed[0:5]\"", "does not match its count"},
        {"face to missing edge", "f\t3 -2 3 4", "f\t3 -2 3 9", "edge 9 that does not exist"},
        {"wrong edge sign", "f\t3 -2 3 4", "f\t3 1 3 4", "closed loop"},
        {"colour index outside block", "fc\t3 1 1 1", "fc\t3 1 2 1", "colour index 2 outside"},
        {"uv list without uv entries", "fc\t3 0 0 0", "mf\t3 0 0 0", "uv index 0 outside"},
        {"group never created", "sets -e -forceElement Mat4SG", "sets -e -forceElement Mat9SG", "shading group 'Mat9SG'"},
        {"mesh never created", "initialShadingGroup Box;", "initialShadingGroup Crate;", "mesh 'Crate' not created"},
        {"connection to unknown node", "connectAttr -f file3.outColor Mat4.color;", "connectAttr -f file8.outColor Mat4.color;",
         "node 'file8' not created"},
        {"light-link gap", "lightLinker1.lnk[2].llnk", "lightLinker1.lnk[3].llnk", "skips a slot"},
        {"text after closing", "\":lightList1.ln\" -na;\n", "\":lightList1.ln\" -na;\ncreateNode transform -n \"late\";\n",
         "after the closing line"},
        {"closing line missing", "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;\n", "", "missing closing line"},
        {"curve spans against points", "\t\t1 2 0 no 3\n", "\t\t1 3 0 no 3\n", "spans do not match"},
        {"curve knot count", "\t\t3 0 1 2\n", "\t\t4 0 1 2 3\n", "knot count"},
        {"curve knots decrease", "\t\t3 0 1 2\n", "\t\t3 0 2 1\n", "knots decrease"},
        {"curve point missing", "\t\t1.000000 1.000000 0.000000\n\t\t;", "\t\t;", "holds 2 points"},
        {"curve point malformed", "\t\t1.000000 1.000000 0.000000\n", "\t\t1.000000 1.000000\n", "malformed nurbsCurve point"},
        {"curve shape on a mesh", "createNode nurbsCurve -n \"Lines\"", "createNode mesh -n \"Lines\"", "not a nurbsCurve"},
        {"curve created twice", "createNode nurbsCurve -n \"Lines\" -p \"LinesXX8\";\n",
         "createNode nurbsCurve -n \"Lines\" -p \"LinesXX8\";\ncreateNode nurbsCurve -n \"Lines\" -p \"LinesXX8\";\n",
         "created twice"},
        {"unknown command", "select \"lambert1\";", "delete \"lambert1\";", "unknown command 'delete'"},
    };
    for (const Case& c : cases) {
        auto violations = checkSceneFile(replaced(kValid, c.from, c.to));
        ASSERT_FALSE(violations.empty()) << c.what;
        EXPECT_NE(violations.front().message.find(c.expected), std::string::npos)
            << c.what << " gave:\n" << describe(violations);
    }
}

TEST(SceneFileChecker, ReportsTheLineOfTheFault) {
    auto violations = checkSceneFile(replaced(kValid, "\t\t3\t2\t1\n", "\t\t7\t2\t1\n"));
    ASSERT_FALSE(violations.empty());
    std::size_t lineStart = 0;
    for (int i = 1; i < violations.front().line; ++i) lineStart = kValid.find('\n', lineStart) + 1;
    EXPECT_EQ(kValid.substr(lineStart, 7), "\t\t3\t2\t1");
}

}  // namespace

namespace {

TEST(SceneFileChecker, MarksReferencesTheInputLeftDangling) {
    const std::string text = replaced(kValid, "fc\t3 1 1 1", "fc\t3 1 2 1");
    auto violations = checkSceneFile(text);
    ASSERT_EQ(violations.size(), 1u) << describe(violations);
    EXPECT_TRUE(violations[0].fromInput);
    auto structural = checkSceneFile(replaced(kValid, "f\t3 -2 3 4", "f\t3 1 3 4"));
    ASSERT_FALSE(structural.empty());
    EXPECT_FALSE(structural[0].fromInput);
}

}  // namespace
