// The polygons of a Text node, checked by meaning against what FreeType itself says about
// the font: area, cap height, advances; the layout rules of FontStyle; UTF-8; the budget.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "orrery/geometry/FontCatalog.h"
#include "orrery/geometry/FontFace.h"
#include "orrery/geometry/FontFinder.h"
#include "orrery/geometry/TextLayout.h"
#include "orrery/field/Fields.h"
#include "orrery/nodes/VrmlNodeFontStyle.h"

namespace {

using orrery::FontCatalog;
using orrery::FontFace;
using orrery::PolygonMesh;
using orrery::TextJustify;
using orrery::TextPolygons;
using orrery::TextStyle;

// Large enough that no string laid out with it is cut; the budget test passes its own small
// figures instead.
constexpr std::size_t kNoBudget = 1'000'000;

// FreeType's own figures for the default serif font, read without the code under test.
class ReferenceFont {
public:
    // Opens the first face in the file. A file that cannot be opened leaves face_ null, which ok()
    // reports; the other methods read through face_, so a caller must check ok() before using
    // them.
    explicit ReferenceFont(const std::string& path)
    {
        FT_Init_FreeType(&library_);
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) face_ = nullptr;
    }
    // The face goes first: FT_Done_FreeType also discards the faces still open in the library, so
    // in the other order FT_Done_Face would be given a dead handle.
    ~ReferenceFont()
    {
        if (face_ != nullptr) FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    bool ok() const { return face_ != nullptr; }
    // The em square in font units. It is returned as a double so that the integer font figures
    // divided by it below do not lose their fractions.
    double em() const { return face_->units_per_EM; }

    // The letter's filled area in em², from FreeType's anti-aliased rasteriser at a large size.
    double rasterArea(char32_t letter)
    {
        // One em is 2048 pixels high and, as the width is passed as 0, equally wide. Dividing the
        // summed coverage by 2048² therefore gives em²: a solid bar of 1024 by 512 pixels sums to
        // 524288, which is 0.125 em².
        constexpr int kPixels = 2048;
        FT_Set_Pixel_Sizes(face_, 0, kPixels);
        // Without hinting the outline keeps its true shape, not one fitted to the pixel grid. A
        // letter that fails to load yields -1, which no real area can match.
        if (FT_Load_Char(face_, letter, FT_LOAD_RENDER | FT_LOAD_NO_HINTING) != 0) return -1;
        const FT_Bitmap& bitmap = face_->glyph->bitmap;
        double coverage = 0;
        // Each byte is the grey level of one pixel, 255 being fully covered, so edge pixels count
        // by the fraction the outline fills. Rows lie pitch bytes apart, which may be more than
        // the width.
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
                coverage += bitmap.buffer[row * bitmap.pitch + column] / 255.0;
        return coverage / (double(kPixels) * kPixels);
    }
    // Both figures are signed distances from the baseline, so the descender is normally negative.
    double ascender() const { return face_->ascender / em(); }
    double descender() const { return face_->descender / em(); }
    // The font's cap height: its OS/2 figure, or where the font has none, the top of its H.
    double capHeight()
    {
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        // Version 2 of the OS/2 table brought in sCapHeight; with an older table, or a figure of
        // zero, the H is measured instead.
        if (os2 != nullptr && os2->version >= 2 && os2->sCapHeight > 0) return os2->sCapHeight / em();
        // FT_LOAD_NO_SCALE gives metrics in font units, whatever pixel size rasterArea() has set
        // on the same face.
        FT_Load_Char(face_, 'H', FT_LOAD_NO_SCALE);
        return face_->glyph->metrics.horiBearingY / em();
    }
    // Sums the letters' own advances in em, without kerning. Each byte is taken as one character
    // code, so the text must be ASCII. With 2048 units to the em, advances of 1600 and 800 units
    // give 2400 / 2048 = 1.171875.
    double advance(const std::string& text)
    {
        double total = 0;
        for (unsigned char c : text) {
            FT_Load_Char(face_, c, FT_LOAD_NO_SCALE);
            total += face_->glyph->advance.x;
        }
        return total / em();
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

struct Box {
    // The limits start inside out so that the first point sets all four. The box of an empty mesh
    // stays that way, with an infinite negative width and height.
    double minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
};

Box boxOf(const PolygonMesh& mesh)
{
    Box box;
    // Points are stored as x, y, z triples; z plays no part in the box.
    for (std::size_t i = 0; i < mesh.points.size(); i += 3) {
        box.minX = std::min<double>(box.minX, mesh.points[i]), box.maxX = std::max<double>(box.maxX, mesh.points[i]);
        box.minY = std::min<double>(box.minY, mesh.points[i + 1]), box.maxY = std::max<double>(box.maxY, mesh.points[i + 1]);
    }
    return box;
}

// Calls visit(a, b, c) with the corners of each triangle as x, y pairs.
template <typename Visit>
void forEachTriangle(const PolygonMesh& mesh, Visit&& visit)
{
    // An index names a point, not a float: index 2 reads points[6] and points[7].
    const auto point = [&](int32_t i) { return std::pair<double, double>(mesh.points[3 * i], mesh.points[3 * i + 1]); };
    for (std::size_t k = 0; k + 3 < mesh.coordIndex.size() + 1; k += 4) {
        // A face must be three corners closed by -1. The assertion can only return from a void
        // function, which is why results travel through visit; when it fails, only this helper
        // ends and the caller goes on with the triangles seen so far.
        ASSERT_EQ(mesh.coordIndex[k + 3], -1);
        visit(point(mesh.coordIndex[k]), point(mesh.coordIndex[k + 1]), point(mesh.coordIndex[k + 2]));
    }
}

// The cross product of ab and ac, positive when a, b, c run counter-clockwise. For (0,0), (1,0),
// (0,1) it is 1, twice the area of 0.5.
double twiceSignedArea(std::pair<double, double> a, std::pair<double, double> b, std::pair<double, double> c)
{
    return (b.first - a.first) * (c.second - a.second) - (b.second - a.second) * (c.first - a.first);
}

// The sum keeps its signs: a clockwise triangle takes area away, and overlapping triangles are
// counted twice, so either mistake moves the total away from the reference.
double areaOf(const PolygonMesh& mesh)
{
    double total = 0;
    forEachTriangle(mesh, [&](auto a, auto b, auto c) { total += twiceSignedArea(a, b, c) / 2; });
    return total;
}

// A point is covered when it lies on the left of all three edges of some triangle, or on an edge.
// The test relies on counter-clockwise triangles; the interior of a clockwise one would not count.
bool covers(const PolygonMesh& mesh, double x, double y)
{
    bool inside = false;
    forEachTriangle(mesh, [&](auto a, auto b, auto c) {
        const std::pair<double, double> p{x, y};
        if (twiceSignedArea(a, b, p) >= 0 && twiceSignedArea(b, c, p) >= 0 && twiceSignedArea(c, a, p) >= 0) inside = true;
    });
    return inside;
}

class TextLayoutTest : public ::testing::Test {
protected:
    // Runs once for the whole suite. It asks for the same family and style as SetUp() asks of the
    // catalog, because the comparisons only make sense if the reference and the face under test
    // are the same font.
    static void SetUpTestSuite()
    {
        orrery::FontFinder finder;
        std::vector<std::string> serif{"SERIF"};
        if (auto file = finder.find(serif, "PLAIN")) path_ = file->path;
    }
    void SetUp() override
    {
        font_ = fonts_.face({"SERIF"}, "PLAIN");
        // A skip in SetUp() also keeps the test body from running, so the tests may use font_ and
        // reference_ without checking them.
        if (font_ == nullptr || path_.empty()) GTEST_SKIP() << "no serif font on this machine";
        reference_.emplace(path_);
        ASSERT_TRUE(reference_->ok());
    }

    // With the defaults a line keeps its natural length: no length is asked for, no extent limits
    // it and no budget cuts it.
    TextPolygons layOut(std::vector<std::string> strings, const TextStyle& style = {}, std::vector<float> lengths = {},
                        float maxExtent = 0, std::size_t budget = kNoBudget)
    {
        return orrery::layOutText(strings, style, lengths, maxExtent, *font_, budget);
    }

    // Shared by all the tests of the suite, while the members below are made afresh for each test.
    static std::string path_;
    FontCatalog fonts_;
    FontFace* font_ = nullptr;
    // Built in place by emplace(). A copy of a ReferenceFont would hold the same raw FreeType
    // handles and release them a second time.
    std::optional<ReferenceFont> reference_;
};

std::string TextLayoutTest::path_;

TEST_F(TextLayoutTest, LettersCoverTheAreaFreeTypeFillsAndKeepTheirCounters)
{
    struct Case {
        const char* text;
        std::vector<std::pair<double, double>> counters;  // points inside a counter, in em
    } cases[] = {
        {"HI", {}},
        {"O", {}},
        {"B", {}},
        {"8", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TextPolygons text = layOut({c.text});
        double expected = 0;
        // Letters on a line do not overlap, so their areas add up. One byte is read as one letter,
        // which holds for these ASCII cases.
        for (const char* p = c.text; *p != '\0'; ++p) expected += reference_->rasterArea(static_cast<unsigned char>(*p));
        // A counter filled in by mistake would push the area well above the reference; two percent
        // leaves room for the difference between pixel coverage and flat triangles.
        EXPECT_NEAR(areaOf(text.mesh), expected, 0.02 * expected);
        // Counter-clockwise from +z; the tessellator may leave a sliver of no area where
        // three points of an outline lie on one line (it keeps the mesh closed there).
        forEachTriangle(text.mesh, [](auto a, auto b, auto d) { EXPECT_GE(twiceSignedArea(a, b, d), 0.0); });
    }
    // A counter's middle is open: the middle of the O's box, and the middles of the upper
    // and lower halves of the 8 and the B (between their stems and bowls).
    const Box o = boxOf(layOut({"O"}).mesh);
    EXPECT_FALSE(covers(layOut({"O"}).mesh, (o.minX + o.maxX) / 2, (o.minY + o.maxY) / 2));
    const Box eight = boxOf(layOut({"8"}).mesh);
    for (double fraction : {0.25, 0.75})
        EXPECT_FALSE(covers(layOut({"8"}).mesh, (eight.minX + eight.maxX) / 2, eight.minY + fraction * eight.height()));
    const PolygonMesh b = layOut({"B"}).mesh;
    const Box bBox = boxOf(b);
    for (double fraction : {0.27, 0.75}) { EXPECT_FALSE(covers(b, bBox.minX + 0.5 * bBox.width(), bBox.minY + fraction * bBox.height())); }
}

// H suits this test because its feet and top are flat: a round letter usually reaches a little
// past the baseline and the cap height.
TEST_F(TextLayoutTest, CapitalHeightIsCapHeightTimesSizeOnTheBaseline)
{
    for (double size : {1.0, 2.5}) {
        TextStyle style;
        style.size = size;
        const Box h = boxOf(layOut({"H"}, style).mesh);
        EXPECT_NEAR(h.minY, 0.0, 1e-5);
        // The tolerance grows with the size, as does any rounding in the font figures.
        EXPECT_NEAR(h.maxY, reference_->capHeight() * size, 1e-4 * size);
    }
}

TEST_F(TextLayoutTest, MajorJustificationMovesTheLineByItsAdvance)
{
    // The line moves by its advance, which includes the space beside the letters, and not by the
    // width of the visible box.
    const double advance = reference_->advance("HI");
    const Box begin = boxOf(layOut({"HI"}).mesh);
    struct Case {
        TextJustify major;
        bool leftToRight;
        // With an advance of 1.2, MIDDLE moves the line by -0.6 and END by -1.2. Right to left,
        // BEGIN puts the line's start at x = 0 and runs leftwards, hence -1.2, while END brings it
        // back to where left to right text begins.
        double shift;  // from BEGIN, left to right
    } cases[] = {
        {TextJustify::First, true, 0},
        {TextJustify::Middle, true, -advance / 2},
        {TextJustify::End, true, -advance},
        {TextJustify::Begin, false, -advance},
        {TextJustify::End, false, 0},
    };
    for (const Case& c : cases) {
        TextStyle style;
        style.major = c.major;
        style.leftToRight = c.leftToRight;
        // Right to left places later letters further left, so the reversed string shows the same
        // picture as "HI" and can be compared with the same box. Checking both edges shows that
        // the line moved without being stretched.
        const Box box = boxOf(layOut({c.leftToRight ? "HI" : "IH"}, style).mesh);
        EXPECT_NEAR(box.minX, begin.minX + c.shift, 1e-5) << int(c.major) << c.leftToRight;
        EXPECT_NEAR(box.maxX, begin.maxX + c.shift, 1e-5) << int(c.major) << c.leftToRight;
    }
}

TEST_F(TextLayoutTest, LinesFollowAtSizeTimesSpacing)
{
    TextStyle style;
    style.size = 1.5;
    style.spacing = 2;
    const TextPolygons two = layOut({"H", "H"}, style);
    const Box box = boxOf(two.mesh);
    EXPECT_NEAR(box.maxY, reference_->capHeight() * 1.5, 1e-4);
    EXPECT_NEAR(box.minY, -2 * 1.5, 1e-5);  // the second baseline, 2 × size below the first
    style.topToBottom = false;
    EXPECT_NEAR(boxOf(layOut({"H", "H"}, style).mesh).maxY, 3 + reference_->capHeight() * 1.5, 1e-4);
    // MIDDLE centres the block of lines (first ascender to last descender) about y = 0;
    // END puts its bottom (the last line's descender) at y = 0.
    const double top = reference_->ascender() * 1.5, bottom = -3 + reference_->descender() * 1.5;
    style.topToBottom = true;
    style.minor = TextJustify::Middle;
    // The lowest point is the second line's baseline at -3, moved by the centring. With an
    // ascender of 0.9 and a descender of -0.2 em, top is 1.35 and bottom -3.3; their middle,
    // -0.975, goes to 0 and the baseline to -2.025.
    EXPECT_NEAR(boxOf(layOut({"H", "H"}, style).mesh).minY, -3 - (top + bottom) / 2, 1e-5);
    style.minor = TextJustify::End;
    // With the same figures the bottom at -3.3 rises to 0, which leaves the second baseline at
    // 0.3.
    EXPECT_NEAR(boxOf(layOut({"H", "H"}, style).mesh).minY, -3 - bottom, 1e-5);
}

TEST_F(TextLayoutTest, LengthAndMaxExtentScaleTheLine)
{
    const double advance = reference_->advance("HI");
    const Box natural = boxOf(layOut({"HI"}).mesh);
    const Box stretched = boxOf(layOut({"HI"}, {}, {3.0f}).mesh);
    // The length applies to the advance, so the box grows by the same factor without being 3 wide
    // itself: an advance of 1.2 stretched to 3 multiplies the width by 2.5.
    EXPECT_NEAR(stretched.width(), natural.width() * 3 / advance, 1e-4);
    EXPECT_NEAR(stretched.height(), natural.height(), 1e-6);  // only along the line
    // The limit has the last word: the line asked to be 3 long ends up 0.5 long.
    const Box limited = boxOf(layOut({"HI"}, {}, {3.0f}, 0.5f).mesh);
    EXPECT_NEAR(limited.width(), natural.width() * 0.5 / advance, 1e-4);
    // The limit only shrinks. A line already shorter than 100 keeps its natural width and is not
    // stretched to fill it.
    const Box shortEnough = boxOf(layOut({"HI"}, {}, {}, 100.0f).mesh);
    EXPECT_NEAR(shortEnough.width(), natural.width(), 1e-6);
}

TEST_F(TextLayoutTest, VerticalTextRunsDown)
{
    TextStyle style;
    style.horizontal = false;
    const Box one = boxOf(layOut({"H"}, style).mesh);
    const Box two = boxOf(layOut({"HH"}, style).mesh);
    EXPECT_LE(one.maxY, 0.0);  // the column hangs below y = 0
    // The first letter stays where it was when a second one follows; the column grows at its lower
    // end only.
    EXPECT_NEAR(two.maxY, one.maxY, 1e-6);
    EXPECT_LT(two.minY, one.minY - 0.9);
    EXPECT_NEAR(two.width(), one.width(), 1e-6);
    // A second column stands size × spacing to the right.
    const Box columns = boxOf(layOut({"H", "H"}, style).mesh);
    // Size and spacing are both 1 by default, so the column step is 1.
    EXPECT_NEAR(columns.maxX - one.maxX, 1.0, 1e-5);
}

TEST_F(TextLayoutTest, TextureCoordinatesSpanTheTextWithinZeroToOne)
{
    const PolygonMesh mesh = layOut({"Hello", "World"}).mesh;
    ASSERT_EQ(mesh.texCoords.size(), mesh.points.size() / 3 * 2);
    // Texture coordinates are numbered like the points, two floats for each three, so one index
    // list serves both.
    ASSERT_EQ(mesh.texCoordIndex, mesh.coordIndex);
    float low = 1, high = 0;
    for (float value : mesh.texCoords) {
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 1.0f);
        low = std::min(low, value), high = std::max(high, value);
    }
    // The ends must be reached exactly, so the mapping may not fall short of the texture's edges.
    // Both coordinates are pooled here, so the 0 and the 1 need not come from the same axis.
    EXPECT_EQ(low, 0.0f);
    EXPECT_EQ(high, 1.0f);
}

TEST_F(TextLayoutTest, Utf8LettersAndBrokenBytes)
{
    struct Case {
        // The literal with \xFF is split before the B because a hex escape takes in every hex
        // digit that follows it.
        const char* text;
        // One letter for each decoded character and one for each byte that cannot be decoded: five
        // bytes of "été" give 3, while the two bytes of a cut-off euro sign give 2.
        std::size_t letters;
    } cases[] = {
        {"\xC3\xA9t\xC3\xA9", 3},    // é t é
        {"\xE2\x82\xAC", 1},         // the euro sign
        {"\xF0\x9F\x98\x80", 1},     // outside the basic plane
        {"A\xFF" "B", 3},            // a byte that starts nothing
        {"\xC0\xAF", 2},             // an overlong form: two broken bytes
        {"\xE2\x82", 2},             // cut short
        {"", 0},
    };
    for (const Case& c : cases) { EXPECT_EQ(layOut({c.text}).letters, c.letters) << c.text; }
    // é is drawn: more area than the bare e.
    EXPECT_GT(areaOf(layOut({"\xC3\xA9"}).mesh), areaOf(layOut({"e"}).mesh));
}

TEST_F(TextLayoutTest, TheLetterBudgetCutsTheText)
{
    // Each line costs one from the budget, as does each letter: 1 + 5 for HELLO and 1 + 1 for the
    // next line and its W use up the 8.
    const TextPolygons cut = layOut({"HELLO", "WORLD"}, {}, {}, 0, 8);
    EXPECT_TRUE(cut.letterBudgetReached);
    EXPECT_EQ(cut.letters, 6u);  // the first line and its five letters, the second line and one
    // Two lines and ten letters need exactly 12, and a budget that is just used up does not count
    // as reached.
    const TextPolygons whole = layOut({"HELLO", "WORLD"}, {}, {}, 0, 12);
    EXPECT_FALSE(whole.letterBudgetReached);
    EXPECT_EQ(whole.letters, 10u);
}

TEST_F(TextLayoutTest, StylesAndFamiliesFindDifferentFonts)
{
    FontFace* serif = fonts_.face({"SERIF"}, "PLAIN");
    // Pointers are compared because the catalog answers the same request with the same face. An
    // unknown family gives way to the next in the list, and to the serif font when none is left.
    EXPECT_EQ(fonts_.face({"NoSuchFamilyAnywhere", "SERIF"}, "PLAIN"), serif);
    EXPECT_EQ(fonts_.face({"NoSuchFamilyAnywhere"}, "PLAIN"), serif);
    EXPECT_NE(fonts_.face({"SANS"}, "PLAIN"), serif);
    EXPECT_NE(fonts_.face({"SERIF"}, "BOLD"), serif);
    EXPECT_NE(fonts_.face({"SERIF"}, "ITALIC"), fonts_.face({"SERIF"}, "BOLDITALIC"));
    // Letters of the typewriter family all advance alike.
    FontFace* mono = fonts_.face({"TYPEWRITER"}, "PLAIN");
    ASSERT_NE(mono, nullptr);
    EXPECT_EQ(mono->glyph(U'i').advance, mono->glyph(U'W').advance);
}

// A system with only the upright regular face of a family (as with the core DejaVu package)
// answers ITALIC and BOLD with that face and a slant matrix or emboldening: the letters must
// then lean and thicken, not come out upright and regular.
TEST(FontStandIns, ItalicAndBoldFromTheRegularFaceLeanAndThicken)
{
    std::string regular;
    {
        orrery::FontFinder finder;
        const std::vector<std::string> serif{"SERIF"};
        // The real font has to be found before FONTCONFIG_FILE points elsewhere.
        if (auto file = finder.find(serif, "PLAIN")) regular = file->path;
    }
    if (regular.empty()) GTEST_SKIP() << "no serif font on this machine";

    // A configuration that knows that one file and asks for the stand-ins as the system's
    // synthetic-style rules do.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vr2tarn_font_standins";
    // Clears what an interrupted run may have left: copy_file refuses to overwrite, and a second
    // font in the folder could answer the requests in place of the regular face.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "fonts");
    std::filesystem::copy_file(regular, folder / "fonts" / std::filesystem::path(regular).filename());
    const std::filesystem::path config = folder / "fonts.conf";
    // The first rule slants an upright font when the request was for another slant; the second
    // emboldens a font of medium weight or less when bold was wanted. The stream is a temporary,
    // so the file is flushed and closed at the end of this statement, before anything reads it.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << (folder / "fonts").string()
                          << "</dir>\n<cachedir>" << (folder / "cache").string() << "</cachedir>\n"
                          << "<match target=\"font\"><test name=\"slant\" compare=\"eq\"><const>roman</const></test>"
                             "<test target=\"pattern\" name=\"slant\" compare=\"not_eq\"><const>roman</const></test>"
                             "<edit name=\"matrix\" mode=\"assign\"><matrix><double>1</double><double>0.2</double>"
                             "<double>0</double><double>1</double></matrix></edit></match>\n"
                             "<match target=\"font\"><test name=\"weight\" compare=\"less_eq\"><const>medium</const></test>"
                             "<test target=\"pattern\" name=\"weight\" compare=\"more_eq\"><const>bold</const></test>"
                             "<edit name=\"embolden\" mode=\"assign\"><bool>true</bool></edit></match>\n</fontconfig>\n";
    const char* before = std::getenv("FONTCONFIG_FILE");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = before != nullptr ? before : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);
    FontCatalog fonts;
    FontFace* plain = fonts.face({"SERIF"}, "PLAIN");
    FontFace* italic = fonts.face({"SERIF"}, "ITALIC");
    FontFace* bold = fonts.face({"SERIF"}, "BOLD");
    FontFace* boldItalic = fonts.face({"SERIF"}, "BOLDITALIC");
    // All four faces have been requested by now. The environment is put back before the
    // assertions, since a failing one returns at once and would leave later tests with the
    // one-font configuration.
    if (before != nullptr) setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else unsetenv("FONTCONFIG_FILE");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(italic, nullptr);
    ASSERT_NE(bold, nullptr);
    ASSERT_NE(boldItalic, nullptr);

    const auto layOut = [](FontFace* font) {
        const std::vector<std::string> strings{"I"};
        return orrery::layOutText(strings, {}, {}, 0, *font, kNoBudget).mesh;
    };
    const PolygonMesh upright = layOut(plain);
    const Box uprightBox = boxOf(upright);
    struct Case {
        const char* style;
        FontFace* font;
        bool leans;
        bool thicker;
    } cases[] = {
        {"ITALIC", italic, true, false},
        {"BOLD", bold, false, true},
        {"BOLDITALIC", boldItalic, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // All the styles come from one file, yet each needs a face of its own to carry its slant
        // or weight.
        EXPECT_NE(c.font, plain);
        const PolygonMesh mesh = layOut(c.font);
        const Box box = boxOf(mesh);
        if (c.leans) {
            // x' = x + 0.2 y: the top moves right by a fifth of its height, the foot stays.
            EXPECT_GT(box.maxX, uprightBox.maxX + 0.15 * uprightBox.maxY);
            EXPECT_NEAR(box.minX, uprightBox.minX, 0.05);
        } else {
            // Only BOLD comes here, so the growth of 1/24 em, about 0.042, applies to every case
            // in this branch.
            EXPECT_NEAR(box.maxX - box.minX, uprightBox.width() + 1.0 / 24, 0.02);
        }
        if (c.thicker) {
            EXPECT_GT(areaOf(mesh), 1.15 * areaOf(upright));
            // The advance grows by the same 1/24 em as the strokes, so that thickened letters do
            // not run into each other.
            EXPECT_NEAR(c.font->glyph(U'I').advance, plain->glyph(U'I').advance + 1.0 / 24, 1e-3);
        } else {
            // The matrix 1, 0.2, 0, 1 has determinant 1 × 1 - 0.2 × 0 = 1.
            EXPECT_NEAR(areaOf(mesh), areaOf(upright), 0.01 * areaOf(upright));  // a slant keeps the area
        }
    }
    std::filesystem::remove_all(folder);
}

TEST(TextStyle, ReadsAFontStyleNodeAndKeepsDefaultsForUnusableNumbers)
{
    struct Case {
        const char* name;
        std::vector<const char*> justify;
        // A size must be positive and finite, or 1 takes its place; a spacing of 0 is kept, and
        // NaN becomes 1 for both.
        float size, spacing;
        // An unknown or absent word leaves its own default, BEGIN for major and FIRST for minor.
        TextJustify major, minor;
        double expectedSize, expectedSpacing;
    } cases[] = {
        {"two words", {"MIDDLE", "END"}, 2, 3, TextJustify::Middle, TextJustify::End, 2, 3},
        {"one word: minor stays FIRST", {"END"}, 1, 1, TextJustify::End, TextJustify::First, 1, 1},
        {"unknown words", {"LEFT", "TOP"}, 1, 1, TextJustify::Begin, TextJustify::First, 1, 1},
        {"size not positive", {"BEGIN"}, -2, 0, TextJustify::Begin, TextJustify::First, 1, 0},
        {"no numbers", {"FIRST", "BEGIN"}, NAN, NAN, TextJustify::First, TextJustify::Begin, 1, 1},
        {"infinite size", {}, INFINITY, 1, TextJustify::Begin, TextJustify::First, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* node = new orrery::VrmlNodeFontStyle(nullptr);
        node->retain();
        node->setField("justify", orrery::VrmlMFString(c.justify.size(), c.justify.data()));
        node->setField("size", orrery::VrmlSFFloat(c.size));
        node->setField("spacing", orrery::VrmlSFFloat(c.spacing));
        const char* families[] = {"SANS", "SERIF"};
        node->setField("family", orrery::VrmlMFString(2, families));
        node->setField("style", orrery::VrmlSFString("BOLD"));
        node->setField("horizontal", orrery::VrmlSFBool(false));
        const TextStyle style = TextStyle::of(node);
        // The node is released before the checks, so the style must own its strings and not point
        // into the node.
        node->release();
        EXPECT_EQ(style.major, c.major);
        EXPECT_EQ(style.minor, c.minor);
        EXPECT_EQ(style.size, c.expectedSize);
        EXPECT_EQ(style.spacing, c.expectedSpacing);
        EXPECT_EQ(style.family, (std::vector<std::string>{"SANS", "SERIF"}));
        EXPECT_EQ(style.style, "BOLD");
        EXPECT_FALSE(style.horizontal);
    }
    // A Text node without a fontStyle has no node to read, and gets the defaults.
    const TextStyle none = TextStyle::of(nullptr);
    EXPECT_EQ(none.family, std::vector<std::string>{"SERIF"});
    EXPECT_EQ(none.size, 1.0);
}

}  // namespace
