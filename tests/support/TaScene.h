// An independent reader of Tarn ASCII scene files for tests that check a conversion by meaning.
//
// It follows only the package's rules for what a scene file does (statements, the DAG by -p,
// each transform's matrix from .t .r .ro .rp .sp .sh .s in the declared angle unit, meshes'
// faces through their edges, shading-group membership, connections). A node placed again as
// an instance (`parent -s -nc -r -add`) appears once per place in nodes(), each place with its
// own path, so its own world matrix and its own shading-group membership. It shares no code with
// the writer, so a fault in the writer cannot hide itself by being read back the same way.
#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

namespace ta {

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

Vec3 operator+(Vec3 a, Vec3 b);
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator*(double s, Vec3 a);
double dot(Vec3 a, Vec3 b);
Vec3 cross(Vec3 a, Vec3 b);
double length(Vec3 a);

// A 4x4 matrix acting on column vectors.
struct Mat4 {
    std::array<std::array<double, 4>, 4> m{};

    static Mat4 identity();
    static Mat4 translation(Vec3 t);
    static Mat4 scaling(Vec3 s);
    static Mat4 rotationX(double radians);
    static Mat4 rotationY(double radians);
    static Mat4 rotationZ(double radians);
    // VRML's axis-angle rotation (the axis need not be normalised).
    static Mat4 axisAngle(Vec3 axis, double radians);

    Mat4 operator*(const Mat4& other) const;
    Vec3 point(Vec3 p) const;    // with translation
    Vec3 vector(Vec3 v) const;   // without translation
};

// One createNode with the attributes set on it.
struct Node {
    std::string type;
    std::string name;
    std::string parent;  // the -p text as written (a path or a bare name); empty at the top
    std::string path;    // "|a|b" for DAG nodes (those created with -p or known DAG types), else the name
    // Attribute values by attribute name with its index range removed (".vt[0:4]" -> ".vt";
    // "file2.fileTextureName" -> ".fileTextureName" on node file2). The words after the
    // attribute name, with -type and its type word dropped; repeated settings append.
    std::map<std::string, std::vector<std::string>> attributes;
    std::map<std::string, std::string> types;  // the -type word of each attribute, when given
    // -1 for a node as created; otherwise this entry is a further place of nodes()[original],
    // made by `parent -add`: the same node (its attributes are the original's) at another path.
    long original = -1;
};

// A nurbsCurve's shape as its .cc attribute gives it.
struct Curve {
    int degree = 0;
    int spans = 0;
    int form = 0;  // 0 open, 1 closed, 2 periodic
    std::vector<double> knots;
    std::vector<Vec3> points;
    bool wellFormed = false;  // every count present and agreeing with the lists that follow
};

struct Connection {
    std::string from;  // "node.plug" as written (quotes removed)
    std::string to;
    bool append = false;
};

// An animation curve read back: its keys (time in the scene's time unit, value) and what it
// does before its first and after its last key (.pre / .pst: 0 constant, 1 linear, 3 cycle,
// 4 cycle with offset, 5 oscillate).
struct AnimCurve {
    std::string type;  // animCurveTL, animCurveTA or animCurveTU
    std::vector<double> times;
    std::vector<double> values;
    int pre = 0;
    int post = 0;

    // The curve's value at `time`, linear between keys.
    double evaluate(double time) const;
};

// A camera as the package sees it: where it stands and how it looks in world space.
struct Camera {
    const Node* shape = nullptr;
    Vec3 position;
    Vec3 viewDirection;  // unit: the shape's local -Z in the world
    Vec3 up;             // unit: the shape's local +Y in the world
    double focalLength = 35;
    double verticalAngle = 0;  // radians, for the film back the camera has (default 0.94488 in)
};

// A light as the package sees it.
struct Light {
    const Node* shape = nullptr;
    Vec3 position;
    Vec3 direction;  // unit: the shape's local -Z in the world (where it shines)
    Vec3 colour{1, 1, 1};
    double intensity = 1;
    int decay = 0;
    double coneAngle = 40.0 * 3.14159265358979323846 / 180.0;  // radians, the whole cone
    double penumbraAngle = 0;                                   // radians
    bool visible = true;          // no ".v no" on it or any ancestor
    bool onLightList = false;     // its .ltd reaches :lightList1.l
    bool inDefaultLightSet = false;  // its transform's .iog reaches :defaultLightSet.dsm
    // Whether it shines in the package at all.
    bool shines() const { return visible && onLightList && inDefaultLightSet; }
};

class Scene {
public:
    explicit Scene(const std::string& text);

    // Faults met while reading: unparsable statements, unknown parents, ambiguous bare names.
    const std::vector<std::string>& errors() const { return errors_; }

    // Every place of every DAG node (see Node::original) and every other node.
    const std::vector<Node>& nodes() const { return nodes_; }
    // The node a place shows: itself, or the original it is an instance of.
    const Node& dataOf(const Node& node) const;
    bool sameNode(const Node* a, const Node* b) const;
    const std::vector<Connection>& connections() const { return connections_; }
    // Shading group of each member of `sets -e -forceElement SG MEMBER...`, by the member's node index.
    std::string shadingGroupOf(const Node& node) const;

    const Node* byPath(const std::string& path) const;
    // The one node with this bare name, or null when there is none or more than one.
    const Node* byName(const std::string& name) const;
    // A path ("|a|b") or a bare name.
    const Node* find(const std::string& reference) const;
    std::vector<const Node*> ofType(const std::string& type) const;
    const Node* parentOf(const Node& node) const;
    std::vector<const Node*> childrenOf(const Node& node) const;
    // The source plug connected to `plug` ("node.attr"), empty when none.
    std::string sourceOf(const std::string& plug) const;

    std::string linearUnit() const { return linearUnit_; }
    std::string angleUnit() const { return angleUnit_; }
    std::string timeUnit() const { return timeUnit_; }
    // Radians per unit of the declared angle unit.
    double radiansPerAngleUnit() const;
    // Units of the declared time unit per second (a word the package does not know counts as film).
    double timeUnitsPerSecond() const;

    // The curve connected to `attribute` ("tx", "colorR" ...) of the node, reached by its path
    // or by its bare name; false when no curve drives it.
    bool curveDriving(const Node& node, const std::string& attribute, AnimCurve& curve) const;
    // The transform's own matrix at `time` (scene time units): every channel of .t .r .s that
    // a curve drives takes the curve's value.
    Mat4 localMatrixAt(const Node& node, double time) const;

    // Numbers of an attribute (every value word that reads as a number).
    std::vector<double> numbers(const Node& node, const std::string& attribute) const;
    bool has(const Node& node, const std::string& attribute) const;
    // Triples of an attribute (".vt", ".t" ...).
    std::vector<Vec3> vec3s(const Node& node, const std::string& attribute) const;

    // The transform's own matrix (identity for other node types).
    Mat4 localMatrix(const Node& node) const;
    // Parent space to world: the product of the local matrices of every ancestor, root first,
    // and of the node itself.
    Mat4 worldMatrix(const Node& node) const;

    // Every camera shape, and every directionalLight, pointLight and spotLight shape, in file order.
    std::vector<Camera> cameras() const;
    std::vector<Light> lights() const;
    // False when the node or one of its ancestors has ".v no".
    bool visible(const Node& node) const;

    // A mesh's faces as vertex loops, walked through its .ed and .fc records.
    std::vector<std::vector<int>> faces(const Node& mesh) const;
    std::vector<Vec3> worldVertices(const Node& mesh) const;
    // Total world-space area of the mesh's faces (each polygon fanned from its first vertex).
    double worldArea(const Node& mesh) const;

    // Per face, the numbers of its "mf" (texture coordinates) or "fc" (colours) record; empty
    // for a face without one.
    std::vector<std::vector<int>> faceCornerLists(const Node& mesh, const std::string& tag) const;
    // The .ed edges: two vertex numbers and whether the edge is hard (flag 0).
    struct Edge {
        int a = 0, b = 0;
        bool hard = false;
    };
    std::vector<Edge> edges(const Node& mesh) const;

    // A nurbsCurve's .cc shape, and its control points in world space.
    Curve curve(const Node& curveNode) const;
    std::vector<Vec3> worldCurvePoints(const Node& curveNode) const;

private:
    void parseStatement(const std::vector<std::pair<std::string, bool>>& words);
    void addNode(const std::vector<std::pair<std::string, bool>>& words);
    void setAttribute(const std::vector<std::pair<std::string, bool>>& words);
    void addInstance(const std::vector<std::pair<std::string, bool>>& words);
    // Places `original` (and everything under it) under the place `parent`.
    void addPlace(std::size_t original, std::size_t parent);
    std::size_t originalIndex(std::size_t index) const;

    std::vector<Node> nodes_;
    std::vector<Connection> connections_;
    std::map<std::string, std::vector<std::size_t>> byName_;
    std::map<std::string, std::size_t> byPath_;
    std::map<std::size_t, std::vector<std::size_t>> children_;     // original -> originals directly under it
    std::map<std::size_t, std::vector<std::size_t>> morePlaces_;  // original -> its further places
    std::map<std::string, std::string> memberToGroup_;  // member path -> shading group
    std::vector<std::string> errors_;
    std::string linearUnit_ = "centimeter";
    std::string angleUnit_ = "degree";
    std::string timeUnit_ = "film";
    long current_ = -1;
};

}  // namespace ta

}  // namespace testsupport
