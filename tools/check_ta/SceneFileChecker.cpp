/*
 * Checks the text of a written scene file against the rules its commands must follow and collects
 * the violations with their line numbers. Checker::run splits the text into lines, groups them
 * into statements and passes each to command, which dispatches on the first word. createNode and
 * select set the current node that the following setAttr lines apply to. Order matters: nodes must
 * precede their references, and a mesh's vertex, edge and face blocks are checked against the
 * blocks read before them. Rules about the whole scene, such as ambiguous bare names, unconnected
 * lights and idle curves, wait for finish.
 */
#include <cmath>
#include "SceneFileChecker.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace {

// Compared with a whole line after its trailing comment is removed, so the spelling and spacing
// must match exactly. Non-empty lines after it are faults, and its absence is reported at the end.
constexpr std::string_view kClosingLine = "connectAttr \"lightLinker1.msg\" \":lightList1.ln\" -na;";

// Node types that live in the hierarchy: their names need only be unique among siblings.
// Every other node's name must be unique in the whole scene.
bool isDagType(const std::string& type) {
    // A hierarchy type that is missing here would be held to the scene-wide name rule, and its
    // path would not be registered, so later references by path would fail.
    static const std::set<std::string> kDagTypes = {"transform",        "mesh",       "nurbsCurve", "camera",
                                                    "directionalLight", "pointLight", "spotLight",  "ambientLight"};
    return kDagTypes.count(type) > 0;
}

// The quoted flag keeps a quoted ";" or "-f" apart from the real terminator or flag, as the quotes
// themselves are dropped from the text.
struct Word {
    std::string text;
    bool quoted = false;
};

// What the checker remembers of the mesh being filled. The counts come from the block headers, and
// later blocks test their indices against them.
struct MeshState {
    std::string name;
    long vertices = -1;  // -1: no block written
    long colours = -1;
    long uvs = -1;
    long edges = -1;
    // One entry per edge row in file order, so that an edge number from a face record can index it
    // directly.
    std::vector<std::pair<long, long>> edgeEnds;
};

// The whole text must be consumed: "12x", an empty text, a leading plus sign and a value too large
// for long all give nullopt.
std::optional<long> parseLong(std::string_view text) {
    long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A finite decimal number: the package reads no "inf" or "nan".
bool isNumber(std::string_view text) {
    if (text.empty()) return false;
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars itself accepts "inf" and "nan", so the finiteness test is what rejects them.
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Holds the state of one pass over one text. The result is moved out at the end of run, so an
// object serves for a single run.
class Checker {
public:
    explicit Checker(std::string_view text) : text_(text) {}

    std::vector<SceneFileViolation> run() {
        splitLines();
        // statementAt returns the index of the next unread line, which is at least i + 1, so the
        // loop advances even after a faulty statement.
        for (std::size_t i = 0; i < lines_.size();) i = statementAt(i);
        finish();
        return std::move(violations_);
    }

private:
    // The last field separates the two kinds of finding: inputFault sets it for face indices
    // outside their block and for lists whose block is absent, fault leaves it false for the rest.
    void fault(int line, std::string message) { violations_.push_back({line, std::move(message), false}); }
    void inputFault(int line, std::string message) { violations_.push_back({line, std::move(message), true}); }

    // A command may carry a comment after its ";" (the converter marks single-axis
    // rotations that way); the comment is not part of the command.
    static std::string_view withoutTrailingComment(std::string_view line) {
        bool quoted = false;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            // Inside quotes a backslash protects the next character, so an escaped quote does not
            // end the quoted text and a "//" within a file name is not taken for a comment.
            if (line[i] == '\\' && quoted) { ++i; continue; }
            if (line[i] == '"') quoted = !quoted;
            if (!quoted && line[i] == '/' && line[i + 1] == '/') {
                // The comment is cut off if the last non-blank before it is ";". For example, a
                // line ending in "0.000000;", a tab and "//$$$$" is cut right after the ";". Any
                // other "//" outside quotes stays and is judged as part of the command.
                std::size_t end = line.find_last_not_of(" \t", i == 0 ? 0 : i - 1);
                if (end != std::string_view::npos && line[end] == ';') return line.substr(0, end + 1);
            }
        }
        return line;
    }

    // Lines are views without their line feed. A text that ends in a line feed gets no extra empty
    // line, and an unfinished last line is reported but still checked.
    void splitLines() {
        std::size_t start = 0;
        while (start < text_.size()) {
            std::size_t end = text_.find('\n', start);
            if (end == std::string_view::npos) {
                fault(static_cast<int>(lines_.size()) + 1, "last line has no line feed");
                end = text_.size();
            }
            std::string_view line = text_.substr(start, end - start);
            // Whole-line comments stay as they are, so that statementAt can recognise and skip
            // them.
            lines_.push_back(line.substr(0, 2) == "//" ? line : withoutTrailingComment(line));
            start = end + 1;
        }
    }

    static bool isContinuation(std::string_view line) { return line.substr(0, 2) == "\t\t"; }

    // One statement: a comment, a blank line, or a command that may continue over
    // lines beginning with two tabs until a line ends in ";".
    std::size_t statementAt(std::size_t index) {
        const int lineNumber = static_cast<int>(index) + 1;
        std::string_view first = lines_[index];
        if (afterClosing_ && !first.empty()) fault(lineNumber, "text after the closing line");
        if (first.empty()) return index + 1;
        if (first.substr(0, 2) == "//") return index + 1;
        // This must come before the continuation test, because the line also begins with two tabs.
        if (first == "\t\t;") return index + 1;  // an empty statement: a face block with no faces
        if (isContinuation(first)) {
            fault(lineNumber, "continuation line outside a command");
            return index + 1;
        }
        std::vector<std::string_view> body{first};
        std::size_t next = index + 1;
        // Gathers the rows of a block, such as a header for 8 vertices and its 8 tabbed lines,
        // until one ends in ";" or the next line is no continuation.
        while (!endsCommand(body.back()) && next < lines_.size() && isContinuation(lines_[next]))
            body.push_back(lines_[next++]);
        if (!endsCommand(body.back())) {
            fault(lineNumber, "command does not end in ';'");
            // Returning past the collected rows keeps them from being reported again one by one as
            // stray continuations.
            return next;
        }
        command(lineNumber, body);
        if (first == kClosingLine) afterClosing_ = true;
        return next;
    }

    static bool endsCommand(std::string_view line) { return !line.empty() && line.back() == ';'; }

    // Splits a command line into words; quoted words keep their unescaped text.
    std::optional<std::vector<Word>> words(int lineNumber, std::string_view line) {
        std::vector<Word> result;
        std::size_t i = 0;
        while (i < line.size()) {
            char c = line[i];
            if (c == ' ' || c == '\t') { ++i; continue; }
            Word word;
            if (c == '"') {
                word.quoted = true;
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char d = line[i++];
                    if (d == '"') { closed = true; break; }
                    if (d == '\\') {
                        // A backslash as the last character leaves the quote open, which is
                        // reported just below.
                        if (i >= line.size()) break;
                        char e = line[i++];
                        if (e == 'n') word.text += '\n';
                        else if (e == 't') word.text += '\t';
                        else if (e == '"' || e == '\\') word.text += e;
                        else {
                            fault(lineNumber, std::string("invalid escape \\") + e);
                            return std::nullopt;
                        }
                    } else {
                        word.text += d;
                    }
                }
                if (!closed) {
                    fault(lineNumber, "unbalanced quote");
                    return std::nullopt;
                }
                // A quoted word may be glued to what precedes it (-n"name").
            } else {
                // An unquoted word ends at a blank or where a quoted word is glued on (-n"name").
                while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '"') word.text += line[i++];
            }
            result.push_back(std::move(word));
        }
        // Splits a glued terminator off an unquoted word, so "yes;" becomes "yes" and ";". A ";"
        // straight after a closing quote is already a word of its own, and the size test keeps a
        // lone ";" from being split into an empty word.
        if (!result.empty() && !result.back().quoted && result.back().text.size() > 1 &&
            result.back().text.back() == ';')
            result.back().text.pop_back(), result.push_back({";", false});
        return result;
    }

    // Only the first line is split into words here. The rows below it go on as raw lines to the
    // setAttr handlers, which know their layout.
    void command(int lineNumber, const std::vector<std::string_view>& body) {
        auto parsed = words(lineNumber, body[0]);
        if (!parsed) return;
        std::vector<Word>& w = *parsed;
        // A block's ";" stands on its last line; a one-line command ends in its own.
        const bool terminated = !w.empty() && w.back().text == ";" && !w.back().quoted;
        if (body.size() == 1 && !terminated) {
            fault(lineNumber, "command does not end in ';'");
            return;
        }
        if (terminated) w.pop_back();
        if (w.empty()) return fault(lineNumber, "empty command");
        const std::string& verb = w[0].text;
        if (verb == "requires" || verb == "currentUnit") {
            if (body.size() > 1) fault(lineNumber, verb + " spans lines");
        } else if (verb == "createNode") {
            createNode(lineNumber, w);
        } else if (verb == "setAttr") {
            setAttr(lineNumber, w, body, body[0].substr(0, 1) == "\t");
        } else if (verb == "select") {
            if (w.size() != 2) fault(lineNumber, "select takes one name");
            else selectNode(lineNumber, w[1].text);
        } else if (verb == "sets") {
            sets(lineNumber, w);
        } else if (verb == "connectAttr") {
            connectAttr(lineNumber, w);
        } else if (verb == "parent") {
            addInstance(lineNumber, w);
        } else {
            fault(lineNumber, "unknown command '" + verb + "'");
        }
        if (verb != "setAttr" && body.size() > 1) fault(lineNumber, verb + " spans lines");
    }

    // A selected name need not have been created in the file: an unknown one is entered as a node
    // and counted once, which lets the scene's built-in nodes be selected. Leaving the mesh state
    // set would let list blocks after a select fill the previous mesh.
    void selectNode(int lineNumber, const std::string& name) {
        bareReference(lineNumber, name);
        if (nodes_.insert(name).second) ++nameCount_[name];
        currentNode_ = name;
        mesh_.reset();
    }

    void createNode(int lineNumber, const std::vector<Word>& w) {
        if (w.size() < 2) return fault(lineNumber, "createNode without a type");
        const std::string type = w[1].text;
        std::string name, parent;
        for (std::size_t i = 2; i < w.size(); ++i) {
            std::string flag = w[i].text;
            // The two flags may come in either order. Any other word ends the command before the
            // node is registered.
            if ((flag == "-n" || flag == "-p") && i + 1 < w.size()) {
                (flag == "-n" ? name : parent) = w[++i].text;
            } else {
                return fault(lineNumber, "unexpected word '" + flag + "' in createNode");
            }
        }
        if (name.empty()) return fault(lineNumber, "createNode without a name");
        // Reported without returning, so the node is still registered and later references to it
        // do not add faults of their own.
        if (name[0] >= '0' && name[0] <= '9') fault(lineNumber, "name '" + name + "' begins with a digit");
        const bool dag = isDagType(type);
        // A hierarchy node clashes here just with names outside the hierarchy, as equal names
        // under other parents are allowed and siblings are compared further down. A node outside
        // the hierarchy clashes with every earlier node of its name. The test must come before the
        // count is raised, or the node would clash with itself.
        if (dag ? nonDagNames_.count(name) > 0 : nameCount_[name] > 0)
            fault(lineNumber, "name '" + name + "' created twice");
        ++nameCount_[name];
        if (!dag) nonDagNames_.insert(name);
        std::string path = "|" + name;
        if (!parent.empty()) {
            // A parent is a full path ("|root|t1") or the short name of a transform.
            std::string parentPath = parent;
            if (parent[0] != '|') {
                bareReference(lineNumber, parent);
                // A short parent name stands for the node of that name created last. If there is
                // none, the path stays empty and the next check reports it.
                auto latest = latestPath_.find(parent);
                parentPath = latest == latestPath_.end() ? std::string() : latest->second;
            }
            if (parentPath.empty() || resolve(parentPath) < 0)
                fault(lineNumber, "parent '" + parent + "' not created before");
            path = parentPath + "|" + name;
        }
        if (dag) {
            // Resolving the parent gives the same node for each of its places, so a child created
            // under one instance is visible under the others.
            const int parentNode = parent.empty() ? -1 : resolve(path.substr(0, path.rfind('|')));
            auto& siblings = parentNode < 0 ? topLevel_ : dag_[static_cast<std::size_t>(parentNode)].children;
            if (siblings.count(name) || resolve(path) >= 0) fault(lineNumber, "node path '" + path + "' created twice");
            // The new node's index is the current size of dag_, so the name is filed just before
            // the push. The order is needed: push_back can move the elements of dag_ and leave the
            // siblings reference dangling.
            siblings.emplace(name, static_cast<int>(dag_.size()));
            dag_.push_back(DagNode{type, path, {}});
            firstPaths_.emplace(path, static_cast<int>(dag_.size()) - 1);
            // Overwritten by each new node of the same name, so a bare name leads to the latest
            // one.
            latestPath_[name] = path;
        }
        if (isPlacedShape(type)) placedShape(lineNumber, type, path, parent);
        nodes_.insert(name);
        types_[name] = type;
        currentNode_ = name;
        // Each mesh starts with no blocks, and a node of another type leaves no mesh open, so a
        // list block after it is a fault unless the node is a curve.
        mesh_.reset();
        if (type == "mesh") {
            mesh_ = MeshState{};
            mesh_->name = name;
        }
    }

    // Returns the count if the header is for this key and its range fits, for example -s 8 with
    // ".vt[0:7]". Another key gives nullopt silently, so callers can try one key after another; a
    // wrong range gives nullopt after a fault.
    std::optional<long> blockCount(int lineNumber, const std::vector<Word>& w, const std::string& key) {
        // setAttr -s N ".key[0:N-1]" ...
        if (w.size() < 4 || w[1].text != "-s") return std::nullopt;
        auto count = parseLong(w[2].text);
        const std::string expected = "." + key + "[0:" + (count ? std::to_string(*count - 1) : "") + "]";
        if (w[3].text.rfind("." + key + "[", 0) != 0) return std::nullopt;
        if (!count || w[3].text != expected) {
            fault(lineNumber, "block header '" + w[3].text + "' does not match its count");
            return std::nullopt;
        }
        return count;
    }

    // List blocks and curve shapes may span lines and have their own handlers. What remains must
    // fit on one line and is checked value by value.
    void setAttr(int lineNumber, const std::vector<Word>& w, const std::vector<std::string_view>& body, bool inBlock) {
        if (w.size() < 2) return fault(lineNumber, "setAttr without an attribute");
        if (w[1].text == "-s") return setAttrBlock(lineNumber, w, body);
        if (w[1].text == ".cc") return curveShape(lineNumber, w, body);
        if (body.size() > 1) return fault(lineNumber, "setAttr spans lines");
        const std::string& attribute = w[1].text;
        if (attribute.empty()) return fault(lineNumber, "empty attribute");
        // A leading dot means an attribute of the current node. Anything else must name its node,
        // as in a connection.
        if (attribute[0] == '.') {
            if (currentNode_.empty()) fault(lineNumber, "attribute " + attribute + " before any node");
            (void)inBlock;
            if (isCurve(currentNode_) && (attribute == ".pre" || attribute == ".pst")) {
                const auto mode = w.size() == 3 ? parseLong(w[2].text) : std::nullopt;
                if (!mode || (*mode != 0 && *mode != 1 && *mode != 3 && *mode != 4 && *mode != 5))
                    fault(lineNumber, "infinity mode of " + attribute + " is not 0, 1, 3, 4 or 5");
            }
            placedAttribute(lineNumber, attribute, w);
        } else {
            checkEndpoint(lineNumber, attribute);
        }
        for (std::size_t i = 2; i < w.size(); ++i) {
            const std::string& value = w[i].text;
            // Quoted texts, finite numbers and yes or no pass as they are; an unquoted type name
            // passes if it directly follows "-type".
            if (w[i].quoted || value == "-type" || isNumber(value) || value == "yes" || value == "no") continue;
            if (i > 2 && w[i - 1].text == "-type") continue;
            if (value == "componentList") continue;
            fault(lineNumber, "unexpected value '" + value + "'");
        }
    }

    void setAttrBlock(int lineNumber, const std::vector<Word>& w, const std::vector<std::string_view>& body) {
        // The current node's type decides how the rows are read, so curves have to branch off
        // before the mesh test, which they would fail.
        if (isCurve(currentNode_)) return keyBlock(lineNumber, w, body);
        if (!mesh_) return fault(lineNumber, "list block outside a mesh");
        std::vector<std::vector<std::string_view>> rows;
        for (std::size_t i = 1; i < body.size(); ++i) {
            // statementAt admits just rows that begin with two tabs, so dropping two characters is
            // within bounds.
            std::string_view row = body[i].substr(2);
            if (i + 1 == body.size()) row.remove_suffix(1);  // the ";"
            rows.push_back(splitRow(row));
        }
        if (!rows.empty() && rows.back().empty()) rows.pop_back();  // "\t\t;" closing line
        // Row r stands on file line firstRow + r, so a fault points at the row itself and not at
        // the header.
        const int firstRow = lineNumber + 1;

        for (const char* key : {"vt", "clr", "uv"}) {
            auto count = blockCount(lineNumber, w, key);
            if (!count) continue;
            // A vertex row has three numbers, a colour row four and a uv row two.
            const std::size_t width = std::string(key) == "vt" ? 3 : std::string(key) == "clr" ? 4 : 2;
            if (static_cast<long>(rows.size()) != *count)
                fault(lineNumber, "block ." + std::string(key) + " holds " + std::to_string(rows.size()) + " rows, header says " +
                                      std::to_string(*count));
            for (std::size_t r = 0; r < rows.size(); ++r) {
                bool good = rows[r].size() == width;
                for (auto value : rows[r]) good = good && isNumber(value);
                if (!good) fault(firstRow + static_cast<int>(r), "malformed ." + std::string(key) + " row");
            }
            (std::string(key) == "vt" ? mesh_->vertices : std::string(key) == "clr" ? mesh_->colours : mesh_->uvs) =
                *count;
            return;
        }
        // A matching header with a wrong number of rows still opens the block, so the rows that
        // are present get checked.
        if (auto count = blockCount(lineNumber, w, "ed")) return edgeBlock(lineNumber, *count, rows);
        if (auto count = blockCount(lineNumber, w, "fc")) return faceBlock(lineNumber, *count, rows);
        fault(lineNumber, "unknown list block '" + (w.size() > 3 ? w[3].text : std::string()) + "'");
    }

    bool isCurve(const std::string& name) const {
        auto type = types_.find(name);
        return type != types_.end() && curveKind(type->second) != 0;
    }

    // 'L', 'A' or 'U' for the three curve types (time to distance, angle, plain number), else 0.
    static char curveKind(const std::string& type) {
        if (type == "animCurveTL") return 'L';
        if (type == "animCurveTA") return 'A';
        if (type == "animCurveTU") return 'U';
        return 0;
    }

    // setAttr -s N ".ktv[0:N-1]" followed by N time-value pairs, times strictly increasing.
    void keyBlock(int lineNumber, const std::vector<Word>& w, const std::vector<std::string_view>& body) {
        // blockCount has already reported a ".ktv" header with a wrong range, so just other keys
        // are reported here.
        auto count = blockCount(lineNumber, w, "ktv");
        if (!count) {
            if (w.size() < 4 || w[3].text.rfind(".ktv[", 0) != 0)
                fault(lineNumber, "unknown list block '" + (w.size() > 3 ? w[3].text : std::string()) + "' on a curve");
            return;
        }
        std::vector<std::string_view> values;
        // Key values may begin on the header line itself and go on over the rows; both are
        // gathered into one flat list of alternating times and values.
        for (std::size_t i = 4; i < w.size(); ++i) values.push_back(w[i].text);
        for (std::size_t i = 1; i < body.size(); ++i) {
            std::string_view row = body[i].substr(2);
            if (i + 1 == body.size()) row.remove_suffix(1);  // the ";"
            for (std::string_view value : splitRow(row)) values.push_back(value);
        }
        if (values.size() != static_cast<std::size_t>(*count) * 2)
            return fault(lineNumber, "key block holds " + std::to_string(values.size()) + " numbers, header says " +
                                         std::to_string(*count) + " keys");
        double previous = 0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            double value = 0;
            auto [end, error] = std::from_chars(values[k].data(), values[k].data() + values[k].size(), value);
            if (error != std::errc() || end != values[k].data() + values[k].size())
                return fault(lineNumber, "malformed key '" + std::string(values[k]) + "'");
            if (k % 2 == 0) {
                // Written as a negated comparison so that a NaN time fails as well as an equal or
                // smaller one. The numbers 0 5 1 7 1 9 fail at the third key, whose time 1
                // repeats.
                if (k > 0 && !(value > previous)) return fault(lineNumber, "key times do not increase");
                previous = value;
            }
        }
        // Reached if the whole block is good. curveConnection looks here, so a curve's keys must
        // be set before it is connected.
        keyedCurves_.insert(currentNode_);
    }

    // setAttr ".cc" -type "nurbsCurve" over the lines DEGREE SPANS FORM no 3 / KNOTCOUNT knots /
    // CVCOUNT / one "x y z" line per control point / ";": counts that agree with each other
    // (spans = points - degree, knots = spans + 2 * degree - 1), knots that never decrease.
    void curveShape(int lineNumber, const std::vector<Word>& w, const std::vector<std::string_view>& body) {
        if (types_[currentNode_] != "nurbsCurve") fault(lineNumber, ".cc set on a node that is not a nurbsCurve");
        if (w.size() != 4 || w[2].text != "-type" || w[3].text != "nurbsCurve")
            return fault(lineNumber, ".cc must read: setAttr \".cc\" -type \"nurbsCurve\"");
        std::vector<std::vector<std::string_view>> rows;
        for (std::size_t i = 1; i < body.size(); ++i) {
            std::string_view row = body[i].substr(2);
            if (i + 1 == body.size()) row.remove_suffix(1);
            rows.push_back(splitRow(row));
        }
        if (!rows.empty() && rows.back().empty()) rows.pop_back();
        // A missing field reads as nullopt, the same as a malformed one, so the short rows are
        // caught by the check of all counts below.
        auto number = [](const std::vector<std::string_view>& row, std::size_t k) {
            return k < row.size() ? parseLong(row[k]) : std::nullopt;
        };
        if (rows.size() < 3 || rows[0].size() != 5 || rows[0][3] != "no" || rows[0][4] != "3")
            return fault(lineNumber, "malformed nurbsCurve header");
        auto degree = number(rows[0], 0), spans = number(rows[0], 1), form = number(rows[0], 2);
        auto knots = number(rows[1], 0), points = rows[2].size() == 1 ? number(rows[2], 0) : std::nullopt;
        if (!degree || !spans || !form || !knots || !points || *degree < 1 || *spans < 1 || *form < 0 || *form > 2)
            return fault(lineNumber, "malformed nurbsCurve counts");
        // A cubic with 4 points has 4 - 3 = 1 span and 1 + 2 * 3 - 1 = 6 knots, so its knot row
        // holds 7 words: the count and the 6 knots.
        if (*spans != *points - *degree) fault(lineNumber, "nurbsCurve spans do not match its point count");
        if (*knots != *spans + 2 * *degree - 1 || static_cast<long>(rows[1].size()) != *knots + 1)
            fault(lineNumber, "nurbsCurve knot count does not match");
        // Word 0 is the knot count and word 1 the first knot, so the comparison of neighbours
        // starts at word 2.
        for (std::size_t k = 2; k < rows[1].size(); ++k) {
            if (!isNumber(rows[1][k]) || !isNumber(rows[1][k - 1])) return fault(lineNumber, "malformed knot");
            if (std::stod(std::string(rows[1][k])) < std::stod(std::string(rows[1][k - 1])))
                fault(lineNumber, "nurbsCurve knots decrease");
        }
        // The first three rows are the header, the knots and the point count; the rest must be one
        // row per control point.
        if (static_cast<long>(rows.size()) - 3 != *points)
            fault(lineNumber, "nurbsCurve holds " + std::to_string(rows.size() - 3) + " points, header says " +
                                  std::to_string(*points));
        for (std::size_t r = 3; r < rows.size(); ++r) {
            bool good = rows[r].size() == 3;
            for (auto value : rows[r]) good = good && isNumber(value);
            if (!good) fault(lineNumber + static_cast<int>(r) + 1, "malformed nurbsCurve point");
        }
    }

    // Splits at runs of blanks and tabs without copying, so the parts point into the checked text.
    // A blank row gives an empty list, which is how the callers recognise a closing line that held
    // just the ";".
    static std::vector<std::string_view> splitRow(std::string_view row) {
        std::vector<std::string_view> parts;
        std::size_t i = 0;
        while (i < row.size()) {
            while (i < row.size() && (row[i] == ' ' || row[i] == '\t')) ++i;
            std::size_t start = i;
            while (i < row.size() && row[i] != ' ' && row[i] != '\t') ++i;
            if (i > start) parts.push_back(row.substr(start, i - start));
        }
        return parts;
    }

    void edgeBlock(int lineNumber, long count, const std::vector<std::vector<std::string_view>>& rows) {
        if (static_cast<long>(rows.size()) != count)
            fault(lineNumber, "edge block holds " + std::to_string(rows.size()) + " edges, header says " + std::to_string(count));
        mesh_->edges = count;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const int at = lineNumber + 1 + static_cast<int>(r);
            auto a = rows[r].size() == 3 ? parseLong(rows[r][0]) : std::nullopt;
            auto b = rows[r].size() == 3 ? parseLong(rows[r][1]) : std::nullopt;
            auto smooth = rows[r].size() == 3 ? parseLong(rows[r][2]) : std::nullopt;
            if (!a || !b || !smooth || (*smooth != 0 && *smooth != 1)) {
                fault(at, "malformed edge row");
                // The placeholder keeps the following edges at their right index; without it each
                // later face would be checked against the wrong edge.
                mesh_->edgeEnds.push_back({-1, -1});
                continue;
            }
            // Without a vertex block the count is -1 and every edge fails here, so the vertices
            // must be written before the edges.
            if (*a < 0 || *b < 0 || *a >= mesh_->vertices || *b >= mesh_->vertices)
                fault(at, "edge refers to a vertex the mesh does not have");
            mesh_->edgeEnds.push_back({*a, *b});
        }
    }

    void faceBlock(int lineNumber, long count, const std::vector<std::vector<std::string_view>>& rows) {
        if (static_cast<long>(rows.size()) != count)
            fault(lineNumber, "face block holds " + std::to_string(rows.size()) + " faces, header says " + std::to_string(count));
        for (std::size_t r = 0; r < rows.size(); ++r) faceRecord(lineNumber + 1 + static_cast<int>(r), rows[r]);
    }

    // Reads one face, for example "f 3 0 1 -3 mf 3 0 1 2": a tag, a count and that many numbers.
    // The "f" list is required, "mf" and "fc" are optional and must come in that order.
    void faceRecord(int at, const std::vector<std::string_view>& parts) {
        std::size_t i = 0;
        // Gives nullopt when the tag is not next, and otherwise moves the shared position i past
        // what it read. After a malformed list it returns the values read so far. A negative limit
        // turns the index check off.
        auto list = [&](std::string_view tag, long limit, const char* what) -> std::optional<std::vector<long>> {
            if (i >= parts.size() || parts[i] != tag) return std::nullopt;
            ++i;
            auto n = i < parts.size() ? parseLong(parts[i++]) : std::nullopt;
            if (!n || *n < 0) {
                fault(at, "malformed " + std::string(tag) + " count");
                return std::vector<long>{};
            }
            std::vector<long> values;
            for (long k = 0; k < *n; ++k) {
                auto v = i < parts.size() ? parseLong(parts[i]) : std::nullopt;
                if (!v) {
                    fault(at, std::string(tag) + " list shorter than its count");
                    return values;
                }
                ++i;
                values.push_back(*v);
                if (limit >= 0 && (*v < 0 || *v >= limit)) inputFault(at, std::string(what) + " index " + std::to_string(*v) + " outside its block");
            }
            return values;
        };
        auto edges = list("f", -1, "edge");
        if (!edges) return fault(at, "face record does not start with f");
        checkEdgeLoop(at, *edges);
        if (i < parts.size() && parts[i] == "mf") {
            if (mesh_->uvs < 0) inputFault(at, "mf list without a uv block");
            // A missing block counts as size 0, so each index is reported as outside it. Passing
            // the -1 through would turn the range check off.
            auto uvs = list("mf", std::max(mesh_->uvs, 0L), "uv");
            // A closed loop has as many corners as edges, so the edge count serves as the vertex
            // count.
            if (uvs && uvs->size() != edges->size()) fault(at, "mf count differs from the face's vertex count");
        }
        if (i < parts.size() && parts[i] == "fc") {
            if (mesh_->colours < 0) inputFault(at, "fc list without a colour block");
            auto colours = list("fc", std::max(mesh_->colours, 0L), "colour");
            if (colours && colours->size() != edges->size()) fault(at, "fc count differs from the face's vertex count");
        }
        if (i != parts.size()) fault(at, "unexpected text in face record");
    }

    // Each signed edge number e names edge e walked forwards (e >= 0) or edge -e-1 walked
    // backwards; consecutive edges of a face must meet and the last must close the loop.
    void checkEdgeLoop(int at, const std::vector<long>& edges) {
        if (mesh_->edges < 0) return fault(at, "face record without an edge block");
        std::vector<std::pair<long, long>> walked;
        for (long e : edges) {
            long index = e >= 0 ? e : -e - 1;
            // Both bounds are needed: the header may announce more edges than the block holds.
            if (index >= mesh_->edges || index >= static_cast<long>(mesh_->edgeEnds.size()))
                return fault(at, "face refers to edge " + std::to_string(e) + " that does not exist");
            auto [a, b] = mesh_->edgeEnds[index];
            walked.push_back(e >= 0 ? std::pair{a, b} : std::pair{b, a});
        }
        for (std::size_t k = 0; k < walked.size(); ++k) {
            if (walked[k].second != walked[(k + 1) % walked.size()].first)
                return fault(at, "face edges do not form a closed loop (check edge signs)");
        }
    }

    // One or more meshes join a group: every member is a mesh place made before.
    void sets(int lineNumber, const std::vector<Word>& w) {
        if (w.size() < 5 || w[1].text != "-e" || w[2].text != "-forceElement")
            return fault(lineNumber, "sets must read: sets -e -forceElement GROUP MESH...");
        const std::string& group = w[3].text;
        // The built-in initialShadingGroup is accepted without having been created in the file.
        if (group != "initialShadingGroup" && types_[group] != "shadingEngine")
            fault(lineNumber, "shading group '" + group + "' not created before");
        bareReference(lineNumber, group);
        for (std::size_t i = 4; i < w.size(); ++i) {
            const std::string& mesh = w[i].text;
            if (mesh[0] != '|') bareReference(lineNumber, mesh);
            // A path is followed through instances to its node, while a bare name is judged by the
            // latest node created with it.
            const bool known = mesh[0] == '|' ? typeOf(mesh) == "mesh" : types_[mesh] == "mesh";
            if (!known) fault(lineNumber, "mesh '" + mesh + "' not created before");
        }
    }

    void connectAttr(int lineNumber, const std::vector<Word>& w) {
        std::vector<std::string> ends;
        for (std::size_t i = 1; i < w.size(); ++i) {
            if (!w[i].quoted && (w[i].text == "-f" || w[i].text == "-na")) continue;
            ends.push_back(w[i].text);
        }
        if (ends.size() != 2) return fault(lineNumber, "connectAttr needs two attributes");
        // Both ends are checked on their own first. The light and curve rules that follow depend
        // on direction: ends[0] is the source and ends[1] the destination.
        for (const std::string& end : ends) checkEndpoint(lineNumber, end);
        for (const std::string& end : ends) lightLink(lineNumber, end);
        lightConnection(lineNumber, ends[0], ends[1]);
        curveConnection(lineNumber, ends[0], ends[1]);
    }

    // The node at a full path, through any instance on the way; -1 when there is none.
    int resolve(const std::string& path) const {
        if (path.size() < 2 || path[0] != '|') return -1;
        // Most direct case first: the path a node was created at is looked up whole. Paths through
        // an instance are not in that map and need the walk below.
        if (auto first = firstPaths_.find(path); first != firstPaths_.end()) return first->second;
        const std::map<std::string, int>* level = &topLevel_;
        int node = -1;
        // If S was created under |root|L and placed again under |root|R, then |root|R|S|t1 goes
        // from root to R to S, whose children are the same map as under L. An empty part, such as
        // after a trailing "|", matches no child and gives -1.
        for (std::size_t start = 1; start <= path.size();) {
            std::size_t end = path.find('|', start);
            if (end == std::string::npos) end = path.size();
            auto child = level->find(path.substr(start, end - start));
            if (child == level->end()) return -1;
            node = child->second;
            level = &dag_[static_cast<std::size_t>(node)].children;
            start = end + 1;
        }
        return node;
    }
    // The path a node was created at, for any of its places; empty when the path is unknown.
    std::string firstPathOf(const std::string& path) const {
        const int node = resolve(path);
        return node < 0 ? std::string() : dag_[static_cast<std::size_t>(node)].firstPath;
    }
    // parent -s -nc -r -add "NODE" "NEWPARENT": NODE (by a path) placed again under a transform,
    // where its name is free, and not under itself.
    void addInstance(int lineNumber, const std::vector<Word>& w) {
        // The terminator has already been removed, so the verb, four flags and two names make
        // seven words.
        if (w.size() != 7 || w[1].text != "-s" || w[2].text != "-nc" || w[3].text != "-r" || w[4].text != "-add")
            return fault(lineNumber, "parent must read: parent -s -nc -r -add NODE NEWPARENT");
        const std::string& source = w[5].text;
        const std::string& target = w[6].text;
        const int node = resolve(source);
        if (node < 0) return fault(lineNumber, "node path '" + source + "' not created before");
        const int parentNode = resolve(target);
        if (parentNode < 0 || dag_[static_cast<std::size_t>(parentNode)].type != "transform")
            return fault(lineNumber, "transform '" + target + "' not created before");
        // The new parent must not lie at or below the node: walk down from the node.
        std::vector<int> pending{node};
        std::set<int> seen;
        while (!pending.empty()) {
            const int at = pending.back();
            pending.pop_back();
            if (at == parentNode) return fault(lineNumber, "'" + source + "' would be placed under itself");
            // A node can be reached along several places, so the visited set keeps shared parts
            // from being walked again. Admitting a node under itself would break this rule for
            // later walks, as the hierarchy would no longer end.
            if (!seen.insert(at).second) continue;
            for (const auto& [childName, child] : dag_[static_cast<std::size_t>(at)].children) pending.push_back(child);
        }
        const std::string name = source.substr(source.rfind('|') + 1);
        auto& siblings = dag_[static_cast<std::size_t>(parentNode)].children;
        // The new place stores the same node index, so both places share one set of children. The
        // name count is not raised: an instance is no second node, and a bare reference to it
        // stays unambiguous.
        if (!siblings.emplace(name, node).second)
            fault(lineNumber, "name '" + name + "' is taken under '" + target + "'");
    }

    // The node type behind a reference: a full path ("|root|t1") or a bare name.
    std::string typeOf(const std::string& node) const {
        if (!node.empty() && node[0] == '|') {
            const int found = resolve(node);
            return found < 0 ? std::string() : dag_[static_cast<std::size_t>(found)].type;
        }
        auto type = types_.find(node);
        return type == types_.end() ? std::string() : type->second;
    }

    // A curve's output drives one attribute that suits it: translate, rotate or scale
    // channels of a transform (by curve kind), colour, transparency or incandescence
    // channels of a shader; every driven attribute has one driver.
    void curveConnection(int lineNumber, const std::string& from, const std::string& to) {
        const std::size_t fromDot = from.find('.'), toDot = to.find('.');
        if (fromDot == std::string::npos || toDot == std::string::npos) return;
        const std::string curve = from.substr(0, fromDot);
        const char kind = curveKind(typeOf(curve));
        // Connections whose source is no curve are none of this method's business and pass without
        // a word.
        if (kind == 0) return;
        if (from.substr(fromDot + 1) != "o") return fault(lineNumber, "a curve drives through its .o output");
        if (keyedCurves_.count(curve) == 0) fault(lineNumber, "curve '" + curve + "' has no keys");
        connectedCurves_.insert(curve);
        const std::string target = to.substr(0, toDot);
        const std::string plug = to.substr(toDot + 1);
        const std::string type = typeOf(target);
        static const std::set<std::string> kShaders = {"lambert", "phong", "blinn", "anisotropic", "surfaceShader"};
        static const std::map<std::string, char> kTransformPlugs = {
            {"tx", 'L'}, {"ty", 'L'}, {"tz", 'L'}, {"rx", 'A'}, {"ry", 'A'}, {"rz", 'A'},
            {"sx", 'U'}, {"sy", 'U'}, {"sz", 'U'}, {"v", 'U'}};
        static const std::set<std::string> kShaderPlugs = {
            "colorR", "colorG", "colorB", "transparencyR", "transparencyG", "transparencyB",
            "incandescenceR", "incandescenceG", "incandescenceB"};
        bool suits = false;
        if (type == "transform") {
            auto expected = kTransformPlugs.find(plug);
            suits = expected != kTransformPlugs.end() && expected->second == kind;
        } else if (kShaders.count(type) != 0 || target == "lambert1") {
            suits = kind == 'U' && kShaderPlugs.count(plug) != 0;
        }
        if (!suits) fault(lineNumber, "curve '" + curve + "' cannot drive '" + to + "'");
        // Different spellings of one attribute are brought to the path where the node was created,
        // so driving "tx" through |root|L|S and again through |root|R|S counts as two drivers of
        // one plug. Shaders have no path and keep their bare name.
        const std::string destination = (target[0] == '|' ? firstPathOf(target) : (latestPath_.count(target) ? latestPath_[target] : target)) + "." + plug;
        if (!drivenPlugs_.insert(destination).second) fault(lineNumber, "'" + to + "' is driven twice");
    }

    void checkEndpoint(int lineNumber, const std::string& end) {
        std::size_t dot = end.find('.');
        // The first dot ends the node part. A text that starts with the dot is refused, because a
        // connection has no current node to fall back on.
        if (dot == std::string::npos || dot == 0) return fault(lineNumber, "'" + end + "' is not node.attribute");
        std::string node = end.substr(0, dot);
        if (node[0] == ':') return;  // the scene's default nodes
        if (node[0] == '|') {
            if (resolve(node) < 0) fault(lineNumber, "node path '" + node + "' not created before");
            return;
        }
        if (!nodes_.count(node)) fault(lineNumber, "node '" + node + "' not created before");
        bareReference(lineNumber, node);
    }

    void lightLink(int lineNumber, const std::string& end) {
        const std::string prefix = "lightLinker1.lnk[";
        if (end.rfind(prefix, 0) != 0) return;
        std::size_t close = end.find(']', prefix.size());
        // From lightLinker1.lnk[2].llnk this takes slot 2 and the suffix ".llnk". Ends that do not
        // begin with the prefix were left alone above.
        auto slot = close == std::string::npos ? std::nullopt : parseLong(std::string_view(end).substr(prefix.size(), close - prefix.size()));
        std::string which = close == std::string::npos ? "" : end.substr(close + 1);
        if (!slot || (which != ".llnk" && which != ".olnk")) return fault(lineNumber, "malformed light link '" + end + "'");
        auto& seen = links_[*slot];
        if (seen.count(which)) fault(lineNumber, "light-link slot " + std::to_string(*slot) + which + " filled twice");
        seen.insert(which);
        // Slot n needs slot n - 1 to have been seen already, so the slots must be filled in rising
        // order from 0.
        if (*slot > 0 && !links_.count(*slot - 1)) fault(lineNumber, "light-link slot " + std::to_string(*slot) + " skips a slot");
    }

    // A name used without a path must name exactly one node of the whole scene; nodes created
    // after the reference count too, so the answer waits for the end of the file.
    void bareReference(int lineNumber, const std::string& name) { bareReferences_.emplace(name, lineNumber); }

    // Cameras and lights ------------------------------------------------------------------

    static bool isLight(const std::string& type) {
        return type == "directionalLight" || type == "pointLight" || type == "spotLight";
    }
    static bool isPlacedShape(const std::string& type) { return type == "camera" || isLight(type); }

    // A camera or light shape must stand directly under a transform.
    void placedShape(int lineNumber, const std::string& type, const std::string& path, const std::string& parent) {
        const std::string parentPath = path.substr(0, path.rfind('|'));
        if (parent.empty() || typeOf(parentPath) != "transform")
            fault(lineNumber, type + " '" + path + "' is not under a transform");
        // Filed under the shape's own path with the transform's path beside it, because the light
        // list is joined by the shape and the light set by the transform.
        if (isLight(type)) lights_[path] = LightState{parentPath, lineNumber};
    }

    // The attribute forms of cameras and lights, and a transform's visibility: how many
    // numbers follow, the "-type" word they need (empty: none), and whether they must be
    // whole numbers between the given bounds.
    struct AttributeForm {
        const char* type;
        const char* attribute;
        const char* dataType;
        int count;
        bool whole;
        long low, high;
    };
    static const AttributeForm* attributeForm(const std::string& type, const std::string& attribute) {
        static const AttributeForm forms[] = {
            {"camera", ".fl", "", 1, false, 0, 0},
            {"camera", ".cap", "double2", 2, false, 0, 0},
            {"*light", ".cl", "float3", 3, false, 0, 0},
            {"*light", ".in", "", 1, false, 0, 0},
            {"pointLight", ".de", "", 1, true, 0, 2},
            {"spotLight", ".de", "", 1, true, 0, 2},
            {"spotLight", ".ca", "", 1, false, 0, 0},
            {"spotLight", ".pa", "", 1, false, 0, 0},
            {"spotLight", ".dro", "", 1, false, 0, 0},
        };
        for (const AttributeForm& form : forms) {
            // The "*light" rows apply to each of the three light types, so an attribute they share
            // is listed once.
            const bool typeMatches = type == form.type || (std::string_view(form.type) == "*light" && isLight(type));
            if (typeMatches && attribute == form.attribute) return &form;
        }
        return nullptr;
    }

    void placedAttribute(int lineNumber, const std::string& attribute, const std::vector<Word>& w) {
        const std::string& type = types_[currentNode_];
        if (type == "transform" && attribute == ".v") {
            if (w.size() != 3 || (w[2].text != "yes" && w[2].text != "no")) fault(lineNumber, ".v takes yes or no");
            return;
        }
        // Other node types are not restricted here. For cameras and lights the table is a closed
        // list, and an attribute outside it is a fault.
        if (!isPlacedShape(type)) return;
        const AttributeForm* form = attributeForm(type, attribute);
        if (form == nullptr) return fault(lineNumber, "attribute " + attribute + " is not one of a " + type);
        std::size_t first = 2;
        if (*form->dataType != '\0') {
            if (w.size() < 4 || w[2].text != "-type" || w[3].text != form->dataType)
                return fault(lineNumber, attribute + " needs -type \"" + form->dataType + "\"");
            first = 4;
        }
        // The subtraction is unsigned and cannot wrap: setAttr guarantees two words, and the
        // data-type branch has checked for four.
        if (w.size() - first != static_cast<std::size_t>(form->count))
            return fault(lineNumber, attribute + " takes " + std::to_string(form->count) + " value(s)");
        for (std::size_t i = first; i < w.size(); ++i) {
            if (!isNumber(w[i].text)) return fault(lineNumber, attribute + " value '" + w[i].text + "' is not a number");
            if (!form->whole) continue;
            auto value = parseLong(w[i].text);
            if (!value || *value < form->low || *value > form->high)
                fault(lineNumber, attribute + " value '" + w[i].text + "' is out of range");
        }
    }

    // The node a connection end names (a bare name or a full path) as a path; empty when unknown.
    std::string pathOf(const std::string& end) const {
        const std::string node = end.substr(0, end.find('.'));
        // Instance paths are turned into the creation path, since that is how lights_ and the
        // transform paths in it are keyed.
        if (!node.empty() && node[0] == '|') return firstPathOf(node);
        auto latest = latestPath_.find(node);
        return latest == latestPath_.end() ? std::string() : latest->second;
    }

    // A light shape's ".ltd" goes to the light list, its transform's ".iog" to the default
    // light set; nothing else goes to either.
    void lightConnection(int lineNumber, const std::string& from, const std::string& to) {
        const bool toList = to == ":lightList1.l";
        const bool toSet = to == ":defaultLightSet.dsm";
        if (!toList && !toSet) return;
        const std::string path = pathOf(from);
        const std::string attribute = from.substr(from.find('.') + 1);
        if (toList) {
            auto light = lights_.find(path);
            if (attribute != "ltd" || light == lights_.end())
                return fault(lineNumber, "'" + from + "' is not a light's ltd");
            if (light->second.onList) fault(lineNumber, "light '" + path + "' is on the light list twice");
            light->second.onList = true;
            return;
        }
        bool holdsLight = false;
        // One transform may hold several lights, so the loop goes over them all and its single
        // ".iog" connection puts each of them into the set.
        for (auto& [lightPath, light] : lights_) {
            if (light.transformPath != path) continue;
            holdsLight = true;
            if (light.inSet) fault(lineNumber, "transform '" + path + "' is in the default light set twice");
            light.inSet = true;
        }
        if (attribute != "iog" || !holdsLight) fault(lineNumber, "'" + from + "' is not the iog of a light's transform");
    }

    void finishLights() {
        for (const auto& [path, light] : lights_) {
            // Reported at the line that created the light, as the fault is a connection that
            // appears nowhere and has no line itself.
            if (!light.onList) fault(light.line, "light '" + path + "' is not on the light list");
            if (!light.inSet) fault(light.line, "light '" + path + "' is not in the default light set");
        }
    }

    // Runs after the last statement, because these rules ask for something that may still come
    // later in the file. Faults with no line of their own are put on the last line.
    void finish() {
        finishLights();
        if (!afterClosing_) fault(static_cast<int>(lines_.size()), "missing closing line");
        for (const auto& [name, type] : types_)
            if (curveKind(type) != 0 && connectedCurves_.count(name) == 0)
                fault(static_cast<int>(lines_.size()), "curve '" + name + "' drives nothing");
        for (const auto& [name, line] : bareReferences_) {
            const int count = nameCount_[name];
            // A count of zero is passed over here, as checkEndpoint and the other users report
            // unknown names where they occur.
            if (count > 1) fault(line, "bare name '" + name + "' names " + std::to_string(count) + " nodes");
        }
        for (const auto& [slot, seen] : links_)
            if (seen.size() != 2) fault(static_cast<int>(lines_.size()), "light-link slot " + std::to_string(slot) + " lacks a link");
    }

    // The lines and the row parts are views into this text, so the caller's text must stay alive
    // during the run.
    std::string_view text_;
    std::vector<std::string_view> lines_;
    std::vector<SceneFileViolation> violations_;
    std::set<std::string> nodes_;
    // The hierarchy: a node can have several places (instances), so a path is resolved by
    // walking its parts from the top, never by listing every place.
    struct DagNode {
        std::string type;
        std::string firstPath;  // where it was created
        // The same index may stand in the maps of several parents; that is what makes an instance.
        std::map<std::string, int> children;
    };
    // Nodes are known by their index here. None is removed, so an index stays valid as the vector
    // grows, while a reference to an element may not.
    std::vector<DagNode> dag_;
    std::map<std::string, int> topLevel_;
    std::map<std::string, int> firstPaths_;
    std::map<std::string, std::string> latestPath_;
    std::map<std::string, std::string> types_;
    std::set<std::string> keyedCurves_;
    std::set<std::string> connectedCurves_;
    std::set<std::string> drivenPlugs_;
    std::map<std::string, int> nameCount_;       // nodes of each name, of every type
    std::set<std::string> nonDagNames_;          // names of nodes outside the hierarchy
    std::map<std::string, int> bareReferences_;  // name -> line of its first use without a path
    // For each slot, the suffixes seen so far; a complete slot has both ".llnk" and ".olnk".
    std::map<long, std::set<std::string>> links_;
    struct LightState {
        std::string transformPath;
        int line = 0;
        bool onList = false;
        bool inSet = false;
    };
    std::map<std::string, LightState> lights_;
    std::string currentNode_;
    // Has a value just while the current node is a mesh created by the last createNode.
    std::optional<MeshState> mesh_;
    bool afterClosing_ = false;
};

}  // namespace

// The violations come in the order they were found, not sorted by line: those of finish come last
// even if they point at an early line.
std::vector<SceneFileViolation> checkSceneFile(std::string_view text) { return Checker(text).run(); }
