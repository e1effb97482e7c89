/*
 * Tests checkSceneFile() by feeding it scene texts held in memory and reading the violations it
 * returns. The table-driven tests share one method: take a text the checker accepts, replace one
 * piece of it, and look for a fragment of the expected message. The accepted texts build on each
 * other, with the animation and instance tests inserting their lines into kValid, while cameras
 * and lights have a shorter text of their own. An edit to kValid can therefore disturb search
 * strings in several tests. Two further tests look at the reported line number and at the flag
 * that separates faults of the input from faults of structure.
 */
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

// Changes only the first match, so a search string must be long enough, or placed early enough, to
// hit the intended spot. For example, the row "1.000000 0.000000 0.000000" stands in both the mesh
// vertices and the curve points; the mesh comes first, so the infinite and nan vertex cases alter
// the .vt block. The text is taken by value, which leaves the shared constants untouched.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    std::size_t at = text.find(from);
    // If the search string is gone from the text, this records a failure naming it and the text
    // comes back unchanged. It has to be an EXPECT, because the ASSERT macros can only be used in
    // functions returning void.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Gives one "line: message" row per violation and an empty string for none. Comparing the result
// with "" thus tests for acceptance and also prints whatever was found when the test fails.
std::string describe(const std::vector<SceneFileViolation>& violations) {
    std::string text;
    for (const auto& v : violations) text += std::to_string(v.line) + ": " + v.message + "\n";
    return text;
}

// The other tests built on kValid depend on this one: a violation in the unmodified text could
// come first in their results and hide the one they look for.
TEST(SceneFileChecker, AcceptsAWellFormedFile) {
    EXPECT_EQ(describe(checkSceneFile(kValid)), "");
}

// Each row breaks one rule in a fresh copy of kValid. The order of rows does not matter, since no
// row sees the edit of another.
TEST(SceneFileChecker, RejectsEachKindOfFault) {
    struct Case {
        const char* what;
        // Face edges are numbered from 0, and a negative entry walks an edge backwards: -2 is edge
        // 1 reversed. The second face, "-2 3 4", therefore runs 2 to 1, 1 to 3, 3 to 2 and closes.
        // With 1 in place of -2 it runs 1 to 2, and the next edge starts at 1 again, so the loop
        // is broken. Ranges include both ends: .clr[0:1] holds colours 0 and 1, making index 2 too
        // high, and .uv[0:-1] is empty, making even index 0 too high.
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
        {"sibling transform twice", "createNode transform -n \"BoxXX7\" -p \"|root\";\n",
         "createNode transform -n \"t1\" -p \"|root\";\ncreateNode transform -n \"BoxXX7\" -p \"|root\";\n",
         "'|root|t1' created twice"},
        {"shader name twice", "createNode shadingEngine -n \"Mat4SG\";", "createNode shadingEngine -n \"file3\";",
         "name 'file3' created twice"},
        {"shader named like a transform", "createNode phong -n \"Mat4\";", "createNode phong -n \"t1\";",
         "name 't1' created twice"},
        {"bare mesh name of two meshes", "createNode mesh -n \"Box\" -p \"BoxXX7\";",
         "createNode mesh -n \"Box\" -p \"BoxXX7\";\ncreateNode mesh -n \"Box\" -p \"t1Shape5XX6\";",
         "bare name 'Box' names 2 nodes"},
        {"bare name of a later node", "|root|t1|t1Shape5XX6|t1Shape5;\n",
         "|root|t1|t1Shape5XX6|t1Shape5;\ncreateNode transform -n \"t1Shape5XX6\" -p \"|root\";\n",
         "bare name 't1Shape5XX6' names 2 nodes"},
        {"name beginning with a digit", "-n \"t1\" -p \"|root\"", "-n \"0x55cb6103f1f0\" -p \"|root\"",
         "begins with a digit"},
        {"infinite vertex", "\t\t1.000000 0.000000 0.000000\n", "\t\tinf 0.000000 0.000000\n", "malformed .vt row"},
        {"nan vertex", "\t\t1.000000 0.000000 0.000000\n", "\t\t1.000000 nan 0.000000\n", "malformed .vt row"},
        {"infinite value", "-type \"double3\" 0.000000", "-type \"double3\" -inf", "unexpected value '-inf'"},
    };
    for (const Case& c : cases) {
        auto violations = checkSceneFile(replaced(kValid, c.from, c.to));
        // This has to stop the test, because front() on an empty vector is undefined. It also
        // means that the rows after a fault that went unnoticed are not run.
        ASSERT_FALSE(violations.empty()) << c.what;
        // Only the first violation counts here, so a row also fails when some other message is
        // reported ahead of the expected one. The full list is printed to show what came first.
        EXPECT_NE(violations.front().message.find(c.expected), std::string::npos)
            << c.what << " gave:\n" << describe(violations);
    }
}

TEST(SceneFileChecker, ReportsTheLineOfTheFault) {
    // The replacement swaps one digit for another, so no line moves and a line number in the
    // changed text is equally valid in kValid.
    auto violations = checkSceneFile(replaced(kValid, "\t\t3\t2\t1\n", "\t\t7\t2\t1\n"));
    ASSERT_FALSE(violations.empty());
    std::size_t lineStart = 0;
    for (int i = 1; i < violations.front().line; ++i) lineStart = kValid.find('\n', lineStart) + 1;
    // Seven characters cover the row's two leading tabs, three digits and the two tabs between
    // them. The comparison uses the original digit 3 because the search runs in kValid, not in the
    // edited text.
    EXPECT_EQ(kValid.substr(lineStart, 7), "\t\t3\t2\t1");
}

}  // namespace

namespace {

// A colour index beyond the colour block can be carried over from the input, so it is flagged
// fromInput. A face that does not close, or an edge to a vertex that is not there, must not carry
// that flag.
TEST(SceneFileChecker, MarksReferencesTheInputLeftDangling) {
    // The .clr block holds indices 0 and 1, so the 2 put into the second face points past its end.
    const std::string text = replaced(kValid, "fc\t3 1 1 1", "fc\t3 1 2 1");
    auto violations = checkSceneFile(text);
    // Exactly one violation is required, which shows that a single dangling index sets off no
    // follow-up messages. It also guards the element access below.
    ASSERT_EQ(violations.size(), 1u) << describe(violations);
    EXPECT_TRUE(violations[0].fromInput);
    for (const std::string& fault : {replaced(kValid, "f\t3 -2 3 4", "f\t3 1 3 4"),
                                     replaced(kValid, "\t\t3\t2\t1\n", "\t\t7\t2\t1\n")}) {
        auto structural = checkSceneFile(fault);
        ASSERT_FALSE(structural.empty());
        // Only the first violation is examined, and its message is printed so that a failure shows
        // which of the two edits was misjudged.
        EXPECT_FALSE(structural[0].fromInput) << structural[0].message;
    }
}

}  // namespace

namespace {

// Cameras and lights as the converter writes them, between the root and the closing line.
const std::string kValidPlaced =
    "createNode lightLinker -n \"lightLinker1\";\n"
    "createNode transform -n \"root\";\n"
    "createNode transform -n \"View\" -p \"|root\";\n"
    "\tsetAttr \".t\" -type \"double3\" 0.000000 0.000000 10.000000;\n"
    "createNode camera -n \"ViewShape\" -p \"|root|View\";\n"
    "\tsetAttr \".fl\" 28.970569;\n"
    "createNode transform -n \"Lamp\" -p \"|root\";\n"
    "\tsetAttr \".v\" no;\n"
    "createNode spotLight -n \"LampShape\" -p \"|root|Lamp\";\n"
    "\tsetAttr \".cl\" -type \"float3\" 1.000000 0.500000 1.000000;\n"
    "\tsetAttr \".in\" 1.000000;\n"
    "\tsetAttr \".de\" 2;\n"
    "\tsetAttr \".ca\" 40.000000;\n"
    "\tsetAttr \".pa\" 5.000000;\n"
    "connectAttr \"|root|Lamp|LampShape.ltd\" \":lightList1.l\" -na;\n"
    "connectAttr \"|root|Lamp.iog\" \":defaultLightSet.dsm\" -na;\n"
    "createNode transform -n \"Sun\" -p \"|root\";\n"
    "createNode directionalLight -n \"SunShape\" -p \"|root|Sun\";\n"
    "connectAttr \"SunShape.ltd\" \":lightList1.l\" -na;\n"
    "connectAttr \"Sun.iog\" \":defaultLightSet.dsm\" -na;\n"
    "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;\n";

// kValidPlaced has no header, requires or unit lines, and the first expectation shows that the
// checker accepts a text without them. It names nodes both by full path and by bare name, so both
// ways of writing a connection are covered.
TEST(SceneFileChecker, CamerasAndLightsStandUnderTransformsInTheirOwnFormsAndShine) {
    EXPECT_EQ(describe(checkSceneFile(kValidPlaced)), "");
    struct Case {
        const char* what;
        // An empty replacement deletes the line, which is how a light is left off the light list
        // or out of the light set. In the row for a light listed twice, the second connection uses
        // the full path |root|Sun|SunShape where the first has the bare SunShape, so the checker
        // must see both as one node. For decay, 2 is still accepted and 3 is the first value out
        // of range.
        std::string from, to, expected;
    } cases[] = {
        {"camera at the top", "camera -n \"ViewShape\" -p \"|root|View\"", "camera -n \"ViewShape\"", "not under a transform"},
        {"light under a light", "-n \"SunShape\" -p \"|root|Sun\"", "-n \"SunShape\" -p \"|root|Lamp|LampShape\"",
         "not under a transform"},
        {"colour without its type", "\".cl\" -type \"float3\" 1.000000", "\".cl\" 1.000000", "needs -type"},
        {"colour of two values", "0.500000 1.000000;", "0.500000;", "takes 3 value"},
        {"decay beyond quadratic", "\".de\" 2;", "\".de\" 3;", "out of range"},
        {"cone on a camera", "\".fl\" 28.970569;", "\".ca\" 28.970569;", "is not one of a camera"},
        {"visibility as a number", "\".v\" no;", "\".v\" 2;", ".v takes yes or no"},
        {"light off the light list", "connectAttr \"|root|Lamp|LampShape.ltd\" \":lightList1.l\" -na;\n", "",
         "is not on the light list"},
        {"light outside the light set", "connectAttr \"Sun.iog\" \":defaultLightSet.dsm\" -na;\n", "",
         "not in the default light set"},
        {"camera on the light list", "connectAttr \"SunShape.ltd\"", "connectAttr \"ViewShape.ltd\"", "is not a light's ltd"},
        {"shape in the light set", "connectAttr \"Sun.iog\"", "connectAttr \"SunShape.iog\"", "not the iog of a light's transform"},
        {"light listed twice", "connectAttr \"SunShape.ltd\" \":lightList1.l\" -na;\n",
         "connectAttr \"SunShape.ltd\" \":lightList1.l\" -na;\nconnectAttr \"|root|Sun|SunShape.ltd\" \":lightList1.l\" -na;\n",
         "on the light list twice"},
        {"unknown path", "\"|root|Lamp.iog\"", "\"|root|Lamp2.iog\"", "node path '|root|Lamp2' not created"},
    };
    for (const Case& c : cases) {
        auto violations = checkSceneFile(replaced(kValidPlaced, c.from, c.to));
        ASSERT_FALSE(violations.empty()) << c.what;
        // The expected text may be in any violation, because one edit can break two rules. Putting
        // ViewShape in place of SunShape, for instance, connects a camera to the light list and at
        // the same time leaves the sun off it.
        EXPECT_NE(describe(violations).find(c.expected), std::string::npos) << c.what << " gave:\n" << describe(violations);
    }
}

}  // namespace

namespace {

// kValid with an animated transform and shader added before the closing line.
std::string withCurves() {
    // The closing line is matched and then written back at the end, since commands after it are a
    // fault in themselves. The two curves differ on purpose: one sets .pre and .pst and gives a
    // key per row, the other omits both and puts its keys on the setAttr line, where "0 0.5  12 1"
    // is two pairs of time and value.
    return replaced(kValid, "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;\n",
                    "createNode animCurveTL -n \"t1_translateX\";\n"
                    "\tsetAttr \".pre\" 0;\n"
                    "\tsetAttr \".pst\" 3;\n"
                    "\tsetAttr -s 3 \".ktv[0:2]\"\n"
                    "\t\t0.000000 1.000000\n"
                    "\t\t1.000000 1.500000\n"
                    "\t\t2.500000 2.000000;\n"
                    "connectAttr \"t1_translateX.o\" \"|root|t1.tx\";\n"
                    "createNode animCurveTU -n \"Mat4_colorR\";\n"
                    "\tsetAttr -s 2 \".ktv[0:1]\"  0 0.5  12 1;\n"
                    "connectAttr \"Mat4_colorR.o\" \"Mat4.colorR\";\n"
                    "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;\n");
}

TEST(SceneFileChecker, ChecksAnimationCurves) {
    // The unedited text must pass first, which shows that both key layouts and the missing
    // infinity settings are accepted.
    EXPECT_EQ(describe(checkSceneFile(withCurves())), "");
    struct Case {
        const char* what;
        // Keys are pairs of time and value. Changing 2.5 to 0.5 gives the times 0, 1, 0.5, which
        // no longer rise. Dropping the last value leaves five numbers where the header promises 3
        // keys, or six numbers. In the row for a plug driven twice, the shader's curve is pointed
        // at |root|t1.tx, which the first curve already drives.
        std::string from, to, expected;
    } cases[] = {
        {"times not increasing", "\t\t2.500000 2.000000;", "\t\t0.500000 2.000000;", "key times do not increase"},
        {"key count", "\t\t2.500000 2.000000;", "\t\t2.500000;", "header says 3 keys"},
        {"infinity mode", "\".pst\" 3;", "\".pst\" 2;", "infinity mode"},
        {"wrong kind of attribute", "\"|root|t1.tx\"", "\"|root|t1.rx\"", "cannot drive"},
        {"shader plug on a transform", "\"Mat4.colorR\"", "\"|root|t1.colorR\"", "cannot drive"},
        {"unknown path", "\"|root|t1.tx\"", "\"|root|t9.tx\"", "'|root|t9' not created"},
        {"driven twice", "\"Mat4.colorR\"", "\"|root|t1.tx\"", "driven twice"},
        {"curve driving nothing", "connectAttr \"Mat4_colorR.o\" \"Mat4.colorR\";\n", "", "drives nothing"},
    };
    for (const Case& c : cases) {
        auto violations = checkSceneFile(replaced(withCurves(), c.from, c.to));
        ASSERT_FALSE(violations.empty()) << c.what;
        bool found = false;
        // Scans all violations, so the expected message need not come first; an edit that
        // redirects a curve may bring up other messages too.
        for (const auto& v : violations) found = found || v.message.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << c.what << " gave:\n" << describe(violations);
    }
}

}  // namespace

// A node placed again with `parent -add`: its new places resolve through the instance, the
// name must be free under the new parent, a node never goes under itself, and every member
// of a `sets` line is a mesh place that exists.
TEST(SceneFileChecker, ChecksInstances) {
    // Order matters in this block. Each parent line follows the creation of its new parent, and
    // the sets line follows both parent lines because it names meshes at the places they add. t3
    // is then created below |root|t2|t1, a path that exists only through the instance. The block
    // ends with the select line because it replaces that line in kValid.
    const std::string instance =
        "createNode transform -n \"t2\" -p \"|root\";\n"
        "parent -s -nc -r -add \"|root|t1\" \"|root|t2\";\n"
        "createNode transform -n \"t4\" -p \"|root\";\n"
        "parent -s -nc -r -add \"|root|t1\" \"|root|t4\";\n"
        "sets -e -forceElement Mat4SG |root|t2|t1|t1Shape5XX6|t1Shape5 |root|t4|t1|t1Shape5XX6|t1Shape5;\n"
        "createNode transform -n \"t3\" -p \"|root|t2|t1\";\n"
        "select \"lambert1\";";
    // This text, not kValid, is the base for the rows below, so it must be accepted before any
    // edit to it can prove something.
    const std::string valid = replaced(kValid, "select \"lambert1\";", instance);
    EXPECT_EQ(describe(checkSceneFile(valid)), "");
    struct Case {
        const char* what;
        // An instance is the same node at a second place, and several rows rest on that.
        // |root|t2|t1 already has the child t1Shape5XX6, because |root|t1 has it, so creating it
        // there is a duplicate. Placing t2 below |root|t2|t1 would put t2 inside itself. In the
        // member rows, the trailing space or semicolon in the search string is kept in the
        // replacement, so the sets line stays well formed and only the path is wrong.
        std::string from, to, expected;
    } cases[] = {
        {"name taken under the new parent", "\"|root|t1\" \"|root|t2\"", "\"|root|t1\" \"|root\"", "'t1' is taken under '|root'"},
        {"placed under itself", "\"|root|t1\" \"|root|t2\"", "\"|root|t1\" \"|root|t1|t1Shape5XX6\"", "under itself"},
        {"placed under its own instance", "createNode transform -n \"t3\" -p \"|root|t2|t1\";",
         "parent -s -nc -r -add \"|root|t2\" \"|root|t2|t1\";", "under itself"},
        {"unknown node", "\"|root|t1\" \"|root|t2\"", "\"|root|t9\" \"|root|t2\"", "'|root|t9' not created"},
        {"new parent not a transform", "\"|root|t1\" \"|root|t2\"", "\"|root|t1\" \"Mat4SG\"", "transform 'Mat4SG'"},
        {"wrong form", "parent -s -nc -r -add", "parent -add", "parent must read"},
        {"member at a place that does not exist", "|root|t2|t1|t1Shape5XX6|t1Shape5 ", "|root|t2|t1Shape5XX6|t1Shape5 ",
         "not created before"},
        {"later member at a place that does not exist", "|root|t4|t1|t1Shape5XX6|t1Shape5;",
         "|root|t4|t1Shape5XX6|t1Shape5;", "not created before"},
        {"no member", "|root|t2|t1|t1Shape5XX6|t1Shape5 |root|t4|t1|t1Shape5XX6|t1Shape5;", ";", "sets must read"},
        {"child created twice through an instance", "createNode transform -n \"t3\" -p \"|root|t2|t1\";",
         "createNode transform -n \"t1Shape5XX6\" -p \"|root|t2|t1\";", "created twice"},
    };
    for (const Case& c : cases) {
        auto violations = checkSceneFile(replaced(valid, c.from, c.to));
        ASSERT_FALSE(violations.empty()) << c.what;
        // As in the first table, the expected text must be in the first violation, so these edits
        // may not raise a different message earlier.
        EXPECT_NE(violations.front().message.find(c.expected), std::string::npos)
            << c.what << " gave:\n" << describe(violations);
    }
}
