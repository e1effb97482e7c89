/*
 * Reads a text of createNode, setAttr, connectAttr, sets, parent and currentUnit statements into a
 * scene that tests can query for matrices, animation, cameras, lights, meshes and curves. The
 * constructor runs the statements in order, so a node has to exist before setAttr, sets or parent
 * names it, and a setAttr without a node name goes to the latest createNode. Nodes live in one
 * array; an instance adds an entry with its own path that refers back to the original for its
 * attributes, so paths decide placement and dataOf() decides content. Problems in statements are
 * gathered in errors_ and reading goes on.
 */
#include "support/TaScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>

namespace testsupport {

namespace ta {

Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a) { return std::sqrt(dot(a, a)); }

Mat4 Mat4::identity()
{
    // Sets the diagonal only and so relies on a new Mat4 holding zeros; the other factories start
    // from here.
    Mat4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
}

Mat4 Mat4::translation(Vec3 t)
{
    Mat4 r = identity();
    // The offset sits in the last column, as point() treats its argument as a column vector. In a
    // product the rightmost matrix therefore acts first.
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s)
{
    Mat4 r = identity();
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Mat4 Mat4::rotationX(double a)
{
    Mat4 r = identity();
    r.m[1][1] = std::cos(a);
    r.m[1][2] = -std::sin(a);
    r.m[2][1] = std::sin(a);
    r.m[2][2] = std::cos(a);
    return r;
}

Mat4 Mat4::rotationY(double a)
{
    Mat4 r = identity();
    r.m[0][0] = std::cos(a);
    r.m[0][2] = std::sin(a);
    r.m[2][0] = -std::sin(a);
    r.m[2][2] = std::cos(a);
    return r;
}

// Turns x towards y: at a quarter turn (1, 0, 0) becomes (0, 1, 0). Likewise rotationX() turns y
// towards z and rotationY() turns z towards x.
Mat4 Mat4::rotationZ(double a)
{
    Mat4 r = identity();
    r.m[0][0] = std::cos(a);
    r.m[0][1] = -std::sin(a);
    r.m[1][0] = std::sin(a);
    r.m[1][1] = std::cos(a);
    return r;
}

// Rodrigues' formula for a rotation of `a` radians about `axis`.
Mat4 Mat4::axisAngle(Vec3 axis, double a)
{
    const double len = length(axis);
    // A zero axis has no direction and would divide by zero below.
    if (len == 0) return identity();
    const Vec3 u = (1.0 / len) * axis;
    const double c = std::cos(a), s = std::sin(a), t = 1 - c;
    Mat4 r = identity();
    r.m[0][0] = t * u.x * u.x + c;
    r.m[0][1] = t * u.x * u.y - s * u.z;
    r.m[0][2] = t * u.x * u.z + s * u.y;
    r.m[1][0] = t * u.x * u.y + s * u.z;
    r.m[1][1] = t * u.y * u.y + c;
    r.m[1][2] = t * u.y * u.z - s * u.x;
    r.m[2][0] = t * u.x * u.z - s * u.y;
    r.m[2][1] = t * u.y * u.z + s * u.x;
    r.m[2][2] = t * u.z * u.z + c;
    return r;
}

// (A * B).point(p) equals A.point(B.point(p)), the rule that gives localMatrix() and worldMatrix()
// their order of factors.
Mat4 Mat4::operator*(const Mat4& o) const
{
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += m[i][k] * o.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

// Takes the bottom row to be 0 0 0 1, as the factories above leave it, so there is no division by
// a fourth component.
Vec3 Mat4::point(Vec3 p) const
{
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// Leaves out the last column, so directions turn and scale but don't shift. The result isn't
// normalised.
Vec3 Mat4::vector(Vec3 v) const
{
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

namespace {

using Words = std::vector<std::pair<std::string, bool>>;  // text, quoted

// Types that get a path starting with a bar even without a parent; see addNode().
const std::set<std::string> kDagTypes = {"transform", "mesh", "nurbsCurve", "camera", "directionalLight",
                                         "pointLight", "spotLight", "ambientLight"};

// Accepts the word only if strtod uses all of it: "12" passes, "12a" and an empty word fail. After
// a failure value may still have changed.
bool readNumber(const std::string& text, double& value)
{
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size();
}

// Splits the file into statements of words: `;` ends a statement outside quotes, `//` starts a
// comment to the end of the line.
std::vector<Words> statements(const std::string& text)
{
    std::vector<Words> result;
    Words current;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const char c = text[i];
        if (c == '/' && i + 1 < n && text[i + 1] == '/') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == ';') {
            // Empty statements such as ";;" are dropped, so parseStatement() can count on a first
            // word.
            if (!current.empty()) result.push_back(std::move(current));
            current.clear();
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++i;
        } else if (c == '"') {
            std::string word;
            ++i;
            while (i < n && text[i] != '"') {
                // A backslash makes the next character literal, so \" stays inside the word and \n
                // yields a plain n.
                if (text[i] == '\\' && i + 1 < n) ++i;
                word += text[i++];
            }
            ++i;
            // Kept even if empty, and marked as quoted so that setAttr and connectAttr don't take
            // a quoted "-s" for an option.
            current.emplace_back(word, true);
        } else {
            // The branches above have taken the stop characters, so at least one character is
            // consumed here and the outer loop moves on.
            std::string word;
            while (i < n && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r' && text[i] != ';' &&
                   !(text[i] == '/' && i + 1 < n && text[i + 1] == '/'))
                word += text[i++];
            current.emplace_back(word, false);
        }
    }
    if (!current.empty()) result.push_back(std::move(current));
    return result;
}

// ".vt[0:7]" becomes ".vt", so the pieces of one array share a key.
std::string withoutRange(const std::string& attribute)
{
    const std::size_t bracket = attribute.find('[');
    return bracket == std::string::npos ? attribute : attribute.substr(0, bracket);
}

}  // namespace

Scene::Scene(const std::string& text)
{
    for (const Words& words : statements(text)) parseStatement(words);
}

void Scene::parseStatement(const Words& words)
{
    const std::string& command = words[0].first;
    if (command == "createNode") {
        addNode(words);
    } else if (command == "setAttr") {
        setAttribute(words);
    } else if (command == "connectAttr") {
        Connection connection;
        std::vector<std::string> plugs;
        for (std::size_t i = 1; i < words.size(); ++i) {
            if (words[i].first == "-na" && !words[i].second) connection.append = true;
            else if (!words[i].second && words[i].first.size() > 1 && words[i].first[0] == '-') continue;
            else plugs.push_back(words[i].first);
        }
        if (plugs.size() != 2) {
            errors_.push_back("connectAttr without two plugs");
            return;
        }
        connection.from = plugs[0];
        connection.to = plugs[1];
        // Plugs are stored as written and resolved only when a query asks, so a connection may
        // come before its nodes.
        connections_.push_back(connection);
    } else if (command == "sets") {
        // sets -e -forceElement SG MEMBER...
        if (words.size() < 5) {
            errors_.push_back("unexpected sets statement");
            return;
        }
        // Word 3 is the group and the members start at word 4. The group is stored by the member's
        // path, so two places of one instanced mesh can have different groups, and a later
        // statement replaces an earlier one.
        for (std::size_t i = 4; i < words.size(); ++i) {
            const Node* member = find(words[i].first);
            if (member == nullptr) errors_.push_back("sets member not found: " + words[i].first);
            else memberToGroup_[member->path] = words[3].first;
        }
    } else if (command == "parent") {
        addInstance(words);
    } else if (command == "currentUnit") {
        for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
            if (words[i].first == "-l") linearUnit_ = words[i + 1].first;
            else if (words[i].first == "-a") angleUnit_ = words[i + 1].first;
            else if (words[i].first == "-t") timeUnit_ = words[i + 1].first;
        }
    } else if (command == "requires") {
        // nothing to keep
    } else {
        errors_.push_back("unknown command: " + command);
    }
}

// Works out the path from the parent, stores the node and makes it the current one for setAttr. A
// failed parent lookup is reported, but the node is kept.
void Scene::addNode(const Words& words)
{
    Node node;
    if (words.size() < 2) {
        errors_.push_back("createNode without a type");
        return;
    }
    node.type = words[1].first;
    for (std::size_t i = 2; i + 1 < words.size(); ++i) {
        // The inner ++i consumes the option's value, so a value that looks like an option isn't
        // read as one.
        if (words[i].first == "-n") node.name = words[++i].first;
        else if (words[i].first == "-p") node.parent = words[++i].first;
    }
    // An index rather than the pointer from find(), because push_back may move the array.
    long parentIndex = -1;
    if (!node.parent.empty()) {
        const Node* parent = find(node.parent);
        if (parent == nullptr) {
            errors_.push_back("parent not found or ambiguous: " + node.parent);
            // A placeholder path, so that the setAttr statements after it still have a node to go
            // to.
            node.path = "|?|" + node.name;
        } else {
            node.path = parent->path + "|" + node.name;
            parentIndex = parent - nodes_.data();
        }
    } else {
        // A parentless transform cube1 gets "|cube1", while a node of a type outside the list
        // keeps "cube1".
        node.path = kDagTypes.count(node.type) != 0 ? "|" + node.name : node.name;
    }
    // Reported but not refused: byPath_ then points to the newer node, and the name, now listed
    // twice, no longer resolves in byName().
    if (byPath_.count(node.path) != 0) errors_.push_back("created twice: " + node.path);
    const std::size_t index = nodes_.size();
    byPath_[node.path] = index;
    byName_[node.name].push_back(index);
    nodes_.push_back(std::move(node));
    current_ = static_cast<long>(index);
    if (parentIndex < 0) return;
    // A node created under a node with several places appears at each of them.
    const std::size_t parentOriginal = originalIndex(static_cast<std::size_t>(parentIndex));
    // Children hang on the parent's original, so a place added later can copy the whole subtree.
    children_[parentOriginal].push_back(index);
    std::vector<std::size_t> places{parentOriginal};
    if (auto more = morePlaces_.find(parentOriginal); more != morePlaces_.end())
        places.insert(places.end(), more->second.begin(), more->second.end());
    // The place the node was created under is left out, since it already stands there. With g at
    // "|a|g" and "|b|g", creating s under "|a|g" adds "|b|g|s".
    for (std::size_t place : places)
        if (place != static_cast<std::size_t>(parentIndex)) addPlace(index, place);
}

// Maps a further place to the entry that holds the attributes; an original maps to itself. One
// step is enough, since addPlace() is handed originals only.
std::size_t Scene::originalIndex(std::size_t index) const
{
    return nodes_[index].original < 0 ? index : static_cast<std::size_t>(nodes_[index].original);
}

// Attributes are read through this, as an entry made by addPlace() gets a type, name and path but
// no attributes of its own.
const Node& Scene::dataOf(const Node& node) const
{
    return node.original < 0 ? node : nodes_[static_cast<std::size_t>(node.original)];
}

// True for two places of one node. Null equals only null, so a failed lookup doesn't match a real
// node.
bool Scene::sameNode(const Node* a, const Node* b) const
{
    if (a == nullptr || b == nullptr) return a == b;
    return &dataOf(*a) == &dataOf(*b);
}

// Recursive: gives the original and what hangs below it one more set of paths under parent. The
// new entries go to byPath_ but not to byName_, so a bare name still leads to the original instead
// of turning ambiguous.
void Scene::addPlace(std::size_t original, std::size_t parent)
{
    Node place;
    place.type = nodes_[original].type;
    place.name = nodes_[original].name;
    place.parent = nodes_[parent].path;
    place.path = nodes_[parent].path + "|" + place.name;
    place.original = static_cast<long>(original);
    // Returns before anything is stored, so the subtree of a refused place is left out too.
    if (byPath_.count(place.path) != 0) {
        errors_.push_back("instance name taken: " + place.path);
        return;
    }
    const std::size_t index = nodes_.size();
    byPath_[place.path] = index;
    morePlaces_[original].push_back(index);
    nodes_.push_back(std::move(place));
    // The new entry becomes the parent of the copied children: placing g under b yields "|b|g"
    // first, then "|b|g|s".
    if (auto children = children_.find(original); children != children_.end()) {
        const std::vector<std::size_t> below = children->second;
        for (std::size_t child : below) addPlace(child, index);
    }
}

void Scene::addInstance(const Words& words)
{
    // parent -s -nc -r -add NODE NEWPARENT
    if (words.size() != 7 || words[4].first != "-add") {
        errors_.push_back("unexpected parent statement");
        return;
    }
    const Node* node = find(words[5].first);
    const Node* parent = find(words[6].first);
    if (node == nullptr || parent == nullptr) {
        errors_.push_back("parent statement names no node: " + words[5].first + " " + words[6].first);
        return;
    }
    // Naming one of the node's further places works as well, because it is traced back to the
    // original. The index also stays valid when addPlace() grows the array, which the pointer may
    // not.
    const std::size_t original = originalIndex(static_cast<std::size_t>(node - nodes_.data()));
    // Looks for the node among the new parent's ancestors, the parent itself included. Placed
    // below itself, it would make addPlace() copy the subtree without end.
    for (const Node* at = parent; at != nullptr; at = parentOf(*at)) {
        if (originalIndex(static_cast<std::size_t>(at - nodes_.data())) == original) {
            errors_.push_back("instance under itself: " + words[5].first);
            return;
        }
    }
    // The new parent's node gets the instance at every place it has.
    const std::size_t parentOriginal = originalIndex(static_cast<std::size_t>(parent - nodes_.data()));
    // Recorded for later too: a new place of the parent will bring this child along.
    children_[parentOriginal].push_back(original);
    std::vector<std::size_t> places{parentOriginal};
    if (auto more = morePlaces_.find(parentOriginal); more != morePlaces_.end())
        places.insert(places.end(), more->second.begin(), more->second.end());
    for (std::size_t place : places) addPlace(original, place);
}

// The first word that isn't an option is the attribute and the rest are values: -s 2 ".vt[0:1]"
// -type "float3" followed by six numbers stores them under ".vt" with the type "float3".
void Scene::setAttribute(const Words& words)
{
    std::string attribute;
    std::string type;
    std::vector<std::string> values;
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i].first;
        // Both options take a value, which has to be skipped or it would pass for the attribute;
        // only that of -type is kept.
        if (!words[i].second && (word == "-s" || word == "-type")) {
            if (i + 1 < words.size()) {
                if (word == "-type") type = words[i + 1].first;
                ++i;
            }
        } else if (!words[i].second && (word == "-k" || word == "-l" || word == "-av")) {
            continue;
        } else if (attribute.empty()) {
            attribute = word;
        } else {
            // Negative numbers land here too, as only the options named above are filtered out.
            values.push_back(word);
        }
    }
    Node* target = current_ >= 0 ? &nodes_[static_cast<std::size_t>(current_)] : nullptr;
    if (!attribute.empty() && attribute[0] != '.') {
        // node.attribute form
        const std::size_t dot = attribute.find('.');
        // Splits "cube1.t" into the node name and ".t", keeping the dot because the stored keys
        // start with one.
        if (dot == std::string::npos) {
            errors_.push_back("setAttr without an attribute: " + attribute);
            return;
        }
        target = const_cast<Node*>(find(attribute.substr(0, dot)));
        attribute = attribute.substr(dot);
    }
    if (target == nullptr) {
        errors_.push_back("setAttr with no node: " + attribute);
        return;
    }
    // Written to the original, so a value set through one place shows at all its places.
    target = &nodes_[originalIndex(static_cast<std::size_t>(target - nodes_.data()))];
    const std::string key = withoutRange(attribute);
    auto& list = target->attributes[key];
    // Appends instead of replacing: ".vt[0:1]" and ".vt[2:3]" join into one list in file order.
    // Readers of single values take the last entry for that reason, so the latest setAttr wins.
    list.insert(list.end(), values.begin(), values.end());
    if (!type.empty()) target->types[key] = type;
}

// Asks for this very place, not the original; empty if no sets statement listed it.
std::string Scene::shadingGroupOf(const Node& node) const
{
    auto it = memberToGroup_.find(node.path);
    return it == memberToGroup_.end() ? std::string() : it->second;
}

const Node* Scene::byPath(const std::string& path) const
{
    auto it = byPath_.find(path);
    return it == byPath_.end() ? nullptr : &nodes_[it->second];
}

// Only a unique name resolves; with none or several nodes of that name the result is null.
const Node* Scene::byName(const std::string& name) const
{
    auto it = byName_.find(name);
    if (it == byName_.end() || it->second.size() != 1) return nullptr;
    return &nodes_[it->second.front()];
}

// A leading bar means a full path, anything else a bare name. While the scene is being read, the
// returned pointer may go stale as soon as nodes_ grows.
const Node* Scene::find(const std::string& reference) const
{
    if (!reference.empty() && reference[0] == '|') return byPath(reference);
    if (!reference.empty() && reference[0] == ':') return nullptr;  // the package's own nodes
    return byName(reference);
}

std::vector<const Node*> Scene::ofType(const std::string& type) const
{
    std::vector<const Node*> result;
    for (const Node& node : nodes_)
        if (node.type == type) result.push_back(&node);
    return result;
}

// Goes by the path, so each place has its own parent. "|a|b" gives "|a"; "|a" itself and a path
// without a bar give null.
const Node* Scene::parentOf(const Node& node) const
{
    const std::size_t bar = node.path.rfind('|');
    if (bar == std::string::npos || bar == 0) return nullptr;
    return byPath(node.path.substr(0, bar));
}

// Compares addresses, so it needs a node of this scene rather than a copy of one.
std::vector<const Node*> Scene::childrenOf(const Node& node) const
{
    std::vector<const Node*> result;
    for (const Node& candidate : nodes_)
        if (parentOf(candidate) == &node) result.push_back(&candidate);
    return result;
}

// Compares the plug text as written, so "a.t" and "|a.t" count as different. The first match wins,
// and no match gives an empty string.
std::string Scene::sourceOf(const std::string& plug) const
{
    for (const Connection& connection : connections_)
        if (connection.to == plug) return connection.from;
    return {};
}

// Factor from the scene's angle unit to radians; a unit not listed counts as degrees. With
// "angMinute", 60 units make one degree.
double Scene::radiansPerAngleUnit() const
{
    const double pi = std::acos(-1.0);
    if (angleUnit_ == "radian" || angleUnit_ == "rad") return 1.0;
    if (angleUnit_ == "angMinute" || angleUnit_ == "min") return pi / (180.0 * 60.0);
    if (angleUnit_ == "angSecond" || angleUnit_ == "sec") return pi / (180.0 * 3600.0);
    return pi / 180.0;
}

// With "pal", a key at time 50 lies at 2 seconds. An unlisted unit falls back to 24.
double Scene::timeUnitsPerSecond() const
{
    static const std::map<std::string, double> kUnits = {
        {"film", 24},     {"game", 15},      {"pal", 25},         {"ntsc", 30},    {"show", 48},         {"palf", 50},
        {"ntscf", 60},    {"millisec", 1000}, {"sec", 1},         {"min", 1.0 / 60}, {"hour", 1.0 / 3600}};
    auto it = kUnits.find(timeUnit_);
    return it == kUnits.end() ? 24.0 : it->second;
}

// Time is in the units of the keys, which have to be in ascending order. Between two keys the
// value is interpolated linearly; a curve without keys gives 0.
double AnimCurve::evaluate(double time) const
{
    const std::size_t n = times.size();
    if (n == 0) return 0.0;
    const double first = times.front(), last = times.back(), span = last - first;
    // pre governs times before the first key and post those after the last; a time on an end key
    // counts as inside.
    const int mode = time < first ? pre : time > last ? post : -1;  // -1: inside the keys
    double offset = 0.0;
    if (mode == 1 && n > 1) {  // linear: the end segment extended
        // Takes the slope of the first two keys or of the last two. With values 0 at time 0 and 5
        // at time 10, time 14 gives 5 + 0.5 * 4 = 7.
        const std::size_t a = time < first ? 0 : n - 2;
        const double slope = (values[a + 1] - values[a]) / (times[a + 1] - times[a]);
        return time < first ? values.front() + slope * (time - first) : values.back() + slope * (time - last);
    }
    if ((mode == 3 || mode == 4 || mode == 5) && span > 0) {  // the keys repeated
        // Rounding down also works before the first key: with keys from 0 to 10, time -3 lies in
        // cycle -1 and is moved to 7.
        const double cycles = std::floor((time - first) / span);
        time -= cycles * span;
        // Shifts each repeat by the curve's total change, so a ramp from 0 to 5 starts its next
        // cycle at 5.
        if (mode == 4) offset = cycles * (values.back() - values.front());
        // Odd cycles run backwards: with keys from 0 to 10, time 13 is first moved to 3, then
        // mirrored to 7.
        if (mode == 5 && std::fmod(std::fabs(cycles), 2.0) == 1.0) time = first + last - time;
    } else if (mode != -1) {  // constant
        // Other modes hold the end value, and so does a curve with too few keys or no time span to
        // extend or repeat.
        return time < first ? values.front() : values.back();
    }
    if (n == 1) return values[0] + offset;
    // Starts at 1 so that i - 1 is valid, and stops at the first key not before time, or at the
    // last key.
    std::size_t i = 1;
    while (i + 1 < n && times[i] < time) ++i;
    const double t = (time - times[i - 1]) / (times[i] - times[i - 1]);
    return values[i - 1] + t * (values[i] - values[i - 1]) + offset;
}

// Uses the first connection into the attribute that comes from a node whose type starts with
// "animCurve". The attribute is given without a dot, as in "tx", and curve stays untouched if the
// result is false.
bool Scene::curveDriving(const Node& node, const std::string& attribute, AnimCurve& curve) const
{
    for (const Connection& connection : connections_) {
        const std::size_t dot = connection.to.rfind('.');
        if (dot == std::string::npos || connection.to.substr(dot + 1) != attribute) continue;
        if (!sameNode(find(connection.to.substr(0, dot)), &node)) continue;
        const std::size_t fromDot = connection.from.rfind('.');
        const Node* source = fromDot == std::string::npos ? nullptr : find(connection.from.substr(0, fromDot));
        if (source == nullptr || source->type.rfind("animCurve", 0) != 0) continue;
        curve = AnimCurve{};
        curve.type = source->type;
        const std::vector<double> keys = numbers(*source, ".ktv");
        // The list alternates time and value; a lone number at the end is ignored.
        for (std::size_t k = 0; k + 1 < keys.size(); k += 2) {
            curve.times.push_back(keys[k]);
            curve.values.push_back(keys[k + 1]);
        }
        const std::vector<double> pre = numbers(*source, ".pre"), post = numbers(*source, ".pst");
        // A missing mode counts as 0, which evaluate() treats as holding the end value.
        curve.pre = pre.empty() ? 0 : static_cast<int>(pre.back());
        curve.post = post.empty() ? 0 : static_cast<int>(post.back());
        return true;
    }
    return false;
}

// Puts the evaluated channels into a copy of the node and leaves the rest to localMatrix(), so
// still and animated poses go through one formula.
Mat4 Scene::localMatrixAt(const Node& node, double time) const
{
    // Copies the original, not the place: for a copied place dataOf() would lead back to the
    // stored attributes, and the changes below would be lost.
    Node moved = dataOf(node);
    static const char* const kChannels[3][3] = {{"tx", "ty", "tz"}, {"rx", "ry", "rz"}, {"sx", "sy", "sz"}};
    static const char* const kAttributes[3] = {".t", ".r", ".s"};
    static const double kDefaults[3] = {0, 0, 1};
    for (int a = 0; a < 3; ++a) {
        const std::vector<Vec3> values = vec3s(node, kAttributes[a]);
        // Undriven channels keep this resting value beside the driven ones; with nothing stored it
        // is 0, or 1 for scale.
        const Vec3 rest = values.empty() ? Vec3{kDefaults[a], kDefaults[a], kDefaults[a]} : values.back();
        double channel[3] = {rest.x, rest.y, rest.z};
        bool driven = false;
        for (int c = 0; c < 3; ++c) {
            AnimCurve curve;
            if (!curveDriving(node, kChannels[a][c], curve)) continue;
            channel[c] = curve.evaluate(time);
            driven = true;
        }
        if (!driven) continue;
        char text[3][64];
        // Attributes are kept as text, and 17 significant digits bring the same double back.
        for (int c = 0; c < 3; ++c) std::snprintf(text[c], sizeof text[c], "%.17g", channel[c]);
        moved.attributes[kAttributes[a]] = {text[0], text[1], text[2]};
    }
    return localMatrix(moved);
}

// Leaves out words that aren't numbers, so the result can be shorter than the stored list. A
// missing attribute gives an empty vector.
std::vector<double> Scene::numbers(const Node& node, const std::string& attribute) const
{
    std::vector<double> result;
    const Node& data = dataOf(node);
    auto it = data.attributes.find(attribute);
    if (it == data.attributes.end()) return result;
    for (const std::string& word : it->second) {
        double value = 0;
        if (readNumber(word, value)) result.push_back(value);
    }
    return result;
}

// True even for an attribute that was set without values, where numbers() would be empty.
bool Scene::has(const Node& node, const std::string& attribute) const
{
    return dataOf(node).attributes.count(attribute) != 0;
}

std::vector<Vec3> Scene::vec3s(const Node& node, const std::string& attribute) const
{
    const std::vector<double> values = numbers(node, attribute);
    std::vector<Vec3> result;
    for (std::size_t i = 0; i + 2 < values.size(); i += 3) result.push_back({values[i], values[i + 1], values[i + 2]});
    return result;
}

Mat4 Scene::localMatrix(const Node& node) const
{
    // Only transforms have a matrix of their own here; a shape is placed by its parents.
    if (node.type != "transform") return Mat4::identity();
    auto triple = [&](const char* attribute, Vec3 fallback) {
        const std::vector<Vec3> values = vec3s(node, attribute);
        return values.empty() ? fallback : values.back();
    };
    const Vec3 t = triple(".t", {});
    const Vec3 r = (radiansPerAngleUnit()) * triple(".r", {});
    const Vec3 s = triple(".s", {1, 1, 1});
    const Vec3 rp = triple(".rp", {});
    const Vec3 sp = triple(".sp", {});
    const Vec3 sh = triple(".sh", {});
    const std::vector<double> order = numbers(node, ".ro");
    const int ro = order.empty() ? 0 : static_cast<int>(order.back());

    const Mat4 x = Mat4::rotationX(r.x), y = Mat4::rotationY(r.y), z = Mat4::rotationZ(r.z);
    // The notes beside the cases give the axes in the order they act, which is the product read
    // from right to left: xyz is z * y * x.
    Mat4 rotation;
    switch (ro) {
    case 1: rotation = x * z * y; break;  // yzx
    case 2: rotation = y * x * z; break;  // zxy
    case 3: rotation = y * z * x; break;  // xzy
    case 4: rotation = z * x * y; break;  // yxz
    case 5: rotation = x * y * z; break;  // zyx
    default: rotation = z * y * x; break; // xyz
    }
    // Adds sh.x * y + sh.y * z to x, and sh.z * z to y.
    Mat4 shear = Mat4::identity();
    shear.m[0][1] = sh.x;
    shear.m[0][2] = sh.y;
    shear.m[1][2] = sh.z;
    // Read from the right: scale and shear about sp, rotate about rp, then move by t. With rp at
    // (1, 0, 0) and a quarter turn about z, the point (2, 0, 0) goes to (1, 0, 0), then (0, 1, 0),
    // and ends at (1, 1, 0).
    return Mat4::translation(t) * Mat4::translation(rp) * rotation * Mat4::translation(-1.0 * rp) *
           Mat4::translation(sp) * shear * Mat4::scaling(s) * Mat4::translation(-1.0 * sp);
}

// Collects the chain up to the root, then multiplies from the root down, so the node's own matrix
// acts first on a point. The parents come from the path, which gives each place of an instance its
// own result.
Mat4 Scene::worldMatrix(const Node& node) const
{
    std::vector<const Node*> chain;
    for (const Node* at = &node; at != nullptr; at = parentOf(*at)) chain.push_back(at);
    Mat4 result = Mat4::identity();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) result = result * localMatrix(**it);
    return result;
}

// Hidden if the node or one of its ancestors is. A missing .v counts as shown, and the last value
// set decides.
bool Scene::visible(const Node& node) const
{
    for (const Node* at = &node; at != nullptr; at = parentOf(*at)) {
        const Node& data = dataOf(*at);
        auto it = data.attributes.find(".v");
        if (it != data.attributes.end() && !it->second.empty()) {
            const std::string& value = it->second.back();
            if (value == "no" || value == "off" || value == "false" || value == "0") return false;
        }
    }
    return true;
}

namespace {

// Returns a zero vector as it is instead of dividing by zero.
Vec3 unit(Vec3 v)
{
    const double len = length(v);
    return len > 0 ? (1.0 / len) * v : v;
}

// The node named by a plug ("|a|b.ltd" or "b.ltd"), and the plug's attribute.
std::pair<std::string, std::string> splitPlug(const std::string& plug)
{
    // Takes the first dot after the last bar, so "|a|b.iog.og" splits into "|a|b" and "iog.og".
    const std::size_t bar = plug.rfind('|');
    const std::size_t dot = plug.find('.', bar == std::string::npos ? 0 : bar);
    if (dot == std::string::npos) return {plug, ""};
    return {plug.substr(0, dot), plug.substr(dot + 1)};
}

}  // namespace

std::vector<Camera> Scene::cameras() const
{
    std::vector<Camera> result;
    for (const Node* shape : ofType("camera")) {
        Camera camera;
        camera.shape = shape;
        const Mat4 world = worldMatrix(*shape);
        camera.position = world.point({0, 0, 0});
        // The camera looks down its local -z axis with +y up. vector() ignores the position, and
        // unit() takes out scaling inherited from the parents.
        camera.viewDirection = unit(world.vector({0, 0, -1}));
        camera.up = unit(world.vector({0, 1, 0}));
        const std::vector<double> focal = numbers(*shape, ".fl");
        if (!focal.empty()) camera.focalLength = focal.back();
        const std::vector<double> filmBack = numbers(*shape, ".cap");
        // The second .cap number is the height, converted from inches to millimetres. A height of
        // 24 mm with a focal length of 35 gives 2 * atan(12 / 35), about 0.66 radians.
        const double filmHeightMm = (filmBack.size() >= 2 ? filmBack[1] : 0.94488) * 25.4;
        camera.verticalAngle = 2.0 * std::atan(filmHeightMm / 2.0 / camera.focalLength);
        result.push_back(camera);
    }
    return result;
}

std::vector<Light> Scene::lights() const
{
    std::vector<Light> result;
    for (const Node& shape : nodes_) {
        // Nodes of type ambientLight are left out; an instanced light gives one entry for each
        // place.
        if (shape.type != "directionalLight" && shape.type != "pointLight" && shape.type != "spotLight") continue;
        Light light;
        light.shape = &shape;
        const Mat4 world = worldMatrix(shape);
        light.position = world.point({0, 0, 0});
        light.direction = unit(world.vector({0, 0, -1}));
        const std::vector<Vec3> colour = vec3s(shape, ".cl");
        if (!colour.empty()) light.colour = colour.back();
        const std::vector<double> intensity = numbers(shape, ".in");
        if (!intensity.empty()) light.intensity = intensity.back();
        const std::vector<double> decay = numbers(shape, ".de");
        if (!decay.empty()) light.decay = static_cast<int>(decay.back());
        const std::vector<double> cone = numbers(shape, ".ca");
        if (!cone.empty()) light.coneAngle = cone.back() * radiansPerAngleUnit();
        const std::vector<double> penumbra = numbers(shape, ".pa");
        if (!penumbra.empty()) light.penumbraAngle = penumbra.back() * radiansPerAngleUnit();
        light.visible = visible(shape);
        const Node* transform = parentOf(shape);
        for (const Connection& connection : connections_) {
            const auto [node, attribute] = splitPlug(connection.from);
            const Node* from = find(node);
            // The two links are matched differently: the light list accepts a plug naming
            // whichever place of the light, while the default set has to name the transform above
            // this very place.
            if (sameNode(from, &shape) && attribute == "ltd" && connection.to == ":lightList1.l") light.onLightList = true;
            if (from != nullptr && from == transform && attribute == "iog" && connection.to == ":defaultLightSet.dsm")
                light.inDefaultLightSet = true;
        }
        result.push_back(light);
    }
    return result;
}

// Turns the edge numbers in .fc into vertex loops: each edge contributes the vertex it starts from
// in the face's direction.
std::vector<std::vector<int>> Scene::faces(const Node& mesh) const
{
    std::vector<std::pair<long, long>> edges;
    const std::vector<double> edgeValues = numbers(mesh, ".ed");
    for (std::size_t i = 0; i + 2 < edgeValues.size(); i += 3)
        edges.emplace_back(static_cast<long>(edgeValues[i]), static_cast<long>(edgeValues[i + 1]));

    std::vector<std::vector<int>> result;
    auto it = dataOf(mesh).attributes.find(".fc");
    if (it == dataOf(mesh).attributes.end()) return result;
    const std::vector<std::string>& words = it->second;
    std::size_t i = 0;
    while (i < words.size()) {
        const std::string& tag = words[i++];
        if (i >= words.size()) break;
        const long count = std::strtol(words[i++].c_str(), nullptr, 10);
        if (tag != "f") {  // mf, mu, fc records: skip their numbers
            i += static_cast<std::size_t>(count < 0 ? 0 : count);
            continue;
        }
        std::vector<int> loop;
        for (long k = 0; k < count && i < words.size(); ++k) {
            const long edge = std::strtol(words[i++].c_str(), nullptr, 10);
            // A negative number means the edge run backwards, shifted by one so that edge 0 can be
            // reversed too: -3 is edge 2, starting at its second vertex.
            const long index = edge >= 0 ? edge : -edge - 1;
            if (index < 0 || index >= static_cast<long>(edges.size())) {
                // Keeps the corner's position in the loop; worldArea() leaves out triangles that
                // use a -1.
                loop.push_back(-1);
                continue;
            }
            loop.push_back(static_cast<int>(edge >= 0 ? edges[index].first : edges[index].second));
        }
        result.push_back(loop);
    }
    return result;
}

// Gives one list for each "f" record, in the order of faces(). Numbers with the wanted tag go to
// the latest face; before the first face they are dropped, and a face without them keeps an empty
// list.
std::vector<std::vector<int>> Scene::faceCornerLists(const Node& mesh, const std::string& tag) const
{
    std::vector<std::vector<int>> result;
    auto it = dataOf(mesh).attributes.find(".fc");
    if (it == dataOf(mesh).attributes.end()) return result;
    const std::vector<std::string>& words = it->second;
    std::size_t i = 0;
    while (i + 1 < words.size()) {
        const std::string& record = words[i++];
        const long count = std::strtol(words[i++].c_str(), nullptr, 10);
        if (record == "f") result.emplace_back();
        for (long k = 0; k < count && i < words.size(); ++k, ++i)
            if (record == tag && !result.empty()) result.back().push_back(std::atoi(words[i].c_str()));
    }
    return result;
}

std::vector<Scene::Edge> Scene::edges(const Node& mesh) const
{
    std::vector<Edge> result;
    const std::vector<double> values = numbers(mesh, ".ed");
    for (std::size_t i = 0; i + 2 < values.size(); i += 3)
        result.push_back({static_cast<int>(values[i]), static_cast<int>(values[i + 1]), values[i + 2] == 0});
    return result;
}

std::vector<Vec3> Scene::worldVertices(const Node& mesh) const
{
    const Mat4 world = worldMatrix(mesh);
    std::vector<Vec3> result;
    for (const Vec3& v : vec3s(mesh, ".vt")) result.push_back(world.point(v));
    return result;
}

// Sums the fan triangles around the first corner as vectors before taking the length, so in a flat
// face with a dent the triangles that turn the other way subtract. A unit square gives two cross
// products of length 1, together 2, and half of that is 1.
double Scene::worldArea(const Node& mesh) const
{
    const std::vector<Vec3> vertices = worldVertices(mesh);
    double area = 0;
    for (const std::vector<int>& loop : faces(mesh)) {
        Vec3 sum;
        for (std::size_t k = 1; k + 1 < loop.size(); ++k) {
            const int a = loop[0], b = loop[k], c = loop[k + 1];
            if (a < 0 || b < 0 || c < 0 || a >= static_cast<int>(vertices.size()) ||
                b >= static_cast<int>(vertices.size()) || c >= static_cast<int>(vertices.size()))
                continue;
            sum = sum + cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        }
        area += 0.5 * length(sum);
    }
    return area;
}

// .cc words: DEGREE SPANS FORM no|yes DIMENSION, KNOTCOUNT knots..., CVCOUNT, then the points.
Curve Scene::curve(const Node& curveNode) const
{
    // Filled step by step: at the first word that doesn't fit, the part read so far is returned
    // and wellFormed isn't set.
    Curve result;
    const auto found = dataOf(curveNode).attributes.find(".cc");
    if (found == dataOf(curveNode).attributes.end()) return result;
    const std::vector<std::string>& words = found->second;
    std::size_t at = 0;
    auto next = [&](double& value) {
        if (at >= words.size()) return false;
        char* end = nullptr;
        value = std::strtod(words[at].c_str(), &end);
        // Moves on only after a word that is a number in full, so a failed read stays on the bad
        // word.
        return end != words[at].c_str() && *end == '\0' && (++at, true);
    };
    double degree, spans, form, dimension, knotCount, pointCount;
    if (!next(degree) || !next(spans) || !next(form) || at >= words.size()) return result;
    ++at;  // the rational flag
    if (!next(dimension) || dimension != 3 || !next(knotCount)) return result;
    result.degree = static_cast<int>(degree);
    result.spans = static_cast<int>(spans);
    result.form = static_cast<int>(form);
    for (double k = 0, value; k < knotCount; ++k) {
        if (!next(value)) return result;
        result.knots.push_back(value);
    }
    if (!next(pointCount)) return result;
    for (double k = 0; k < pointCount; ++k) {
        Vec3 p;
        if (!next(p.x) || !next(p.y) || !next(p.z)) return result;
        result.points.push_back(p);
    }
    // Leftover words count against it. The words 1 1 0 no 3, then 2 0 1, then 2 0 0 0 1 0 0 make a
    // line with two knots and two points, and 5 + 3 + 7 = 15 words are used up.
    result.wellFormed = at == words.size();
    return result;
}

// Control points, not points on the curve: the degree and knots play no part. If the list breaks
// off, the points read before that are still returned.
std::vector<Vec3> Scene::worldCurvePoints(const Node& curveNode) const
{
    const Mat4 world = worldMatrix(curveNode);
    std::vector<Vec3> result;
    for (const Vec3& p : curve(curveNode).points) result.push_back(world.point(p));
    return result;
}

}  // namespace ta

}  // namespace testsupport
